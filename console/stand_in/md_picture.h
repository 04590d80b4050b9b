// The Mega Drive layer of the console picture, drawn line by line from VRAM,
// CRAM, VSRAM and the VDP registers: backdrop, planes A and B with their
// priority bits, sprites, full-screen / per-cell / per-line horizontal scroll
// and full-screen / two-cell vertical scroll (40-cell mode; the window plane
// and shadow/highlight are not drawn).
//
// Each drawn line fills one row of core_screen with RGB565 colours of the
// converted CRAM palette, the same row of the 8-bit line buffer with the CRAM
// index of every pixel (8 border bytes of backdrop, then pixel x at byte
// 8 + x), and a per-pixel backdrop mark that the 32X composition reads.
//
// Example: plane B entry 0x2001 at cell (0, 0), tile 1 row 0 = 0x12340000,
// hscroll 0: pixels 0-3 get CRAM indexes 0x11, 0x12, 0x13, 0x14 (palette line
// 1), pixels 4-7 are transparent and show the backdrop.
#pragma once

// Draws visible line `line` (0 = first visible line) into row line + top.
void md_draw_line(int line);
// Clears every row of the picture and the line buffer (mode change, reset).
void md_clear_picture(void);
