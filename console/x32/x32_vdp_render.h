// The 32X layer: a displayed line read out of the displayed frame buffer in
// the current mode, and its composition over the Mega Drive picture.
//
// Line n's pixel data start at the word given by line-table entry n (word n
// of the buffer). Modes:
//   packed pixel  one byte a pixel, high byte first, a palette index; with
//                 SFT the line starts one byte later (pixel 2k is the low
//                 byte of word k, 2k+1 the high byte of word k+1), unless the
//                 line-table entry's low byte is 0xFF
//   direct colour one word a pixel, bit 15 priority and BGR555, no palette
//   run length    one word a run: high byte = length - 1, low byte = index;
//                 runs are clipped at pixel 319; with SFT (same 0xFF rule)
//                 the line's first pixel is dropped
// A line that runs off the end of the 65,536-word buffer reads 0 for the
// words past it (packed and direct), and a run-length line is index 0 from
// there to its end (choice: what the hardware's address counter does there
// is not known; this is also what the layer capture assumes).
// Priority: the 32X pixel is shown where the Mega Drive pixel is backdrop,
// or where its colour's bit 15, inverted by PRI, is 1.
// RGB565 of a 32X colour: red 5 bits, green (2 x green + priority) 6 bits,
// blue 5 bits.
//
// Example: packed mode, line table word 5 = 0x0100, words 0x0100.. = 0x0102,
// 0x0304: line 5 starts with indices 1, 2, 3, 4; with SFT 2, 3, 4, ...
// Run length word 0x3F05: 64 pixels of index 5.
//
// The machine composes a range of lines whenever the 32X layer hook fires:
// x32_catch_up gives the range (the first line not yet handed over in this
// frame, the count up to and including the current line; zero or less means
// none) and moves the mark on.
#pragma once
#include <cstdint>

#include "console/x32/x32_vdp.h"

constexpr int X32_LINE_PIXELS = 320;
constexpr int X32_SCREEN_ROWS = 240;
constexpr uint8_t X32_LINE_NO_SHIFT = 0xFF;   // line-table low byte that cancels SFT

struct x32_catch_up_t {
    int next_line;       // first 32X line not yet handed over in this frame
};

// Colour words of a line (bit 15 the effective priority, PRI applied); for
// packed and run-length lines also the palette indices (index may be null).
// Returns the mode (X32_BLANK: nothing written).
int x32_vdp_line(const x32_vdp_t *v, int line, uint16_t *colour, uint8_t *index);
// Composes lines first..first+count-1 over `screen` (240 rows x 320 RGB565)
// at rows line + row_offset, where `backdrop` (240 x 320 bytes, non-zero for
// a Mega Drive backdrop pixel; null: none) lets the 32X pixel through.
// Blank mode leaves the rows; rows outside 0-239 are skipped.
void x32_vdp_compose(const x32_vdp_t *v, int first, int count, int row_offset,
                     uint16_t *screen, const uint8_t *backdrop);
uint16_t x32_vdp_rgb565(uint16_t colour);
// Frame start: nothing handed over yet.
void x32_catch_up_start(x32_catch_up_t *c);
// Lines drawn so far in the frame (`current` is the last line drawn): writes
// the hook's first line and count and moves the mark past `current`.
void x32_catch_up(x32_catch_up_t *c, int current, int *first, int *count);
