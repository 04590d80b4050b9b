// The tests' picture model; see picture_model.h.
#include "console_vdp/picture_model.h"

namespace {

// One layer's pixel: opaque when its colour is non-zero, high from the priority bit, index the
// CRAM entry (palette line times 16 plus colour).
struct layer_t {
    int opaque;
    int high;
    int index;
};

uint16_t word_at(const vdp_t *v, uint32_t a)
{
    // Words are big-endian at even addresses; the mask keeps both bytes within 0-0xFFFF.
    a &= 0xFFFE;
    return (uint16_t)(v->vram[a] << 8 | v->vram[a + 1]);
}

// Pixel (col, row) of the 8 x 8 tile a name-table word names, with its flips.
layer_t cell_pixel(const vdp_t *v, uint16_t entry, int col, int row)
{
    if (entry & 0x0800)
        col = 7 - col;
    if (entry & 0x1000)
        row = 7 - row;
    // Tiles are 32 bytes, 4 per row, two pixels a byte with the left one in the high nibble: tile
    // 2, row 3, col 5 reads byte 64 + 12 + 2 = 78, low nibble.
    uint8_t byte = v->vram[((entry & 0x7FF) * 32 + row * 4 + col / 2) & 0xFFFF];
    int colour = (col & 1) ? byte & 15 : byte >> 4;
    return { colour != 0, (entry & 0x8000) != 0, ((entry >> 13) & 3) * 16 + colour };
}

int cells_for(int code)
{
    return code == 1 ? 64 : code == 3 ? 128 : 32;
}

layer_t plane_pixel(const vdp_t *v, int which, int x, int line)
{
    const uint8_t *r = v->regs;
    int w = cells_for(r[16] & 3), h = cells_for(r[16] >> 4 & 3);
    if (w * h > 4096)
        h = 4096 / w;
    uint32_t hbase = (uint32_t)(r[13] & 0x3F) * 0x400;
    int mode = r[11] & 3;
    // Scroll entries are 4 bytes (A then B): mode 0 uses entry 0 throughout, 1 the first eight, 2
    // one per 8-line strip, 3 one per line.
    int entry_line = mode == 0 ? 0 : mode == 1 ? (line % 8) : mode == 2 ? line / 8 * 8 : line;
    int hs = word_at(v, hbase + (uint32_t)entry_line * 4 + (uint32_t)which * 2) & 0x3FF;
    // The two-cell columns move with the plane: the one holding x starts at
    // a pixel congruent to the scroll modulo 16; the cut one at the left
    // edge uses column 0's value.
    int fine = hs % 16;
    // With hs = 21, fine is 5: x below 21 gives column 0, x 21 to 36 column 1.
    int column = x < fine ? 0 : (x - fine) / 16;
    int vs = (r[11] & 4) ? v->vsram[2 * column + which] : v->vsram[which];
    // The double modulo wraps negative positions: x 0 with hs 10 on a 64-cell plane gives 502.
    int px = ((x - hs) % (w * 8) + w * 8) % (w * 8);
    int py = (line + (vs & 0x3FF)) % (h * 8);
    uint32_t table = which == 0 ? (uint32_t)(r[2] >> 3 & 7) * 0x2000 : (uint32_t)(r[4] & 7) * 0x2000;
    uint16_t entry = word_at(v, table + (uint32_t)((py / 8) * w + px / 8) * 2);
    return cell_pixel(v, entry, px % 8, py % 8);
}

int in_window(const vdp_t *v, int x, int line, int width)
{
    int vpos = (v->regs[18] & 31) * 8, hpos = (v->regs[17] & 31) * 16;
    // Lines inside the vertical band show the window across the whole width; bit 7 picks the band
    // from vpos down or above it.
    if ((v->regs[18] & 0x80) ? line >= vpos : line < vpos)
        return 1;
    if (hpos > width)
        hpos = width;
    return (v->regs[17] & 0x80) ? x >= hpos : x < hpos;
}

layer_t window_pixel(const vdp_t *v, int x, int line, int h40)
{
    uint32_t base = (uint32_t)(v->regs[3] & (h40 ? 0x3C : 0x3E)) * 0x400;
    int cells = h40 ? 64 : 32;
    uint16_t entry = word_at(v, base + (uint32_t)((line / 8) * cells + x / 8) * 2);
    return cell_pixel(v, entry, x % 8, line % 8);
}

struct sprite_t {
    uint32_t entry;
    int x, y, w, h;   // screen position and size in pixels
    int cells;        // cells drawn from the left
    int masked;
};

// The sprites a line shows, in front-to-back order, with their cut widths.
int line_sprites(const vdp_t *v, int line, model_state_t *st, sprite_t *out, int h40)
{
    uint32_t sat = (uint32_t)(v->regs[5] & (h40 ? 0x7E : 0x7F)) * 0x200;
    int table = h40 ? 80 : 64, limit = h40 ? 20 : 16, budget = h40 ? 40 : 32;
    int n = 0, i = 0;
    // The walk follows links from entry 0 and stops at link 0, a link past the table, or after as
    // many steps as the table has entries.
    for (int walked = 0; walked < table; walked++) {
        uint32_t e = sat + (uint32_t)i * 8;
        int y = (word_at(v, e) & 0x1FF) - 128;
        int size = v->vram[e + 2], link = v->vram[e + 3] & 0x7F;
        int h = ((size & 3) + 1) * 8;
        if (line >= y && line < y + h) {
            // The sprite one past the limit sets overflow and ends the walk, so it is not drawn.
            if (n == limit) {
                st->overflow = 1;
                break;
            }
            out[n++] = { e, (word_at(v, e + 6) & 0x1FF) - 128, y, ((size >> 2 & 3) + 1) * 8, h, 0, 0 };
        }
        if (link == 0 || link >= table)
            break;
        i = link;
    }
    int used = 0, some_x = 0, masking = 0, ran_out = 0;
    for (int k = 0; k < n; k++) {
        // A sprite at raw x 0 masks itself and every later sprite when an earlier one on the line
        // had another x, or the line before ran out of pixels.
        if (out[k].x == -128 && (some_x || st->prev_out_of_pixels))
            masking = 1;
        if (out[k].x != -128)
            some_x = 1;
        int want = out[k].w / 8;
        // With 40 cells and 38 used, a 4-cell sprite gets 2; filling the budget exactly with
        // sprites left also runs out, and later ones get none.
        int get = used + want <= budget ? want : budget - used;
        if (used + want > budget || (used + want == budget && k + 1 < n))
            ran_out = 1;
        used += get;
        out[k].cells = get;
        out[k].masked = masking;
        if (ran_out) {
            for (int j = k + 1; j < n; j++)
                out[j].cells = 0;
            break;
        }
    }
    // Carried to the next call, so lines must be modelled in order with the same state.
    st->prev_out_of_pixels = ran_out;
    return n;
}

layer_t sprite_pixel(const vdp_t *v, const sprite_t *list, int n, int x, int line)
{
    for (int k = 0; k < n; k++) {
        const sprite_t *s = &list[k];
        if (s->masked || x < s->x || x >= s->x + s->cells * 8)
            continue;
        uint16_t attr = word_at(v, s->entry + 4);
        int sx = x - s->x, sy = line - s->y;
        if (attr & 0x0800)
            sx = s->w - 1 - sx;
        if (attr & 0x1000)
            sy = s->h - 1 - sy;
        // Sprite tiles run down columns first: in a 2 x 3 cell sprite, sx 9, sy 17 picks tile attr
        // + 3 + 2.
        uint16_t tile = (uint16_t)((attr & 0x7FF) + (sx / 8) * (s->h / 8) + sy / 8);
        layer_t p = cell_pixel(v, (uint16_t)((attr & 0xE000) | (tile & 0x7FF)), sx % 8, sy % 8);
        if (p.opaque)
            return p;
    }
    return { 0, 0, 0 };
}

// Front to back: high sprite, high A, high B, low sprite, low A, low B.
// Returns 0 backdrop, 1 sprite, 2 A, 3 B.
int winner(const layer_t *s, const layer_t &a, const layer_t &b)
{
    if (s && s->opaque && s->high) return 1;
    if (a.opaque && a.high) return 2;
    if (b.opaque && b.high) return 3;
    if (s && s->opaque) return 1;
    if (a.opaque) return 2;
    if (b.opaque) return 3;
    return 0;
}

} // namespace

int model_width(const vdp_t *v)
{
    return (v->regs[12] & 1) ? 320 : 256;
}

void model_line(const vdp_t *v, int line, model_state_t *st, uint8_t *out)
{
    int h40 = v->regs[12] & 1, width = model_width(v);
    int backdrop = v->regs[7] & 63;
    // With display off (reg 1 bit 6 clear) the line is all backdrop and the sprite walk, with its
    // carried state, is skipped.
    if (!(v->regs[1] & 0x40)) {
        for (int x = 0; x < width; x++)
            out[x] = (uint8_t)backdrop;
        return;
    }
    sprite_t list[20];
    int n = line_sprites(v, line, st, list, h40);
    int shadow_mode = (v->regs[12] & 8) != 0;
    for (int x = 0; x < width; x++) {
        layer_t a = in_window(v, x, line, width) ? window_pixel(v, x, line, h40) : plane_pixel(v, 0, x, line);
        layer_t b = plane_pixel(v, 1, x, line);
        layer_t s = sprite_pixel(v, list, n, x, line);
        int w = winner(&s, a, b);
        const int index[4] = { backdrop, s.index, a.index, b.index };
        int pixel = index[w], light = 0;   // 0 normal, 1 shadow, 2 highlight
        if (shadow_mode) {
            int dark = !a.high && !b.high;
            // Palette-3 colours 14 and 15 take the pixel of the planes beneath: 63 shadows it, 62
            // highlights it unless both planes are low.
            if (w == 1 && (s.index == 62 || s.index == 63)) {
                pixel = index[winner(nullptr, a, b)];
                light = s.index == 63 ? 1 : dark ? 0 : 2;
            } else if (w == 1 && s.high) {
                light = 0;
            } else {
                // Other pixels are shadowed when neither plane is high, except under a high
                // sprite.
                light = dark ? 1 : 0;
            }
        }
        out[x] = (uint8_t)(pixel | (light == 1 ? 0x40 : light == 2 ? 0x80 : 0));
    }
    // Reg 0 bit 5 paints the leftmost 8 pixels with the backdrop.
    if (v->regs[0] & 0x20)
        for (int x = 0; x < 8; x++)
            out[x] = (uint8_t)backdrop;
}
