// Planes A and B and the window, drawn for one line into layer lines (byte
// layout in vdp_render.h).
//
// A plane is a name table of width x height cells (register 16: 32, 64 or
// 128 cells each way; code 2 reads as 32, and a size above 4096 cells keeps
// the width and cuts the height to fit). A name-table word: bit 15 priority,
// bits 13-14 palette line, bit 12 vertical flip, bit 11 horizontal flip, bits
// 0-10 the tile. Horizontal scroll (register 11 bits 0-1) from the table at
// register 13: whole screen (entry 0), per 8-line cell (entry line & ~7), per
// line, or (mode 1) the first eight lines' entries repeating; each entry is
// plane A's word then plane B's, 10 bits. Vertical scroll (register 11 bit 2)
// is VSRAM word 0 (A) and 1 (B) for the whole line, or per two-cell column:
// words 2c and 2c + 1 for column c. The columns follow the plane's own
// scroll: with a fine scroll f = hscroll & 15, column c covers screen pixels
// f + 16c to f + 16c + 15, and the partial column at the left edge (pixels
// 0 to f - 1) takes column 0's value.
// The window replaces plane A where it shows and is not scrolled: lines
// above register 18's row (below it with bit 7 set) are window all along;
// on the others, pixels left of register 17's column x 16 (right of it with
// bit 7) are window. Its name table (register 3) is 64 cells wide in 40
// columns, 32 in 32.
// Example: hscroll A = 0x0005 with per-column vertical scroll: screen pixels
// 0-20 use VSRAM word 0, pixels 21-36 word 2.
#pragma once
#include "console/vdp/vdp_render.h"

// Draws plane A with the window over it into `a` and plane B into `b`.
void vdp_planes_draw(const vdp_t *v, const vdp_line_t *g, uint8_t *a, uint8_t *b);
