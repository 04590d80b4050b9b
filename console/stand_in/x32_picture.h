// The 32X layer of the console picture: laid over the Mega Drive layer that
// md_picture has already drawn, in batches of lines. Before each batch the
// layer hook (zelk_32x_layer_hook) is told the batch: the first 32X line not
// yet handed over in this frame, the number of lines from it up to the last
// drawn line, the row offset and whether the layer is shown. A batch is
// composed at every catch-up (a 32X palette or display register write during
// the visible area) and once after the last visible line.
//
// Worked example, 224-line mode: the palette is written while line 100 runs
// (lines 0-99 are drawn), so the hook gets (0, 100, 8, 1) and rows 8-107 get
// the layer with the old palette; a second write in the same line gives
// (100, 0, 8, 1); at the end of the visible area (100, 124, 8, 1).
//
// Composition: the 32X pixel is in front when the Mega Drive pixel is the
// backdrop or its colour word's bit 15 (inverted when the bitmap-mode
// register's priority bit is set) is set. Its RGB565 colour is red 5 bits,
// green (2 x green + priority) 6 bits, blue 5 bits of the BGR555 word.
#pragma once
#include <cstdint>

constexpr uint16_t X32_COLOUR_PRIORITY = 0x8000;

// Start of a frame: nothing handed over yet.
void x32_frame_start(void);
// A palette or display register is about to change during the visible area.
void x32_catch_up(void);
// After the last visible line has been drawn.
void x32_end_of_visible(void);
// RGB565 of a 32X colour word whose priority bit is already the effective one.
uint16_t x32_rgb565(uint16_t colour);
