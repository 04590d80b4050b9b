// Sprites for one line, into a layer line (byte layout in vdp_render.h).
//
// The sprite table (register 5) holds 80 entries in 40 columns, 64 in 32:
//   word 0  bits 0-8 y (+128); bits 0-9 (+256) in double-resolution interlace
//   word 1  bits 10-11 width - 1, bits 8-9 height - 1 (cells), bits 0-6 link
//   word 2  bit 15 priority, 13-14 palette line, 12 vertical flip,
//           11 horizontal flip, 0-10 first tile
//   word 3  bits 0-8 x (+128)
// Tiles run down each column first. The line search follows the links from
// entry 0 until a link of 0, a link past the table, or as many entries as
// the table holds, reading y, size and link from the chip's cache
// (vdp.h). The first 20 sprites on a line (16 in 32 columns) are kept; a
// further one sets the overflow flag. The kept sprites are drawn in link
// order, earlier ones in front, up to 40 cells of sprite pixels a line (32 in
// 32 columns): the sprite that passes the budget is cut to the cells left,
// later ones are not drawn, and the line counts as running out of pixels. A
// sprite at x = 0 masks every later sprite on the line when an earlier sprite
// on the line had x != 0, or when the line before ran out of pixels; masked
// sprites still use their cells. Two opaque sprite pixels on the same
// screen pixel set the collision flag.
// Example: entry 0 at y 128, size 0x05 (2 x 2 cells), link 0, tile 0x10 at
// x 200: lines 0-15, screen pixels 72-87; its top right cell is tile 0x12.
#pragma once
#include "console/vdp/vdp_render.h"

// Draws the sprites of line `g` into `s`, setting the chip's overflow,
// collision and out-of-pixels state.
void vdp_sprites_draw(vdp_t *v, const vdp_line_t *g, uint8_t *s);
