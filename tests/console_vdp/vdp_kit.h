// Test helpers for the VDP: a chip with its picture buffers and a 68000 memory
// for DMA, set up through the ports as a game would, and a repeatable stream
// of pseudo-random numbers for filling memories.
#pragma once
#include "console/vdp/vdp.h"
#include "console/vdp/vdp_ports.h"
#include "console/vdp/vdp_timing.h"

#include <cstdint>
#include <vector>

constexpr uint32_t KIT_M68K_MEMORY = 0x400000;

struct vdp_kit_t {
    vdp_t chip;
    uint16_t screen[VDP_SCREEN_ROWS * VDP_SCREEN_WIDTH];
    uint8_t line_bytes[VDP_SCREEN_ROWS * VDP_LINE_BYTES];
    uint8_t backdrop[VDP_SCREEN_ROWS * VDP_SCREEN_WIDTH];
    std::vector<uint8_t> m68k;   // big-endian 68000 memory for DMA sources
    int mode_changes;
    int last_top, last_lines;
};

// A fresh chip (NTSC unless pal), display on in mode 5 with 40 columns,
// increment 2.
vdp_kit_t *kit_new(int pal = 0);
void kit_register(vdp_kit_t *k, int reg, int value);
// Command word pair for an access code and address.
void kit_command(vdp_kit_t *k, uint8_t code, uint32_t address);
void kit_vram_words(vdp_kit_t *k, uint32_t address, const uint16_t *words, int count);
void kit_vram_word(vdp_kit_t *k, uint32_t address, uint16_t word);
void kit_cram(vdp_kit_t *k, int index, uint16_t word);
void kit_vsram(vdp_kit_t *k, int index, uint16_t word);
// Runs the chip to clock 0 of a row of the current frame (drawing the rows before it).
void kit_run_to_row(vdp_kit_t *k, int row);
// Runs one whole frame from wherever the chip is to the same point of the next frame.
void kit_run_frame(vdp_kit_t *k);
// One row of the line buffer (320 pixels, after the border).
const uint8_t *kit_row_bytes(const vdp_kit_t *k, int row);

// xorshift32: the same stream for the same seed.
struct kit_random_t {
    uint32_t state;
};
uint32_t kit_next(kit_random_t *r);
