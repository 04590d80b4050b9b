// A build-time tool: appends to a test cartridge's linked image the four
// bytes that make the CRC-32 of the whole file the one the program accepts,
// as the demo cartridge's writer does, so `zelk` plays the cartridge.
// Usage: cart_crc <image without trailer> <output cartridge>
// Example: a 0x10D0-byte body gives a 0x10D4-byte cartridge whose zlib
// crc32 is 0x7896B62E.
#include "core/core.h"
#include "demo/cart_writer.h"

#include <cstdio>

static constexpr uint32_t CART_CRC_IMAGE_LIMIT = 0x400000;   // the 68000's 4 MB cartridge space
static constexpr uint32_t CART_CRC_TRAILER = 4;

static uint8_t cart_crc_image[CART_CRC_IMAGE_LIMIT + CART_CRC_TRAILER];

static uint32_t cart_crc_read(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return 0;
    size_t got = fread(cart_crc_image, 1, CART_CRC_IMAGE_LIMIT + 1, f);
    fclose(f);
    return got > CART_CRC_IMAGE_LIMIT ? 0 : (uint32_t)got;
}

static int cart_crc_write(const char *path, uint32_t size)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return 0;
    size_t put = fwrite(cart_crc_image, 1, size, f);
    return (fclose(f) == 0 && put == size) ? 1 : 0;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: cart_crc <image> <cartridge>\n");
        return 2;
    }
    uint32_t body = cart_crc_read(argv[1]);
    if (body == 0) {
        fprintf(stderr, "cart_crc: cannot read %s (missing, empty or over 4 MB)\n", argv[1]);
        return 1;
    }
    uint32_t size = body + CART_CRC_TRAILER;
    demo_forge_crc(cart_crc_image, size, CORE_SUPPORTED_CRC32);
    if (!cart_crc_write(argv[2], size)) {
        fprintf(stderr, "cart_crc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
