// The demo cartridge writer: builds the synthetic 32X cartridge image of
// cart_layout.h (a demo race for the stand-in machine, not the game) and
// writes it to a file. The image ends in the four bytes that give it the
// CRC-32 the program accepts, so the program's identity check passes.
#pragma once
#include <cstdint>

// Fills DEMO_ROM_SIZE bytes; 1 when every table and model fitted.
int demo_cartridge_build(uint8_t *image);
// Builds the image and writes it to path through a temporary file beside it,
// renamed over the path only when the whole image was written (an earlier
// file at the path survives a failed write). 1 on success, else 0 with
// errno telling why.
int demo_cartridge_write(const char *path);
// Overwrites the last four of size bytes so that the CRC-32 of all size
// bytes is target (size at least 4).
void demo_forge_crc(uint8_t *image, uint32_t size, uint32_t target);
