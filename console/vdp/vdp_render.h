// The VDP's line renderer: sets up a line's geometry, has the planes and
// sprites drawn into layer lines, mixes them by priority (with shadow and
// highlight) over the backdrop, and writes the row of the screen, the line
// buffer and the backdrop mark (layout in vdp.h).
//
// Layer lines (vdp_planes.h, vdp_sprites.h) hold one byte a pixel: bits 0-3
// the colour (0 transparent), bits 4-5 the palette line, bit 6 the priority,
// with VDP_LAYER_MARGIN spare pixels on both sides for tiles that start off
// the line. Mixing, front to back: high sprite, high plane A (or window),
// high plane B, low sprite, low A, low B, backdrop. With shadow/highlight
// (register 12 bit 3): a pixel where neither plane's tile has its priority
// bit set is shadowed, a high-priority sprite pixel is never shadowed, and a
// sprite pixel of palette line 3 colour 14 (15) that wins its place is not
// drawn but highlights (shadows) what lies under it; a highlight on a
// shadowed pixel makes it normal. Register 0 bit 5 blanks the line's first 8
// pixels with the backdrop.
// Example: plane A low pixel 0x12, plane B high pixel 0x55, no sprite: the
// pixel is CRAM 0x15 (B wins by priority), normal even with shadow/highlight.
#pragma once
#include "console/vdp/vdp.h"

constexpr int VDP_LAYER_MARGIN = 32;
constexpr int VDP_LAYER_PIXELS = VDP_LAYER_MARGIN + VDP_SCREEN_WIDTH + VDP_LAYER_MARGIN;
constexpr uint8_t VDP_LAYER_PRIORITY = 0x40;
constexpr uint8_t VDP_LAYER_COLOUR = 0x0F;
constexpr uint8_t VDP_LAYER_INDEX = 0x3F;

// What the layers need to know of the line being drawn.
struct vdp_line_t {
    int line;          // visible line, 0 = first
    int y;             // line in plane and sprite coordinates (doubled in double-resolution interlace)
    int width;         // 256 or 320
    int cell_rows;     // 8, or 16 in double-resolution interlace
    int cell_shift;    // cell_rows as a shift: 3 or 4
    int tile_shift;    // bytes of a tile as a shift: 5, or 6 in double resolution
    int h40;
};

constexpr uint64_t VDP_BYTES_01 = 0x0101010101010101ull;

// Two pixels of a tile byte as two bytes of a little-endian word, the left
// pixel (top nibble) first; [1] the same byte mirrored for a flipped tile.
struct vdp_pair_table_t {
    uint16_t pair[2][256];
};
constexpr vdp_pair_table_t vdp_make_pair_table()
{
    vdp_pair_table_t t = {};
    for (int b = 0; b < 256; b++) {
        t.pair[0][b] = (uint16_t)((b >> 4) | (b & 15) << 8);
        t.pair[1][b] = (uint16_t)((b & 15) | (b >> 4) << 8);
    }
    return t;
}
inline constexpr vdp_pair_table_t VDP_PAIRS = vdp_make_pair_table();

// Eight pixels of a tile row (4 bytes at `at`) as eight bytes, the line's
// leftmost pixel in the lowest byte, each OR'd with `attr`.
inline uint64_t vdp_tile_row(const vdp_t *v, uint32_t at, int hflip, uint8_t attr)
{
    const uint8_t *p = &v->vram[at & (VDP_VRAM_SIZE - 4)];
    const uint16_t *t = VDP_PAIRS.pair[hflip ? 1 : 0];
    uint64_t row = hflip ? (uint64_t)t[p[3]] | (uint64_t)t[p[2]] << 16 | (uint64_t)t[p[1]] << 32 | (uint64_t)t[p[0]] << 48
                         : (uint64_t)t[p[0]] | (uint64_t)t[p[1]] << 16 | (uint64_t)t[p[2]] << 32 | (uint64_t)t[p[3]] << 48;
    return row | VDP_BYTES_01 * attr;
}

// Byte mask (0x80 in each byte) of the opaque pixels of eight layer pixels.
inline uint64_t vdp_opaque8(uint64_t pixels)
{
    return ((pixels & VDP_BYTES_01 * VDP_LAYER_COLOUR) + VDP_BYTES_01 * 0x7F) & (VDP_BYTES_01 * 0x80);
}

// Draws visible line `line` into its rows of the outputs.
void vdp_render_line(vdp_t *v, int line);
// Clears every row of the outputs (the visible line count changed).
void vdp_render_clear(vdp_t *v);
// The line geometry of the chip's current registers and field.
void vdp_render_geometry(const vdp_t *v, int line, vdp_line_t *g);
