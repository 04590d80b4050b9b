// The demo cartridge writer; see cart_writer.h and cart_layout.h.
//
// CRC forging: zlib's CRC-32 keeps a 32-bit register that starts at all ones,
// takes each byte into its low 8 bits and shifts right one bit at a time,
// xoring the reflected polynomial 0xEDB88320 in whenever a one falls out; the
// result is the register inverted. Four appended bytes x (little-endian) turn
// the register r into shift32(r ^ x), where shift32 is 32 of those steps with
// nothing fed in. shift32 is invertible: a step back from a register whose top
// bit is set must have xored the polynomial, and the bit that fell out was a
// one. So x = unshift32(~target) ^ r.
#include "demo/cart_writer.h"
#include "demo/cart_layout.h"
#include "demo/cart_models.h"
#include "demo/cart_parts.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
// Windows flushes a descriptor with _commit, has no Unix file modes, and
// replaces an existing file only when asked to.
static int fsync(int fd) { return _commit(fd); }
static int fchmod(int, int) { return 0; }
static int replace_file(const char *from, const char *to)
{
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : -1;
}
#else
static int replace_file(const char *from, const char *to) { return rename(from, to); }
#endif

static constexpr uint32_t SUPPORTED_CRC32 = 0x7896B62E;
static constexpr uint32_t CRC_POLY_REFLECTED = 0xEDB88320u;
static constexpr int PATH_LIMIT = 1024;
static constexpr mode_t CARTRIDGE_MODE = 0644;      // as a file copied there would be

static uint32_t unshift32(uint32_t reg)
{
    for (int i = 0; i < 32; i++)
        reg = (reg & 0x80000000u) ? ((reg ^ CRC_POLY_REFLECTED) << 1) | 1u : reg << 1;
    return reg;
}

void demo_forge_crc(uint8_t *image, uint32_t size, uint32_t target)
{
    uint32_t body = size - DEMO_CRC_TAIL;
    uint32_t reg = ~(uint32_t)crc32(0L, image, body);
    uint32_t x = unshift32(~target) ^ reg;
    for (uint32_t i = 0; i < DEMO_CRC_TAIL; i++)
        image[body + i] = (uint8_t)(x >> (8 * i));
}

static void put_text(uint8_t *p, const char *text, int field)
{
    int len = (int)strlen(text);
    for (int i = 0; i < field; i++)
        p[i] = (uint8_t)(i < len ? text[i] : ' ');
}

static void write_header(uint8_t *image)
{
    cart_put32(0x000, DEMO_STACK);
    cart_put32(0x004, DEMO_PC_RESET);
    put_text(image + 0x100, "SEGA 32X", 16);
    put_text(image + 0x110, "(C)ZELK 2026.DEC", 16);
    put_text(image + 0x120, DEMO_TITLE, 48);
    put_text(image + 0x150, DEMO_TITLE, 48);
    put_text(image + 0x180, "GM DEMO0001-00", 14);
    put_text(image + 0x190, "J", 16);
    cart_put32(0x1A0, 0);
    cart_put32(0x1A4, DEMO_ROM_SIZE - 1);
    put_text(image + 0x1F0, "JUE", 16);
    memcpy(image + DEMO_MARKER_OFFSET, DEMO_MARKER, sizeof DEMO_MARKER - 1);
}

// The 68000's code stretch: the demo's 68000 runs as native steps of the
// stand-in, so the bytes here are only NOP words, with the steering step
// table at its place.
static void write_code(void)
{
    for (uint32_t a = DEMO_CODE_FROM; a < DEMO_CODE_TO; a += 2)
        cart_put16(a, DEMO_M68K_NOP);
    cart_put16(DEMO_STEER_TABLE, (uint16_t)(int16_t)-DEMO_STEER_STEP);
    cart_put16(DEMO_STEER_TABLE + 2, 0);
    cart_put16(DEMO_STEER_TABLE + 4, (uint16_t)DEMO_STEER_STEP);
}

// The game's table: entry i is sin(i turns / 4096) x 16384, rounded.
static void write_sine_table(void)
{
    for (int i = 0; i < DEMO_SINE_ENTRIES; i++) {
        double v = std::round(std::sin(i * 2.0 * M_PI / DEMO_SINE_ENTRIES) * 16384.0);
        cart_put16(DEMO_SINE_TABLE + 2 * (uint32_t)i, (uint16_t)(int16_t)v);
    }
}

int demo_cartridge_build(uint8_t *image)
{
    memset(image, 0, DEMO_ROM_SIZE);
    cart_models_start(image, DEMO_MODELS, DEMO_MODELS_END);
    write_header(image);
    write_code();
    write_sine_table();
    uint32_t directory[DEMO_DIRECTORY_ENTRIES] = {};
    cart_write_cars(directory);
    cart_write_props(directory);
    cart_write_hud_models(directory);
    cart_write_grid();
    cart_write_palette();
    cart_write_sky();
    cart_write_font();
    for (int i = 0; i < DEMO_DIRECTORY_ENTRIES; i++)
        cart_put32(DEMO_DIRECTORY + 4 * (uint32_t)i, directory[i]);
    demo_forge_crc(image, DEMO_ROM_SIZE, SUPPORTED_CRC32);
    return cart_models_ok();
}

int demo_cartridge_write(const char *path)
{
    static uint8_t image[DEMO_ROM_SIZE];
    if (!demo_cartridge_build(image)) {
        errno = EOVERFLOW;
        return 0;
    }
    char temp[PATH_LIMIT];
    if (snprintf(temp, sizeof temp, "%s.XXXXXX", path) >= (int)sizeof temp) {
        errno = ENAMETOOLONG;
        return 0;
    }
    int fd = mkstemp(temp);
    if (fd < 0)
        return 0;
    fchmod(fd, CARTRIDGE_MODE);
    FILE *f = fdopen(fd, "wb");
    if (!f) {
        int e = errno;
        close(fd);
        unlink(temp);
        errno = e;
        return 0;
    }
    size_t put = fwrite(image, 1, DEMO_ROM_SIZE, f);
    int ok = put == DEMO_ROM_SIZE && fflush(f) == 0 && fsync(fileno(f)) == 0;
    int e = errno;
    ok = (fclose(f) == 0) && ok;
    if (ok && replace_file(temp, path) == 0)
        return 1;
    e = errno ? errno : e;
    unlink(temp);
    errno = e;
    return 0;
}
