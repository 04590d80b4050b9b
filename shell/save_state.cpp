// Saving and loading the slot; see save_state.h.
#include "shell/save_state.h"
#include "analog/analog_record.h"
#include "core/core.h"
#include "core/file_replace.h"
#include "hle/capture.h"
#include "shell/frame_loop.h"
#include "shell/input_record.h"
#include "shell/paths.h"

#include <cstdio>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

static constexpr const char LOAD_ENDS_RECORD[] = "a state was loaded";
static constexpr const char NOTICE_SAVED[] = "State saved";
static constexpr const char NOTICE_NOT_SAVED[] = "State not saved";
static constexpr const char NOTICE_LOADED[] = "State loaded";
static constexpr const char NOTICE_LOADED_NO_ANALOG[] = "State loaded, its analog record is damaged";
static constexpr const char NOTICE_NO_STATE[] = "No saved state";

// The analog record's path for a state path; 0 when it would not fit, so a
// long path never names some other, cut-short file.
static int analog_record_path(const char *state_path, char *out)
{
    int n = snprintf(out, ANALOG_RECORD_PATH_LIMIT, "%s%s", state_path, ANALOG_RECORD_SUFFIX);
    return n > 0 && n < ANALOG_RECORD_PATH_LIMIT;
}

// 1 when path names nothing yet or a regular file: what a rename can replace.
static int replaceable(const char *path)
{
    struct stat st;
    return stat(path, &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode);
}

// Both files are written aside first and put in place only when both were
// written, so a save that fails half-way leaves the previous pair as it was.
// The places are checked before the first rename: a folder where a file
// belongs would make the second rename fail after the first had replaced
// its file.
static int save_pair(const char *path, const char *analog_path)
{
    char state_temp[CORE_STATE_TEMP_LIMIT], analog_temp[ANALOG_TEMP_PATH_LIMIT];
    if (!replaceable(path) || !replaceable(analog_path))
        return 0;
    if (!core_save_state_aside(path, state_temp, sizeof state_temp))
        return 0;
    if (!analog_save_record_aside(analog_path, analog_temp, sizeof analog_temp)) {
        unlink(state_temp);
        return 0;
    }
    if (file_replace(state_temp, path) != 0) {
        unlink(state_temp);
        unlink(analog_temp);
        return 0;
    }
    if (file_replace(analog_temp, analog_path) != 0) {
        unlink(analog_temp);
        return 0;
    }
    return 1;
}

int save_state(void)
{
    char path[PATH_LIMIT];
    snprintf(path, sizeof path, "%s", data_path(SAVE_SLOT_NAME));
    char analog_path[ANALOG_RECORD_PATH_LIMIT];
    if (!analog_record_path(path, analog_path) || !save_pair(path, analog_path)) {
        set_notice(NOTICE_NOT_SAVED);
        return 0;
    }
    printf("state saved to %s\n", path);
    set_notice(NOTICE_SAVED);
    return 1;
}

// The analog record beside a loaded state. None at all is a state made
// without one (for example elsewhere, for -l): the record is emptied without
// a word. One that is there but unusable (another size, a folder) is said,
// since replays of the state then lose their steering. 1 when loaded.
static int load_analog_beside(const char *path)
{
    char analog_path[ANALOG_RECORD_PATH_LIMIT];
    if (!analog_record_path(path, analog_path)) {
        analog_load_record("");
        return 1;
    }
    if (analog_load_record(analog_path))
        return 1;
    struct stat st;
    if (stat(analog_path, &st) != 0)
        return 1;
    fprintf(stderr, "%s: not an analog record (a file of %u bytes); replays of this state lose their steering\n",
            analog_path, static_cast<unsigned>(ANALOG_RECORD_BYTES));
    return 0;
}

int load_state(const char *path)
{
    if (!core_load_state(path)) {
        set_notice(NOTICE_NO_STATE);
        return 0;
    }
    input_record_end(LOAD_ENDS_RECORD);
    int analog_ok = load_analog_beside(path);
    hle_reset();
    printf("state loaded from %s\n", path);
    set_notice(analog_ok ? NOTICE_LOADED : NOTICE_LOADED_NO_ANALOG);
    return 1;
}
