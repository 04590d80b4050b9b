// Span writes of the SH2-exact fill: one line of a polygon into an 8-bit image
// of palette indexes, with the pixel pairs and the checkerboard dither of the
// game's SH2 renderer. The polygon fill (sh2_fill) walks the edges and calls
// draw_span once a line; the clippers (sh2_clip) and draw_span read the
// vertical limits kept here.
//
// Image layout: SH2_IMAGE_LINES lines of SH2_IMAGE_WIDTH bytes, line 0 at the
// top, one palette index a pixel; pixel (x, line) is byte line * 320 + x.
// Example: palette index 0x41 at column 7 of line 2 is byte 647 = 0x41.
// The line limits come from the scene picture, which for some scenes takes
// them from game memory; whatever they say, nothing is written outside the
// image's lines, so a bad limit can never write past the buffer.
#pragma once
#include <cstdint>

constexpr int32_t SH2_IMAGE_WIDTH = 320;
constexpr int32_t SH2_LAST_COLUMN = SH2_IMAGE_WIDTH - 1;
// The console's picture height: the image the fill draws into has this many lines.
constexpr int32_t SH2_IMAGE_LINES = 224;

// The first and last line a span may write. sh2_draw_polygon sets both from
// its arguments at the start of every polygon (tests that call the clippers
// or draw_span on their own set them first); everything else only reads them.
// They live for the whole run.
extern int32_t view_top_line;
extern int32_t view_bottom_line;

// Writes the pixels the SH2 writes for a span from column left_x to right_x on
// a line; dithered spans keep only pixels whose column plus line is even (for
// ends in order). Nothing is written outside the vertical limits, outside the
// image's lines or outside columns 0 to 319. Returns the pixels written.
int32_t draw_span(uint8_t* image, int32_t line, int32_t left_x, int32_t right_x,
                  uint8_t index, int32_t dithered);
