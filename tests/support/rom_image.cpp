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
#include "core/core.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

static constexpr uint32_t CRC_POLY_REFLECTED = 0xEDB88320u;
static constexpr uint32_t WRITE_SUPPORTED_LIMIT = 0x10000;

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

void rom_image_build(uint8_t *out, uint32_t size, uint32_t seed)
{
    memset(out, 0, size < ROM_IMAGE_HEADER_SIZE ? size : ROM_IMAGE_HEADER_SIZE);
    if (size >= ROM_IMAGE_HEADER_SIZE) {
        put_be32(out + 0x000, 0x00FF0000u);
        put_be32(out + 0x004, 0x00000200u);
        put_text(out + 0x100, "SEGA 32X", 16);
        put_text(out + 0x120, "ZELKMERE TEST IMAGE", 48);
        put_text(out + 0x150, "ZELKMERE TEST IMAGE", 48);
        put_be32(out + 0x1A0, 0);
        put_be32(out + 0x1A4, size - 1);
    }
    for (uint32_t i = ROM_IMAGE_HEADER_SIZE; i < size; i++)
        out[i] = (uint8_t)(i * 7u + seed);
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

int rom_image_write_supported(const char *path, uint32_t size)
{
    static uint8_t buffer[WRITE_SUPPORTED_LIMIT];
    if (size > WRITE_SUPPORTED_LIMIT || size < ROM_IMAGE_CRC_TAIL)
        return 0;
    rom_image_build_supported(buffer, size);
    return rom_image_write(path, buffer, size);
}
