// The state file: writing it atomically and reading it with every check
// before anything is applied. Layout: state_image.h; the chunks' contents
// belong to the machine that runs the cartridge.
//
// Saving writes a temporary file beside the target ("<path>.XXXXXX"), flushes
// it to disk and renames it over the target only when every write and the
// close succeeded, so a failed save never destroys the previous one.
// Loading reads and checks the whole file into the machine's staging image
// (which starts as a copy of the running machine, so a short chunk keeps the
// rest of its memory as it was) and applies it to the machine only when the
// file is valid.
// A path ending in ".gz" (any case) is a gzip stream, written at level 9.
//
// Messages go to lprintf with the machine's frame and line as a prefix, e.g.
// "00012:261: load_state @ 8: bad header\n".
#include "core/core.h"
#include "core/file_replace.h"
#include "core/regular_file.h"
#include "core/state_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>


static constexpr char MAGIC[] = "PicoSEXT";
static constexpr char MAGIC_CD[] = "PicoSMCD";
static constexpr int MAGIC_BYTES = 8;
static constexpr int PATH_LIMIT = 1024;
static constexpr char TEMP_SUFFIX[] = ".XXXXXX";
static constexpr size_t SKIP_BUFFER = 4096;

// The machine whose chunks the running save or load moves; set by each entry point.
static const state_image_t *image;

// One open state stream, plain or gzip; offset counts uncompressed bytes.
// failed is set when a read met an error rather than the end of the data (a
// damaged gzip stream, a wrong CRC or length in its trailer, an I/O error).
struct stream_t {
    FILE *file;
    gzFile gz;
    uint32_t offset;
    int failed;
};

static int is_gzip_path(const char *path)
{
    size_t n = strlen(path);
    return n >= 4 && strcasecmp(path + n - 3, ".gz") == 0;
}

static void state_log(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void state_log(const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    lprintf("%05i:%03i: %s", image->frame() % 100000, image->line(), text);
}

// --- writing -------------------------------------------------------------------

static int stream_write(stream_t *s, const void *data, uint32_t n)
{
    if (n == 0)
        return 1;
    int ok = s->gz ? gzwrite(s->gz, data, n) == (int)n : fwrite(data, 1, n, s->file) == n;
    s->offset += n;
    return ok;
}

static int write_le32(stream_t *s, uint32_t v)
{
    uint8_t b[4] = { (uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24) };
    return stream_write(s, b, 4);
}

// The identity of the running machine as the identity chunk holds it.
static void identity_of_machine(uint8_t out[STATE_IDENTITY_LENGTH])
{
    const uint32_t words[4] = {core_rom_crc32(), core_rom_size(), image->context_format, 0};
    for (int w = 0; w < 4; w++)
        for (int b = 0; b < 4; b++)
            out[w * 4 + b] = (uint8_t)(words[w] >> (8 * b));
}

static int write_identity(stream_t *s)
{
    uint8_t id = STATE_IDENTITY_CHUNK, data[STATE_IDENTITY_LENGTH];
    identity_of_machine(data);
    return stream_write(s, &id, 1) && write_le32(s, STATE_IDENTITY_LENGTH) &&
           stream_write(s, data, STATE_IDENTITY_LENGTH);
}

static int write_contents(stream_t *s)
{
    if (!stream_write(s, MAGIC, MAGIC_BYTES) || !write_le32(s, STATE_VERSION))
        return 0;
    if (!image->pack())
        return 0;
    for (int k = 0; k < image->chunk_count(); k++) {
        const state_chunk_t *c = image->chunk(k);
        if (!stream_write(s, &c->id, 1) || !write_le32(s, c->length) || !stream_write(s, image->data(k), c->length))
            return 0;
    }
    return write_identity(s);
}

// Writes the whole file through fd and closes it; the data is on disk when it returns 1.
static int write_to_fd(int fd, int gzip)
{
    stream_t s = {};
    int sync_fd = dup(fd);
    if (sync_fd < 0) {
        close(fd);
        return 0;
    }
    int ok;
    if (gzip) {
        s.gz = gzdopen(fd, "wb9");
        if (!s.gz) {
            close(fd);
            close(sync_fd);
            return 0;
        }
        ok = write_contents(&s);
        ok = (gzclose(s.gz) == Z_OK) && ok;
    } else {
        s.file = fdopen(fd, "wb");
        if (!s.file) {
            close(fd);
            close(sync_fd);
            return 0;
        }
        ok = write_contents(&s);
        ok = (fflush(s.file) == 0) && ok;
        ok = (fclose(s.file) == 0) && ok;
    }
    ok = (file_sync(sync_fd) == 0) && ok;
    ok = (close(sync_fd) == 0) && ok;
    return ok;
}

int state_file_save_aside(const state_image_t *running, const char *path, char *temp, int temp_size)
{
    image = running;
    if (strlen(path) >= PATH_LIMIT || snprintf(temp, temp_size, "%s%s", path, TEMP_SUFFIX) >= temp_size)
        return 0;
    int fd = mkstemp(temp);
    if (fd < 0)
        return 0;
    if (file_give_usual_mode(fd) != 0) {
        close(fd);
        unlink(temp);
        return 0;
    }
    if (!write_to_fd(fd, is_gzip_path(path))) {
        unlink(temp);
        return 0;
    }
    return 1;
}

int state_file_save(const state_image_t *running, const char *path)
{
    char temp[PATH_LIMIT + sizeof TEMP_SUFFIX];
    if (!state_file_save_aside(running, path, temp, sizeof temp))
        return 0;
    if (file_replace(temp, path) != 0) {
        unlink(temp);
        return 0;
    }
    return 1;
}

// --- reading -------------------------------------------------------------------

static uint32_t stream_read(stream_t *s, void *data, uint32_t n)
{
    uint32_t got;
    if (s->gz) {
        int r = gzread(s->gz, data, n);
        got = r > 0 ? (uint32_t)r : 0;
        // A stream cut short is only a Z_BUF_ERROR, for which gzread still
        // returns what it has: ask for the error state as well.
        int error = Z_OK;
        if (got < n)
            gzerror(s->gz, &error);
        if (r < 0 || error != Z_OK)
            s->failed = 1;
    } else {
        got = (uint32_t)fread(data, 1, n, s->file);
        if (got < n && ferror(s->file)) s->failed = 1;
    }
    s->offset += got;
    return got;
}

static int premature_end(stream_t *s)
{
    state_log("load_state @ %x: areaRead: premature EOF\n\n", s->offset);
    return 0;
}

static int read_exact(stream_t *s, void *data, uint32_t n)
{
    return stream_read(s, data, n) == n ? 1 : premature_end(s);
}

static int skip_bytes(stream_t *s, uint32_t n)
{
    static uint8_t scratch[SKIP_BUFFER];
    while (n > 0) {
        uint32_t part = n < SKIP_BUFFER ? n : (uint32_t)SKIP_BUFFER;
        if (!read_exact(s, scratch, part))
            return 0;
        n -= part;
    }
    return 1;
}

static int read_fixed_chunk(stream_t *s, int k, uint32_t length)
{
    const state_chunk_t *c = image->chunk(k);
    if (length != c->length)
        state_log("unexpected len %i, wanted %i (%s)\n", (int)length, (int)c->length, state_chunk_name(c->id));
    uint32_t take = length < c->length ? length : c->length;
    if (!read_exact(s, image->data(k), take))
        return 0;
    if (length > c->length) {
        state_log("load_state @ %x: failed.\n", s->offset);
        return 0;
    }
    return 1;
}

static int read_variable_chunk(stream_t *s, int k, uint32_t length)
{
    static uint8_t buffer[STATE_VARIABLE_LIMIT];
    if (length > STATE_VARIABLE_LIMIT) {
        state_log("load_state @ %x: chunk size over limit.\n", s->offset);
        return 0;
    }
    if (!read_exact(s, buffer, length))
        return 0;
    // The machine keeps its own size of each chip's state; what a longer
    // chunk holds beyond it has no meaning here.
    const uint32_t own = image->chunk(k)->length;
    uint32_t keep = length < own ? length : own;
    memset(image->data(k), 0, own);
    memcpy(image->data(k), buffer, keep);
    return 1;
}

// The identity chunk: 1 when it names the running cartridge and context
// format, else 0 after a line saying what it names.
static int read_identity(stream_t *s, uint32_t length)
{
    uint8_t got[STATE_IDENTITY_LENGTH], want[STATE_IDENTITY_LENGTH];
    if (length != STATE_IDENTITY_LENGTH) {
        state_log("load_state @ %x: bad identity length %u\n", s->offset, (unsigned)length);
        return 0;
    }
    if (!read_exact(s, got, STATE_IDENTITY_LENGTH))
        return 0;
    identity_of_machine(want);
    if (memcmp(got, want, STATE_IDENTITY_LENGTH) != 0) {
        uint32_t w[3];
        for (int i = 0; i < 3; i++)
            w[i] = got[i * 4] | (uint32_t)got[i * 4 + 1] << 8 | (uint32_t)got[i * 4 + 2] << 16 |
                   (uint32_t)got[i * 4 + 3] << 24;
        state_log("load_state: state of another cartridge or core (crc %08x, %u bytes, format %u)\n", w[0], w[1],
                  w[2]);
        return 0;
    }
    return 1;
}

// One chunk; 1 read, 0 failed, 2 the end of the list.
static int read_chunk(stream_t *s, uint8_t seen[STATE_ID_COUNT])
{
    uint8_t id;
    uint8_t len_bytes[4];
    if (stream_read(s, &id, 1) == 0)
        return s->failed ? premature_end(s) : 2;
    if (!read_exact(s, len_bytes, 4))
        return 0;
    uint32_t length = len_bytes[0] | (uint32_t)len_bytes[1] << 8 | (uint32_t)len_bytes[2] << 16 |
                      (uint32_t)len_bytes[3] << 24;
    if (id == 0 && length == 0)
        return 2;
    if (length > STATE_MAX_CHUNK) {
        state_log("load_state @ %x: bad length\n", s->offset);
        return 0;
    }
    if (id >= STATE_CD_FIRST && id <= STATE_CD_LAST) {
        state_log("load_state @ %x: cd chunk in non CD state?\n", s->offset);
        return 0;
    }
    if (id == STATE_IDENTITY_CHUNK)
        return read_identity(s, length);
    int k = state_image_find(image, id);
    if (k < 0) {
        state_log("load_state: skipping unknown chunk %i of size %i\n", id, (int)length);
        return skip_bytes(s, length);
    }
    seen[id] = 1;
    return image->chunk(k)->variable ? read_variable_chunk(s, k, length) : read_fixed_chunk(s, k, length);
}

// zlib checks a gzip stream's CRC and length only when its trailer is read,
// after the last byte of data: a stream is read to its very end (past a
// chunk-0 end mark too) so that a damaged one fails instead of loading.
// What a plain file holds after the end mark is not looked at.
static int read_to_the_end(stream_t *s)
{
    static uint8_t scratch[SKIP_BUFFER];
    if (s->gz)
        while (stream_read(s, scratch, (uint32_t)SKIP_BUFFER) > 0) {
        }
    return s->failed ? premature_end(s) : 1;
}

static int read_contents(stream_t *s, uint8_t seen[STATE_ID_COUNT])
{
    char magic[MAGIC_BYTES];
    uint8_t version[4];
    uint32_t got = stream_read(s, magic, MAGIC_BYTES);
    if (s->failed)
        return premature_end(s);
    if (got != MAGIC_BYTES
        || (memcmp(magic, MAGIC, MAGIC_BYTES) != 0 && memcmp(magic, MAGIC_CD, MAGIC_BYTES) != 0)) {
        state_log("load_state @ %x: bad header\n", s->offset);
        return 0;
    }
    if (!read_exact(s, version, 4))
        return 0;
    for (;;) {
        int r = read_chunk(s, seen);
        if (r == 0)
            return 0;
        if (r == 2)
            return read_to_the_end(s);
    }
}

int state_file_load(const state_image_t *running, const char *path)
{
    image = running;
    stream_t s = {};
    int fd = regular_file_open_read(path);
    if (fd < 0)
        return 0;
    if (is_gzip_path(path))
        s.gz = gzdopen(fd, "rb");
    else
        s.file = fdopen(fd, "rb");
    if (!s.gz && !s.file) {
        close(fd);
        return 0;
    }
    uint8_t seen[STATE_ID_COUNT] = {};
    int ok = image->pack() && read_contents(&s, seen);
    if (s.gz)
        gzclose(s.gz);
    else
        fclose(s.file);
    if (!ok)
        return 0;
    if (!image->unpack(seen)) {
        state_log("load_state: the machine refused the state\n");
        return 0;
    }
    return 1;
}

// --- the chunk-name table ----------------------------------------------------

const char *state_chunk_name(int id)
{
    // Indexed by id; ids 11-23 and 25 are other systems' chunks.
    static const char *const names[] = {
        "", "M68K state", "RAM", "VRAM", "ZRAM", "CRAM", "VSRAM", "emu state", "VIDEO", "Z80 state", "PSG",
        "", "", "", "", "", "", "", "", "", "", "", "", "",
        "IO", "", "MSH2", "MSH2 data", "MSH2 peri", "SSH2", "SSH2 data", "SSH2 peri", "32X system regs",
        "M68K BIOS", "MSH2 BIOS", "SSH2 BIOS", "SDRAM", "DRAM", "32X palette", "32X events",
    };
    static_assert(sizeof names / sizeof names[0] == 40, "the table ends at id 39");
    return id >= 0 && id < (int)(sizeof names / sizeof names[0]) ? names[id] : "";
}

int state_chunk_variable(int id) { return id >= STATE_VARIABLE_FIRST && id <= STATE_DEVICES_CHUNK; }

int state_image_find(const state_image_t *in, int id)
{
    for (int k = 0; k < in->chunk_count(); k++)
        if (in->chunk(k)->id == id)
            return k;
    return -1;
}
