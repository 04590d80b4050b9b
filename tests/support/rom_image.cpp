// Synthetic cartridge images; see rom_image.h for the layout.
//
// CRC forging: zlib's CRC-32 keeps a 32-bit register that starts at all ones,
// takes each byte into its low 8 bits and shifts right one bit at a time,
// xoring the reflected polynomial 0xEDB88320 in whenever a one falls out; the
// result is the register inverted. Four appended bytes x (little-endian) turn
// the register r into shift32(r ^ x), where shift32 is 32 of those steps with
// nothing fed in. shift32 is linear and invertible: a step back from a
// register whose top bit is set must have xored the polynomial (a plain right
// shift leaves the top bit clear), and the bit that fell out was then a one.
// So x = unshift32(~target) ^ r.
#include "tests/support/rom_image.h"
#include "console/stand_in/cartridge_program.h"
#include "core/core.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

static constexpr uint32_t CRC_POLY_REFLECTED = 0xEDB88320u;
static constexpr uint32_t WRITE_SUPPORTED_LIMIT = 0x10000;
static constexpr char TITLE[] = "ZELKMERE TEST IMAGE";
static constexpr uint32_t TITLE_AT = 0x120;

static void put_be32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

static void put_text(uint8_t *p, const char *text, int field)
{
    int len = (int)strlen(text);
    for (int i = 0; i < field; i++)
        p[i] = (uint8_t)(i < len ? text[i] : ' ');
}

// Test images are the stand-in's cartridges wherever this module is linked.
static void start_nothing(void) {}
[[maybe_unused]] static const int test_image_registered =
    cartridge_program_register(cartridge_program_t{ TITLE_AT, TITLE, start_nothing });

// The 32X header (offsets 0x3C0-0x3EF) and the idle program after it.
static constexpr uint32_t IDLE_SH2_CODE = 0x3F4, IDLE_SH2_BYTES = 4;
static constexpr uint32_t SH2_SDRAM = 0x06000000;
static constexpr uint16_t M68K_BRA_SELF = 0x60FE, SH2_BRA_SELF = 0xAFFE, SH2_NOP = 0x0009;

static void put_idle_program(uint8_t *out)
{
    memcpy(out + 0x3C0, "ZELKMERE IDLE   ", 16);
    const uint32_t header[] = { 0, IDLE_SH2_CODE, 0, IDLE_SH2_BYTES, SH2_SDRAM, SH2_SDRAM, SH2_SDRAM, SH2_SDRAM };
    for (int i = 0; i < 8; i++)
        put_be32(out + 0x3D0 + 4 * i, header[i]);
    const uint16_t code[] = { M68K_BRA_SELF, 0, SH2_BRA_SELF, SH2_NOP };
    for (int i = 0; i < 4; i++) {
        out[0x3F0 + 2 * i] = (uint8_t)(code[i] >> 8);
        out[0x3F0 + 2 * i + 1] = (uint8_t)code[i];
    }
}

void rom_image_build(uint8_t *out, uint32_t size, uint32_t seed)
{
    memset(out, 0, size < ROM_IMAGE_HEADER_SIZE ? size : ROM_IMAGE_HEADER_SIZE);
    if (size >= ROM_IMAGE_HEADER_SIZE) {
        put_be32(out + 0x000, 0x00FF0000u);
        put_be32(out + 0x004, 0x00000200u);
        put_text(out + 0x100, "SEGA 32X", 16);
        put_text(out + TITLE_AT, TITLE, 48);
        put_text(out + 0x150, TITLE, 48);
        put_be32(out + 0x1A0, 0);
        put_be32(out + 0x1A4, size - 1);
    }
    for (uint32_t i = ROM_IMAGE_HEADER_SIZE; i < size; i++)
        out[i] = (uint8_t)(i * 7u + seed);
    if (size >= ROM_IMAGE_IDLE_SIZE)
        put_idle_program(out);
}

static uint32_t unshift32(uint32_t reg)
{
    for (int i = 0; i < 32; i++)
        reg = (reg & 0x80000000u) ? ((reg ^ CRC_POLY_REFLECTED) << 1) | 1u : reg << 1;
    return reg;
}

void rom_image_forge_crc(uint8_t *image, uint32_t size, uint32_t target)
{
    uint32_t body = size - ROM_IMAGE_CRC_TAIL;
    uint32_t reg = ~(uint32_t)crc32(0L, image, body);
    uint32_t x = unshift32(~target) ^ reg;
    for (uint32_t i = 0; i < ROM_IMAGE_CRC_TAIL; i++)
        image[body + i] = (uint8_t)(x >> (8 * i));
}

void rom_image_build_supported(uint8_t *out, uint32_t size)
{
    rom_image_build(out, size, 0);
    rom_image_forge_crc(out, size, CORE_SUPPORTED_CRC32);
}

int rom_image_write(const char *path, const uint8_t *image, uint32_t size)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return 0;
    size_t put = fwrite(image, 1, size, f);
    int closed = fclose(f) == 0;
    return put == size && closed;
}

static int write_supported(const char *path, uint32_t size, const char *title)
{
    static uint8_t buffer[WRITE_SUPPORTED_LIMIT];
    if (size > WRITE_SUPPORTED_LIMIT || size < ROM_IMAGE_CRC_TAIL)
        return 0;
    rom_image_build(buffer, size, 0);
    if (title && size >= ROM_IMAGE_HEADER_SIZE)
        put_text(buffer + TITLE_AT, title, 48);
    rom_image_forge_crc(buffer, size, CORE_SUPPORTED_CRC32);
    return rom_image_write(path, buffer, size);
}

int rom_image_write_supported(const char *path, uint32_t size) { return write_supported(path, size, nullptr); }
int rom_image_write_emulated(const char *path, uint32_t size)
{
    return write_supported(path, size, "ZELKMERE IDLE IMAGE");
}
