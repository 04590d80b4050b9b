// The analog record and its file; see analog_record.h.
#include "analog/analog_record.h"
#include "core/file_replace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

analog_input_t record[ANALOG_RECORD_ENTRIES];

static constexpr int RECORD_PATH_LIMIT = 1100;          // the state's path and ".analog"
static constexpr char TEMP_SUFFIX[] = ".XXXXXX";

uint32_t analog_record_slot(uint32_t position_word)
{
    // The subtraction is unsigned, so words below 0xC9A0 wrap to large values. The single
    // comparison then rejects both sides. Example: 0xC99F gives 0xFFFFFFFF.
    uint32_t slot = (position_word & 0xFFFF) - GAME_RECORD_FIRST;
    return slot < ANALOG_RECORD_ENTRIES ? slot : ANALOG_NO_SLOT;
}

static uint32_t current_slot(m68k_context_t *c)
{
    return analog_record_slot(c->read16(GAME_RECORD_POSITION));
}

uint32_t on_record(m68k_context_t *c, uint32_t address)
{
    uint32_t slot = current_slot(c);
    if (slot != ANALOG_NO_SLOT)
        record[slot] = live;
    // tick_controls is filled even without a slot, so the patches use this tick's live values.
    tick_controls = live;
    tick_recorded = 1;
    return address;
}

uint32_t on_playback(m68k_context_t *c, uint32_t address)
{
    uint32_t slot = current_slot(c);
    // Without a slot, all-zero values make both patches hand back to the game's pad code.
    tick_controls = slot != ANALOG_NO_SLOT ? record[slot] : analog_input_t{};
    tick_recorded = 1;
    return address;
}

// Writes the record into the open temporary file and closes it; 1 when every
// byte reached the disk.
static int write_record(int fd)
{
    FILE *f = fdopen(fd, "wb");
    if (!f) {
        // fdopen failed, so the descriptor is closed here. Otherwise fclose closes it.
        close(fd);
        return 0;
    }
    int ok = fwrite(record, 1, ANALOG_RECORD_BYTES, f) == ANALOG_RECORD_BYTES;
    // Each step runs even after an earlier failure, so the file is always closed. ok stays 1 only
    // if all succeed.
    ok = (fflush(f) == 0) && ok;
    ok = (file_sync(fileno(f)) == 0) && ok;
    ok = (fclose(f) == 0) && ok;
    return ok;
}

int analog_save_record_aside(const char *path, char *temp, int temp_size)
{
    // snprintf returns the full length, so a result of temp_size or more means the name was cut.
    // Example: a 1099-character path needs 1107 bytes, within ANALOG_TEMP_PATH_LIMIT.
    if (strlen(path) >= RECORD_PATH_LIMIT || snprintf(temp, temp_size, "%s%s", path, TEMP_SUFFIX) >= temp_size)
        return 0;
    int fd = mkstemp(temp);
    if (fd < 0)
        return 0;
    // mkstemp makes the file private; the record gets the usual file mode.
    if (file_give_usual_mode(fd) != 0) {
        close(fd);
        unlink(temp);
        return 0;
    }
    if (!write_record(fd)) {
        // write_record has already closed the descriptor, so only the file is removed.
        unlink(temp);
        return 0;
    }
    return 1;
}

int analog_save_record(const char *path)
{
    char temp[ANALOG_TEMP_PATH_LIMIT];
    if (!analog_save_record_aside(path, temp, sizeof temp))
        return 0;
    if (file_replace(temp, path) != 0) {
        unlink(temp);
        return 0;
    }
    return 1;
}

int analog_load_record(const char *path)
{
    // Cleared first so that values from before the load are not used for the next tick.
    tick_recorded = 0;
    FILE *f = fopen(path, "rb");
    int ok = 0;
    if (f) {
        // fgetc must hit EOF, which rejects longer files. A short or failed read zeroes the whole
        // record below, including bytes already read.
        ok = fread(record, 1, ANALOG_RECORD_BYTES, f) == ANALOG_RECORD_BYTES && fgetc(f) == EOF;
        fclose(f);
    }
    if (!ok)
        memset(record, 0, sizeof record);
    return ok;
}
