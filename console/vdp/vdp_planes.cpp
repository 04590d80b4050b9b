// Planes A, B and the window for one line; see vdp_planes.h.
#include "console/vdp/vdp_planes.h"

#include <cstring>

static constexpr uint16_t ENTRY_VFLIP = 0x1000;
static constexpr uint16_t ENTRY_HFLIP = 0x0800;
static constexpr uint16_t ENTRY_TILE = 0x07FF;
static constexpr uint32_t HSCROLL_BITS = 0x3FF;
// set_up caps the height so that width times height stays within this: a 128 x 128 setting draws
// as 128 x 32.
static constexpr int PLANE_CELL_LIMIT = 4096;
static constexpr int COLUMN_PIXELS = 16;
static constexpr uint8_t WINDOW_RIGHT = 0x80;

struct plane_t {
    uint32_t table;
    int width_cells;
    int width_mask, height_mask;   // in pixels
    int hscroll;
    int index;                     // 0 plane A, 1 plane B (VSRAM word of the column)
};

static int plane_cells(int code)
{
    return code == 1 ? 64 : code == 3 ? 128 : 32;
}

// Eight pixels of a tile row at out[0..7]: the name-table word's priority
// and palette with each pixel's colour.
static inline void put_tile(const vdp_t *v, const vdp_line_t *g, uint16_t entry, int row, uint8_t *out)
{
    if (entry & ENTRY_VFLIP)
        row = g->cell_rows - 1 - row;
    // Each tile row is 4 bytes (eight 4-bit pixels).
    uint32_t at = ((uint32_t)(entry & ENTRY_TILE) << g->tile_shift) + (uint32_t)row * 4;
    // entry >> 9 & 0x70 places the palette (bits 13-14) at bits 4-5 and the priority (bit 15) at
    // bit 6. Entry 0xE005 gives 0x70.
    uint64_t pixels = vdp_tile_row(v, at, (entry & ENTRY_HFLIP) != 0, (uint8_t)(entry >> 9 & 0x70));
    memcpy(out, &pixels, sizeof pixels);
}

static uint32_t hscroll_entry(const vdp_t *v, int line)
{
    uint32_t base = (uint32_t)(v->regs[VDP_REG_HSCROLL] & 0x3F) << 10;
    switch (v->regs[VDP_REG_MODE3] & 3) {
    case 1: return base + (uint32_t)(line & 7) * 4;
    case 2: return base + (uint32_t)(line & ~7) * 4;
    case 3: return base + (uint32_t)line * 4;
    default: return base;
    }
}

static void set_up(const vdp_t *v, const vdp_line_t *g, plane_t *a, plane_t *b)
{
    const uint8_t *r = v->regs;
    int w = plane_cells(r[VDP_REG_PLANE_SIZE] & 3), h = plane_cells(r[VDP_REG_PLANE_SIZE] >> 4 & 3);
    if (w * h > PLANE_CELL_LIMIT)
        h = PLANE_CELL_LIMIT / w;
    uint32_t hs = hscroll_entry(v, g->line);
    a->table = (uint32_t)(r[VDP_REG_PLANE_A] & 0x38) << 10;
    b->table = (uint32_t)(r[VDP_REG_PLANE_B] & 0x07) << 13;
    a->width_cells = b->width_cells = w;
    // Widths and heights are powers of two, so these masks wrap the plane: width in pixels, height
    // in cell rows times 8 or 16.
    a->width_mask = b->width_mask = w * 8 - 1;
    a->height_mask = b->height_mask = h * g->cell_rows - 1;
    a->hscroll = (int)(vdp_vram_word(v, hs) & HSCROLL_BITS);
    b->hscroll = (int)(vdp_vram_word(v, hs + 2) & HSCROLL_BITS);
    a->index = 0;
    b->index = 1;
}

static void draw_plane(const vdp_t *v, const vdp_line_t *g, const plane_t *p, uint8_t *out)
{
    // In two-cell mode, VSRAM holds plane A and B words alternately for each 16-pixel column: word
    // 2 * column + index.
    int per_column = (v->regs[VDP_REG_MODE3] & 4) != 0;
    int vmask = g->cell_rows == 16 ? 0x7FF : 0x3FF;
    // With fine scroll, an extra column at c = -1, using column 0's vertical scroll, fills the
    // pixels left of the first full column; part of it lands in the margin before pixel 0.
    int fine = p->hscroll & (COLUMN_PIXELS - 1);
    int columns = g->width / COLUMN_PIXELS;
    for (int c = fine ? -1 : 0; c < columns; c++) {
        int vc = c < 0 ? 0 : c;
        int vs = v->vsram[per_column ? 2 * vc + p->index : p->index] & vmask;
        int py = (g->y + vs) & p->height_mask;
        uint32_t row_base = p->table + (uint32_t)((py >> g->cell_shift) * p->width_cells) * 2;
        int in_cell = py & (g->cell_rows - 1);
        for (int t = 0; t < 2; t++) {
            int sx = fine + COLUMN_PIXELS * c + 8 * t;
            // sx - hscroll is always a multiple of 8, so each put_tile covers exactly one cell.
            // With hscroll 5, the tile at screen x 5 is plane x 0.
            int px = (sx - p->hscroll) & p->width_mask;
            uint16_t entry = vdp_vram_word(v, row_base + (uint32_t)(px >> 3) * 2);
            put_tile(v, g, entry, in_cell, out + VDP_LAYER_MARGIN + sx);
        }
    }
}

// Screen pixels [from, to) of the line that show the window.
static void window_span(const vdp_t *v, const vdp_line_t *g, int *from, int *to)
{
    uint8_t hr = v->regs[VDP_REG_WINDOW_H], vr = v->regs[VDP_REG_WINDOW_V];
    int split_line = (vr & 0x1F) * 8;
    // With register 18 bit 7 the window covers the lines from split_line down, otherwise the lines
    // above it; such lines are window from edge to edge.
    int in_rows = (vr & WINDOW_RIGHT) ? g->line >= split_line : g->line < split_line;
    *from = *to = 0;
    if (in_rows) {
        *to = g->width;
        return;
    }
    // Column split in 16-pixel units, clipped to the line: register 17 = 0x85 at width 320 gives
    // window pixels 80-320.
    int split = (hr & 0x1F) * COLUMN_PIXELS;
    if (split > g->width)
        split = g->width;
    if (hr & WINDOW_RIGHT) {
        *from = split;
        *to = g->width;
    } else {
        *to = split;
    }
}

static void draw_window(const vdp_t *v, const vdp_line_t *g, int from, int to, uint8_t *out)
{
    uint32_t mask = g->h40 ? 0x3C : 0x3E;
    uint32_t table = (uint32_t)(v->regs[VDP_REG_WINDOW] & mask) << 10;
    int width_cells = g->h40 ? 64 : 32;
    // The window ignores both scrolls and uses the line's own y.
    int cell_row = g->y >> g->cell_shift, in_cell = g->y & (g->cell_rows - 1);
    uint32_t row_base = table + (uint32_t)(cell_row * width_cells) * 2;
    for (int x = from; x < to; x += 8) {
        uint16_t entry = vdp_vram_word(v, row_base + (uint32_t)(x >> 3) * 2);
        put_tile(v, g, entry, in_cell, out + VDP_LAYER_MARGIN + x);
    }
}

void vdp_planes_draw(const vdp_t *v, const vdp_line_t *g, uint8_t *a, uint8_t *b)
{
    plane_t pa, pb;
    set_up(v, g, &pa, &pb);
    // Plane B is always drawn whole. Plane A is skipped when the window covers the full line;
    // otherwise the window overwrites A in its span.
    draw_plane(v, g, &pb, b);
    int from, to;
    window_span(v, g, &from, &to);
    if (from == 0 && to == g->width) {
        draw_window(v, g, from, to, a);
        return;
    }
    draw_plane(v, g, &pa, a);
    if (from < to)
        draw_window(v, g, from, to, a);
}
