// Plane B drawn by the program, 1088 pixels wide, once per emulated frame:
// the Mega Drive background plane under the console's 320 columns and 384
// columns beyond each side, so that a wide picture can show the game's own
// sky there. The whole plane is drawn with the frame's first scroll values
// (first line's horizontal scroll, first column's vertical scroll) and
// without priorities, plane A, the window or sprites; where the game scrolls
// plane B per line or per column the upload finds the difference and does
// not use it.
//
// One plane row is decoded cell by cell (a cell row is two VRAM words, eight
// 4-bit pixels, leftmost in the top nibble) into a row of the plane's own
// width, which is then laid into the wide row with the plane's wrap: a plane
// 256 pixels wide is decoded once a row and repeated four and a quarter times.
//
// Decoding is most of the cost and a game's sky rarely changes, while it
// scrolls: decoded plane rows are kept between frames and a row is decoded
// again only when something it was made from has changed. A decoded row
// depends on the plane's name table address, its size, the 64 colours, the
// backdrop colour, the name table entries of its cell row and, for each
// entry, the 32-byte tile it names. The VRAM is compared with a copy taken
// at the last check in 32-byte blocks: a cell row whose entries or tiles lie
// in a changed block is decoded again; any change of the other inputs
// decodes everything. Scrolls only choose which decoded rows and columns are
// laid out, so every frame's wide rows are exactly those of a full redraw.
#include "picture/layers.h"

#include <cstring>

static constexpr int PLANE_MAX_PIXELS = 1024;
static constexpr uint32_t SCROLL_MASK = 0x3FF;
static constexpr uint32_t NAME_TABLE_UNIT = 0x2000;     // register 4 bits 0-2
static constexpr uint32_t HSCROLL_TABLE_UNIT = 0x400;   // register 13 bits 0-5
static constexpr uint32_t VRAM_MASK = 0xFFFF;
static constexpr uint16_t ENTRY_VFLIP = 0x1000;
static constexpr uint16_t ENTRY_HFLIP = 0x0800;
static constexpr uint16_t ENTRY_TILE = 0x07FF;
static constexpr uint32_t TILE_BYTES = 32;
static constexpr int CELL = 8;
static constexpr int VSRAM_PLANE_B_WORD = 1;
static constexpr uint32_t VRAM_BLOCK = 32;              // one tile; the unit of the change check
static constexpr uint32_t VRAM_BLOCKS = CORE_VRAM_SIZE / VRAM_BLOCK;

// 256, 512 or 1024 pixels for size codes 0, 1 and 3; anything else 256.
static int plane_extent(int code)
{
    return code == 1 ? 512 : code == 3 ? 1024 : 256;
}

static uint32_t vram_word(const uint8_t *vram, uint32_t address)
{
    address &= VRAM_MASK & ~1u;
    return (uint32_t)vram[address] << 8 | vram[address + 1];
}

int layers_plane_b_scroll(void)
{
    const uint8_t *vram = core_vram();
    uint32_t table = (uint32_t)(core_vdp_regs()[CORE_VDP_HSCROLL] & 0x3F) * HSCROLL_TABLE_UNIT;
    return (int)(vram_word(vram, table + 2) & SCROLL_MASK);
}

struct plane_setup_t {
    const uint8_t *vram;
    const uint16_t *colours;    // the 64 CRAM entries as RGB565
    uint32_t table;
    int width, cells;
    uint16_t backdrop;          // colour of pixel value 0
};

// Plane line y into row[0 .. width - 1], plane column 0 first.
static void decode_plane_row(const plane_setup_t &p, uint32_t y, uint16_t *row)
{
    uint32_t entries = p.table + 2 * (y / CELL) * (uint32_t)p.cells;
    uint32_t line_in_cell = y % CELL;
    for (int c = 0; c < p.cells; c++) {
        uint32_t entry = vram_word(p.vram, entries + 2 * (uint32_t)c);
        uint32_t line = (entry & ENTRY_VFLIP) ? CELL - 1 - line_in_cell : line_in_cell;
        uint32_t at = ((entry & ENTRY_TILE) * TILE_BYTES + line * 4) & VRAM_MASK;
        uint32_t bits = vram_word(p.vram, at) << 16 | vram_word(p.vram, at + 2);
        const uint16_t *palette_line = p.colours + (entry >> 13 & 3) * 16;
        uint16_t *out = row + c * CELL;
        for (int k = 0; k < CELL; k++) {
            int column = (entry & ENTRY_HFLIP) ? CELL - 1 - k : k;
            uint32_t pixel = bits >> (28 - 4 * column) & 0xF;
            out[k] = pixel ? palette_line[pixel] : p.backdrop;
        }
    }
}

// Decoded plane rows and what they were decoded from.
struct plane_cache_t {
    int valid;                                      // the fields below describe rows[]
    uint32_t table;
    int width, height;
    uint16_t backdrop;
    uint16_t colours[CORE_CRAM_WORDS];
    uint8_t vram[CORE_VRAM_SIZE];                   // VRAM at the last check
    uint8_t row_ok[PLANE_MAX_PIXELS];               // plane line y holds its decoded row
    uint16_t rows[PLANE_MAX_PIXELS][PLANE_MAX_PIXELS];
};
static plane_cache_t cache;

void layers_plane_b_forget(void)
{
    cache.valid = 0;
}

static int same_set_up(const plane_setup_t &p, int height)
{
    return cache.valid && cache.table == p.table && cache.width == p.width && cache.height == height &&
           cache.backdrop == p.backdrop && memcmp(cache.colours, p.colours, sizeof cache.colours) == 0;
}

// 1 when a cell row's entries or the tiles they name lie in a changed block.
static int cell_row_changed(const plane_setup_t &p, int cell_row, const uint8_t *changed)
{
    uint32_t entries = p.table + 2 * (uint32_t)cell_row * (uint32_t)p.cells;
    for (int c = 0; c < p.cells; c++) {
        uint32_t at = (entries + 2 * (uint32_t)c) & VRAM_MASK & ~1u;
        if (changed[at / VRAM_BLOCK])
            return 1;
        uint32_t tile = (vram_word(p.vram, at) & ENTRY_TILE) * TILE_BYTES & VRAM_MASK;
        if (changed[tile / VRAM_BLOCK])
            return 1;
    }
    return 0;
}

// Forgets the decoded rows that what changed since the last check touches.
static void plane_cache_check(const plane_setup_t &p, int height)
{
    if (!same_set_up(p, height)) {
        cache.valid = 1;
        cache.table = p.table;
        cache.width = p.width;
        cache.height = height;
        cache.backdrop = p.backdrop;
        memcpy(cache.colours, p.colours, sizeof cache.colours);
        memcpy(cache.vram, p.vram, sizeof cache.vram);
        memset(cache.row_ok, 0, sizeof cache.row_ok);
        return;
    }
    if (memcmp(cache.vram, p.vram, sizeof cache.vram) == 0)
        return;
    static uint8_t changed[VRAM_BLOCKS];
    for (uint32_t b = 0; b < VRAM_BLOCKS; b++)
        changed[b] = memcmp(cache.vram + b * VRAM_BLOCK, p.vram + b * VRAM_BLOCK, VRAM_BLOCK) != 0;
    for (int k = 0; k < height / CELL; k++) {
        uint8_t *ok = cache.row_ok + k * CELL;
        if ((ok[0] | ok[1] | ok[2] | ok[3] | ok[4] | ok[5] | ok[6] | ok[7]) && cell_row_changed(p, k, changed))
            memset(ok, 0, CELL);
    }
    memcpy(cache.vram, p.vram, sizeof cache.vram);
}

void layers_draw_plane_b(void)
{
    const uint8_t *regs = core_vdp_regs();
    plane_setup_t p;
    p.vram = core_vram();
    p.colours = core_md_palette_rgb565();
    p.table = (uint32_t)(regs[CORE_VDP_PLANE_B] & 7) * NAME_TABLE_UNIT;
    p.width = plane_extent(regs[CORE_VDP_PLANE_SIZE] & 3);
    p.cells = p.width / CELL;
    p.backdrop = p.colours[regs[CORE_VDP_BACKDROP] & 0x3F];
    int height = plane_extent(regs[CORE_VDP_PLANE_SIZE] >> 4 & 3);
    uint32_t vscroll = core_vsram()[VSRAM_PLANE_B_WORD] & SCROLL_MASK;
    int hscroll = layers_plane_b_scroll();
    layers.plane_b_height = height;
    layers.plane_b_top = (int32_t)((0u - vscroll) & (uint32_t)(height - 1));
    layers.plane_b_hscroll = hscroll;
    // Plane column under wide pixel 0; each wide row walks the plane from it.
    uint32_t first_column = (uint32_t)(-PLANE_B_LEFT - hscroll) & (uint32_t)(p.width - 1);
    plane_cache_check(p, height);
    for (int r = 0; r < LAYER_ROWS; r++) {
        uint32_t y = (vscroll + (uint32_t)r - (uint32_t)core_visible_top) & (uint32_t)(height - 1);
        const uint16_t *plane_row = cache.rows[y];
        if (!cache.row_ok[y]) {
            decode_plane_row(p, y, cache.rows[y]);
            cache.row_ok[y] = 1;
        }
        uint16_t *out = layers.plane_b[r];
        uint32_t column = first_column;
        for (int x = 0; x < PLANE_B_WIDE;) {
            int n = p.width - (int)column;
            if (n > PLANE_B_WIDE - x)
                n = PLANE_B_WIDE - x;
            memcpy(out + x, plane_row + column, (size_t)n * sizeof *out);
            x += n;
            column = 0;
        }
    }
}
