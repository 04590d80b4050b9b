// Mega Drive layer renderer; see md_picture.h.
#include "console/stand_in/md_picture.h"
#include "core/core.h"
#include "console/stand_in/stand_in.h"
#include "console/stand_in/vdp.h"

#include <cstring>

static constexpr int LINE_PIXELS = 320;
static constexpr int SPRITE_LIMIT = 80;        // sprites in the table (40-cell mode)
static constexpr int SPRITES_PER_LINE = 20;
static constexpr int SPRITE_OFFSET = 128;      // sprite coordinates start 128 before the screen
static constexpr uint16_t ENTRY_PRIORITY = 0x8000;
static constexpr uint16_t ENTRY_VFLIP = 0x1000;
static constexpr uint16_t ENTRY_HFLIP = 0x0800;
static constexpr uint16_t ENTRY_TILE = 0x07FF;
// Scroll values keep 10 bits.
static constexpr uint32_t SCROLL_MASK = 0x3FF;

// One layer's pixel: CRAM index 1-63 (0 transparent) and its priority.
struct layer_pixel_t {
    uint8_t index;
    uint8_t high;
};

// Rebuilt for each line by draw_sprites and read by md_draw_line; an index of 0 means no sprite
// pixel there.
static layer_pixel_t sprite_line[LINE_PIXELS];

static uint32_t vram_word(uint32_t address)
{
    // The address is forced even and kept inside 64 KiB, and the word is read big-endian; 0xFFFF
    // reads bytes 0xFFFE and 0xFFFF.
    address &= 0xFFFE;
    return (uint32_t)machine.vram[address] << 8 | machine.vram[address + 1];
}

// Pixel (0-15) of a tile at a row and column, leftmost pixel in the top nibble.
static uint32_t tile_pixel(uint32_t tile, uint32_t row, uint32_t col)
{
    // A tile has 32 bytes, 4 per row, two pixels per byte. Tile 1, row 0, column 3 reads byte 33
    // and takes its low nibble.
    uint32_t byte = machine.vram[(tile * 32 + row * 4 + col / 2) & 0xFFFF];
    return (col & 1) ? byte & 0xF : byte >> 4;
}

static int plane_cells(int code)
{
    // Size code 1 gives 64 cells, 3 gives 128, and 0 and 2 both give 32.
    return code == 1 ? 64 : code == 3 ? 128 : 32;
}

struct plane_t {
    uint32_t table;
    int width_cells, width, height;
    uint32_t hscroll;
};

static layer_pixel_t plane_pixel(const plane_t *p, uint32_t vscroll, int line, int x)
{
    // Width and height are powers of two, so the mask wraps the plane. Subtracting hscroll shifts
    // the plane right: width 256, hscroll 10, x 0 gives column (0 - 10) & 255 = 246.
    uint32_t col = (uint32_t)(x - (int)p->hscroll) & (uint32_t)(p->width - 1);
    uint32_t row = (vscroll + (uint32_t)line) & (uint32_t)(p->height - 1);
    // Name table entries are 2 bytes each, stored row by row, with width_cells entries per row of
    // cells.
    uint32_t entry = vram_word(p->table + 2 * ((row / 8) * (uint32_t)p->width_cells + col / 8));
    uint32_t cx = col & 7, cy = row & 7;
    if (entry & ENTRY_HFLIP)
        cx = 7 - cx;
    if (entry & ENTRY_VFLIP)
        cy = 7 - cy;
    uint32_t pixel = tile_pixel(entry & ENTRY_TILE, cy, cx);
    layer_pixel_t out;
    // Bits 13-14 pick the 16-colour palette line. Pixel 0 stays transparent whatever the palette
    // line is.
    out.index = (uint8_t)(pixel ? (entry >> 13 & 3) * 16 + pixel : 0);
    out.high = (entry & ENTRY_PRIORITY) != 0;
    return out;
}

static uint32_t hscroll_offset(int line)
{
    // Returns a byte offset into the scroll table; each line takes 4 bytes (A's word, then B's).
    switch (machine.vdp_regs[VDP_REG_MODE3] & 3) {
    case 2: return (uint32_t)(line & ~7) * 4;   // per cell
    case 3: return (uint32_t)line * 4;          // per line
    case 1: return (uint32_t)(line & 7) * 4;    // the first eight lines repeat
    default: return 0;
    }
}

static void draw_sprite(uint32_t entry, int line, int *drawn)
{
    // A sprite entry is 8 bytes: y, then size (high byte) with link (low byte), then attributes,
    // then x.
    uint32_t y = vram_word(entry) & 0x3FF;
    uint32_t size = vram_word(entry + 2) >> 8;
    uint32_t attr = vram_word(entry + 4);
    int x0 = (int)(vram_word(entry + 6) & 0x1FF) - SPRITE_OFFSET;
    // Size bits 2-3 give the width in cells and bits 0-1 the height; size 0x5 makes a 16 x 16
    // sprite.
    int w = (int)((size >> 2 & 3) + 1) * 8, h = (int)((size & 3) + 1) * 8;
    int sy = line + SPRITE_OFFSET - (int)y;
    if (sy < 0 || sy >= h)
        return;
    // Only sprites covering the line are counted; the 21st and later ones are skipped.
    if (++*drawn > SPRITES_PER_LINE)
        return;
    if (attr & ENTRY_VFLIP)
        sy = h - 1 - sy;
    for (int px = 0; px < w; px++) {
        int sx = x0 + px;
        // A pixel already set by an earlier sprite is kept, while transparent pixels of earlier
        // sprites let later sprites show through.
        if (sx < 0 || sx >= LINE_PIXELS || sprite_line[sx].index)
            continue;
        int col = (attr & ENTRY_HFLIP) ? w - 1 - px : px;
        // Sprite tiles run down each column of cells first. For a 16 x 16 sprite, col 9 and sy 3
        // give base + 1 * 2 + 0.
        uint32_t tile = (attr & ENTRY_TILE) + (uint32_t)(col / 8) * (uint32_t)(h / 8) + (uint32_t)(sy / 8);
        uint32_t pixel = tile_pixel(tile, (uint32_t)sy & 7, (uint32_t)col & 7);
        if (pixel) {
            sprite_line[sx].index = (uint8_t)((attr >> 13 & 3) * 16 + pixel);
            sprite_line[sx].high = (attr & ENTRY_PRIORITY) != 0;
        }
    }
}

// Earlier sprites in the link order are in front of later ones.
static void draw_sprites(int line)
{
    memset(sprite_line, 0, sizeof sprite_line);
    // Register bits 1-6 shifted by 9 place the table on a 0x400 boundary.
    uint32_t base = (uint32_t)(machine.vdp_regs[VDP_REG_SPRITES] & 0x7E) << 9;
    uint32_t n = 0;
    int drawn = 0;
    for (int i = 0; i < SPRITE_LIMIT; i++) {
        uint32_t entry = base + n * 8;
        draw_sprite(entry, line, &drawn);
        // The 7-bit link picks the next entry. Link 0 or any value of 80 or more ends the chain,
        // and the loop limit caps a chain that cycles.
        n = vram_word(entry + 2) & 0x7F;
        if (n == 0 || n >= (uint32_t)SPRITE_LIMIT)
            break;
    }
}

static void setup_planes(plane_t *a, plane_t *b, int line)
{
    const uint8_t *r = machine.vdp_regs;
    // Register bits 0-1 give the width code and bits 4-5 the height code.
    int w = plane_cells(r[VDP_REG_PLANE_SIZE] & 3), h = plane_cells(r[VDP_REG_PLANE_SIZE] >> 4 & 3);
    uint32_t hs = ((uint32_t)(r[VDP_REG_HSCROLL] & 0x3F) << 10) + hscroll_offset(line);
    // Plane A's table is on a 0x2000 boundary from register bits 3-5; plane B's uses bits 0-2
    // shifted by 13.
    a->table = (uint32_t)(r[VDP_REG_PLANE_A] & 0x38) << 10;
    b->table = (uint32_t)(r[VDP_REG_PLANE_B] & 0x07) << 13;
    a->width_cells = b->width_cells = w;
    a->width = b->width = w * 8;
    a->height = b->height = h * 8;
    a->hscroll = vram_word(hs) & SCROLL_MASK;
    b->hscroll = vram_word(hs + 2) & SCROLL_MASK;
}

void md_draw_line(int line)
{
    int row = line + (MACHINE_SCREEN_ROWS - machine.visible_lines) / 2;
    if (row < 0 || row >= MACHINE_SCREEN_ROWS)
        return;
    uint8_t backdrop = machine.vdp_regs[VDP_REG_BACKDROP] & 0x3F;
    uint8_t *indexes = machine.md_line[row];
    uint8_t *is_backdrop = machine.md_backdrop[row];
    // The whole line, border included, starts as the backdrop index.
    memset(indexes, backdrop, MACHINE_LINE_BYTES);
    memset(is_backdrop, 1, LINE_PIXELS);
    if (machine.vdp_regs[VDP_REG_MODE2] & VDP_MODE2_DISPLAY) {
        plane_t a, b;
        setup_planes(&a, &b, line);
        draw_sprites(line);
        int two_cell = (machine.vdp_regs[VDP_REG_MODE3] & 4) != 0;
        for (int x = 0; x < LINE_PIXELS; x++) {
            // In two-cell mode each 16-pixel column has its own VSRAM pair: x 40 uses vsram[4] for
            // A and vsram[5] for B.
            int column = two_cell ? (x / 16) * 2 : 0;
            layer_pixel_t pa = plane_pixel(&a, machine.vsram[column] & SCROLL_MASK, line, x);
            layer_pixel_t pb = plane_pixel(&b, machine.vsram[column + 1] & SCROLL_MASK, line, x);
            // Front to back: high sprite, high A, high B, low sprite, low A, low B.
            const layer_pixel_t order[3] = { sprite_line[x], pa, pb };
            uint8_t index = 0;
            // Pass 1 takes high-priority pixels and pass 0 low ones. The search stops at the first
            // opaque pixel, since index 0 means transparent.
            for (int pass = 1; pass >= 0 && !index; pass--)
                for (int k = 0; k < 3 && !index; k++)
                    if (order[k].index && order[k].high == pass)
                        index = order[k].index;
            if (index) {
                indexes[MACHINE_LINE_BORDER + x] = index;
                is_backdrop[x] = 0;
            }
        }
    }
    uint16_t *out = &core_screen[row * CORE_SCREEN_WIDTH];
    for (int x = 0; x < LINE_PIXELS; x++)
        out[x] = machine.cram565[indexes[MACHINE_LINE_BORDER + x]];
}

void md_clear_picture(void)
{
    memset(core_screen, 0, sizeof core_screen);
    memset(machine.md_line, 0, sizeof machine.md_line);
    memset(machine.md_backdrop, 0, sizeof machine.md_backdrop);
}
