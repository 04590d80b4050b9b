// Synthetic cartridge images for tests and benchmarks. The game's ROM is never
// available, so tests build a small image with a Mega Drive / 32X header and a
// recognisable byte pattern, and, where the program's identity check must
// accept it, end it with four bytes computed so that the CRC-32 of the whole
// image is the supported game's value.
//
// Layout of a built image (all offsets in file byte order):
//   0x000-0x0FF  vectors: the 68000 initial stack pointer 0x00FF0000 and the
//                reset vector 0x00000200, the rest zero
//   0x100-0x10F  "SEGA 32X        " (the console name field)
//   0x120-0x14F  "ZELKMERE TEST IMAGE" padded with spaces (domestic title)
//   0x150-0x17F  the same title (overseas title)
//   0x1A0-0x1A7  ROM start 0 and ROM end (size - 1), big-endian
//   0x200-...    byte i is (i * 7 + seed) & 0xFF, so images of different
//                seeds differ everywhere past the header
//   0x3C0-0x3F7  (images of at least ROM_IMAGE_IDLE_SIZE bytes) a 32X header
//                and program that idles: the SH-2s' four bytes at 0x3F4
//                (BRA to itself, NOP) copied to SDRAM 0 and started there,
//                the 68000 at 0x3F0 on BRA.S to itself
//   last 4 bytes (supported images only): the CRC forging tail
//
// Where the image runs: in a program that links this module (the tests, the
// benchmarks), the title "ZELKMERE TEST IMAGE" at 0x120 is registered as a
// stand-in program that does nothing, so the image runs on the stand-in
// machine and a test drives it through machine_program. The zelk program
// knows no such marker: there the image runs on the emulator's machine and
// idles.
//
// Example: rom_image_build_supported(buf, 0x1000) fills 4096 bytes of which the
// last four make crc32(buf, 4096) == 0x7896B62E.
#pragma once
#include <cstdint>

constexpr uint32_t ROM_IMAGE_HEADER_SIZE = 0x200;   // smallest image with a full header
constexpr uint32_t ROM_IMAGE_CRC_TAIL = 4;          // bytes appended by the forging
constexpr uint32_t ROM_IMAGE_IDLE_SIZE = 0x400;      // smallest image with the idle program

// Fills size bytes (at least ROM_IMAGE_HEADER_SIZE) with the layout above.
void rom_image_build(uint8_t *out, uint32_t size, uint32_t seed);
// Overwrites the last four of size bytes so that the CRC-32 of all size bytes
// is target. size must be at least 4.
void rom_image_forge_crc(uint8_t *image, uint32_t size, uint32_t target);
// rom_image_build then rom_image_forge_crc with the supported game's CRC-32.
void rom_image_build_supported(uint8_t *out, uint32_t size);
// Writes the bytes to a file, replacing it; 1 on success, else 0.
int rom_image_write(const char *path, const uint8_t *image, uint32_t size);
// Builds a supported image of size bytes (at most 64 KiB) and writes it; 1/0.
int rom_image_write_supported(const char *path, uint32_t size);
// The same image titled "ZELKMERE IDLE IMAGE", a title no stand-in program
// carries: it runs on the emulator's machine here as in the zelk program,
// so a state saved here loads there.
int rom_image_write_emulated(const char *path, uint32_t size);
