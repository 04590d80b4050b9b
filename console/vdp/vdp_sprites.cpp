// Sprites for one line; see vdp_sprites.h.
#include "console/vdp/vdp_sprites.h"

#include <cstring>

static constexpr int SPRITES_H32 = 64;
static constexpr int PER_LINE_H40 = 20, PER_LINE_H32 = 16;
static constexpr int CELLS_H40 = 40, CELLS_H32 = 32;
static constexpr int SPRITE_OFFSET = 128;          // coordinates start 128 before the screen
static constexpr int SPRITE_OFFSET_DOUBLE = 256;   // y in double-resolution interlace
static constexpr uint16_t ATTR_VFLIP = 0x1000;
static constexpr uint16_t ATTR_HFLIP = 0x0800;
static constexpr uint16_t ATTR_TILE = 0x07FF;

struct found_t {
    int index;
    int row;       // line within the sprite, before flipping
};

// The line search: the kept sprites in link order; sets the overflow flag.
static int find_sprites(vdp_t *v, const vdp_line_t *g, found_t *found)
{
    // In 40 columns the search covers VDP_MAX_SPRITES entries; in 32 columns it covers 64.
    int entries = g->h40 ? VDP_MAX_SPRITES : SPRITES_H32;
    int limit = g->h40 ? PER_LINE_H40 : PER_LINE_H32;
    int doubled = g->cell_rows == 16;
    int ymask = doubled ? 0x3FF : 0x1FF;
    int offset = doubled ? SPRITE_OFFSET_DOUBLE : SPRITE_OFFSET;
    int count = 0, index = 0;
    for (int n = 0; n < entries; n++) {
        const uint8_t *c = &v->sat_cache[index * VDP_SAT_CACHE_BYTES];
        // y is read big-endian from cache bytes 0-1.
        int y = (c[0] << 8 | c[1]) & ymask;
        // Example: size bits 0-1 = 1 means 2 cells, which is 16 lines, or 32 in double resolution.
        int height = ((c[2] & 3) + 1) * g->cell_rows;
        int row = g->y + offset - y;
        if (row >= 0 && row < height) {
            // The sprite after the limit sets overflow and ends the search, so no later sprite is
            // kept.
            if (count == limit) {
                v->sprite_overflow = 1;
                break;
            }
            found[count].index = index;
            found[count].row = row;
            count++;
        }
        int link = c[3] & 0x7F;
        // Link 0 or a link past the table ends the chain. The `entries` bound stops a chain that
        // loops.
        if (link == 0 || link >= entries)
            break;
        index = link;
    }
    return count;
}

// Eight sprite pixels at screen x: each opaque one goes where no earlier
// sprite has an opaque pixel; two opaque ones on a pixel are a collision.
static void put_cell(vdp_t *v, uint8_t *line, int x, int width, uint64_t pixels)
{
    // When all 8 pixels lie inside the line, they are handled as one word.
    if (x >= 0 && x + 8 <= width) {
        uint64_t under;
        memcpy(&under, line + x, sizeof under);
        uint64_t mine = vdp_opaque8(pixels), theirs = vdp_opaque8(under);
        if (mine & theirs)
            v->sprite_collision = 1;
        // A pixel is taken only where this sprite is opaque and earlier sprites are not, so
        // earlier sprites stay in front.
        uint64_t take = ((mine & ~theirs) >> 7) * 0xFF;
        under = (under & ~take) | (pixels & take);
        memcpy(line + x, &under, sizeof under);
        return;
    }
    // Cells at the edges go pixel by pixel, and pixels outside [0, width) are dropped.
    for (int i = 0; i < 8; i++, pixels >>= 8) {
        uint8_t p = (uint8_t)pixels;
        if (!(p & VDP_LAYER_COLOUR) || x + i < 0 || x + i >= width)
            continue;
        if (line[x + i] & VDP_LAYER_COLOUR)
            v->sprite_collision = 1;
        else
            line[x + i] = p;
    }
}

// `cells` screen cells of one sprite from its left edge.
static void draw_cells(vdp_t *v, const vdp_line_t *g, const found_t *f, int cells, uint8_t *s)
{
    // The attribute and x come from VRAM; y, size and link come from the cache.
    uint32_t entry = vdp_sprite_table(v) + (uint32_t)f->index * 8;
    uint8_t size = v->sat_cache[f->index * VDP_SAT_CACHE_BYTES + 2];
    int wide = (size >> 2 & 3) + 1, high = (size & 3) + 1;
    uint16_t attr = vdp_vram_word(v, entry + 4);
    int x0 = (int)(vdp_vram_word(v, entry + 6) & 0x1FF) - SPRITE_OFFSET;
    // Vertical flip mirrors the row across the whole sprite: with 2 cells of 8 lines, row 3
    // becomes 12.
    int row = (attr & ATTR_VFLIP) ? high * g->cell_rows - 1 - f->row : f->row;
    // Attribute bits 13-15 become layer bits 4-6, which hold the palette line and priority.
    uint8_t colour = (uint8_t)(attr >> 9 & 0x70);
    for (int k = 0; k < cells; k++) {
        int sx = x0 + 8 * k;
        if (sx + 8 <= 0 || sx >= g->width)
            continue;
        int column = (attr & ATTR_HFLIP) ? wide - 1 - k : k;
        // Tiles run down each column. For a 2 x 2 sprite at tile 0x10, column 1 cell 0 is 0x10 + 1
        // * 2 + 0 = 0x12.
        uint32_t tile = (attr & ATTR_TILE) + (uint32_t)(column * high + (row >> g->cell_shift));
        uint32_t at = (tile << g->tile_shift) + (uint32_t)(row & (g->cell_rows - 1)) * 4;
        uint64_t pixels = vdp_tile_row(v, at, (attr & ATTR_HFLIP) != 0, colour);
        put_cell(v, s + VDP_LAYER_MARGIN, sx, g->width, pixels);
    }
}

void vdp_sprites_draw(vdp_t *v, const vdp_line_t *g, uint8_t *s)
{
    // The layer line is cleared for every line, so nothing is carried over from the line before.
    memset(s, 0, VDP_LAYER_PIXELS);
    found_t found[PER_LINE_H40];
    int count = find_sprites(v, g, found);
    int cells_left = g->h40 ? CELLS_H40 : CELLS_H32;
    int masked = 0, seen_x = 0, out_of_pixels = 0;
    for (int i = 0; i < count && !out_of_pixels; i++) {
        uint32_t entry = vdp_sprite_table(v) + (uint32_t)found[i].index * 8;
        int wide = (v->sat_cache[found[i].index * VDP_SAT_CACHE_BYTES + 2] >> 2 & 3) + 1;
        int x = vdp_vram_word(v, entry + 6) & 0x1FF;
        // x = 0 masks only after an earlier sprite on the line had x != 0, or when the line before
        // ran out of pixels. Once set, masking lasts for the rest of the line.
        if (x == 0 && (seen_x || v->prev_dot_overflow))
            masked = 1;
        if (x != 0)
            seen_x = 1;
        int cells = wide;
        if (cells >= cells_left) {
            // Example in 32 columns: with 4 cells left, a 4-wide sprite that is last on the line
            // fits exactly and does not run out. If another sprite follows, the line runs out of
            // pixels.
            out_of_pixels = cells > cells_left || i + 1 < count;
            cells = cells_left;
        }
        // Masked sprites still use up the cell budget.
        cells_left -= cells;
        if (!masked)
            draw_cells(v, g, &found[i], cells, s);
    }
    // This carries over to the next line's x = 0 masking.
    v->prev_dot_overflow = (uint8_t)out_of_pixels;
}
