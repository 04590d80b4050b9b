// The demo's master SH2, a slice a line: the scene protocol with the 68000
// (DMA from the DREQ FIFO into the scene block), the polygons of the scene
// worked out with the game's arithmetic and left in SDRAM for the slave, the
// 2D HUD items drawn from the item table, the "finished" report and the
// frame-buffer flip. Its state is kept in its on-chip data array, so a saved
// state carries it.
//
// Polygon list for the slave (SDRAM 0x26020000, big-endian words):
//   +0 count, +2 first line, +4 last line, +6 0, then per polygon 20 bytes:
//   colour, corners, x[4], y[4] (the polygon record's SH2-rounded corners).
// The game's own drawing needs only these; polygons only the exact facing
// test passes are not the game's and are left out.
//
// HUD items are drawn through the frame buffer's overwrite image, each after
// reading its record from the item table, so that the accesses the SH2 access
// hook reports tell which item each pixel belongs to.
#include "demo/program.h"
#include "demo/cart_layout.h"
#include "console/stand_in/bus_sh2.h"
#include "console/stand_in/dreq.h"
#include "hle/builder.h"
#include "hle/options.h"
#include "hle/scene_block.h"

#include <cstring>

static constexpr int MASTER = 0;
static constexpr uint32_t STATE_PHASE = DEMO_MASTER_STATE, STATE_SEQUENCE = DEMO_MASTER_STATE + 2;
static constexpr uint32_t STATE_COMMAND = DEMO_MASTER_STATE + 4;
enum : uint32_t { IDLE = 0, RECEIVING = 1, FILLING = 2 };
static constexpr uint32_t CHCR_FIFO_TO_MEMORY = 0x4405;   // destination increments, words, enabled
static constexpr uint32_t FB_CONTROL = DEMO_SH2_VDP + 0xA;
static constexpr uint32_t LIST_HEADER_BYTES = 8;
static constexpr uint32_t LIST_LIMIT = (DEMO_POLYGON_LIST_END - DEMO_POLYGON_LIST - LIST_HEADER_BYTES) / DEMO_POLYGON_BYTES;
static constexpr uint32_t FB_PIXELS = DEMO_LINE_TABLE_WORD * 2;   // byte offset of line 0's pixels
static constexpr uint32_t FB_LINE_BYTES = DEMO_LINE_WORDS * 2;
static constexpr uint32_t PC_DMA = DEMO_MASTER_PC + 0x20, PC_GEOMETRY = DEMO_MASTER_PC + 0x40;
static constexpr uint32_t PC_HUD = DEMO_MASTER_PC + 0x80;

static uint32_t comm(uint32_t offset) { return DEMO_SH2_SYS + offset; }

static void arm_dma(uint32_t sequence)
{
    sh2_write32(MASTER, PC_DMA, SH2_SAR0, SH2_CACHE_THROUGH | SH2_FIFO_ADDRESS);
    sh2_write32(MASTER, PC_DMA, SH2_DAR0, DEMO_SCENE_BLOCK);
    sh2_write32(MASTER, PC_DMA, SH2_TCR0, DEMO_SCENE_WORDS);
    sh2_write32(MASTER, PC_DMA, SH2_DMAOR, SH2_DMAOR_DME);
    sh2_write32(MASTER, PC_DMA, SH2_CHCR0, CHCR_FIFO_TO_MEMORY);
    sh2_write16(MASTER, PC_DMA, comm(DEMO_COMM_STATUS), 0);
    sh2_write16(MASTER, PC_DMA, comm(DEMO_COMM_READY), sequence);
}

// --- geometry ------------------------------------------------------------------

static hle_picture_t picture;
static uint8_t saved_scene[HLE_SCENE_BLOCK_BYTES];
static double saved_exact[HLE_SCENE_BLOCK_WORDS];
static uint8_t block[HLE_SCENE_BLOCK_BYTES];

static void list_word(uint32_t at, int32_t value) { sh2_poke16(MASTER, at, (uint32_t)value & 0xFFFF); }

// The polygons as the game's SH2 code makes them: the scene builder's
// reproduction of that arithmetic with every extension off (the game has
// none), on the block the DMA brought. The builder's working copy of the
// block is the front end's too, so it is put back as it was.
static void geometry(uint32_t command)
{
    for (uint32_t i = 0; i < HLE_SCENE_BLOCK_WORDS; i++) {
        uint32_t w = sh2_peek16(MASTER, DEMO_SCENE_BLOCK + 2 * i);
        block[2 * i] = (uint8_t)(w >> 8);
        block[2 * i + 1] = (uint8_t)w;
    }
    hle_options_t options = hle_options;
    memcpy(saved_scene, hle_scene, sizeof saved_scene);
    memcpy(saved_exact, hle_exact_word, sizeof saved_exact);
    hle_options = hle_options_t{ 0, HLE_FAR_VIEW_LIMIT_DEFAULT, HLE_FAR_VIEW_TILES_DEFAULT, HLE_SIDE_REACH_MIN,
                                 0, 0, options.settings_version };
    hle_scene_load(block);
    int built = hle_build((int)command, &picture);
    hle_options = options;
    memcpy(hle_scene, saved_scene, sizeof saved_scene);
    memcpy(hle_exact_word, saved_exact, sizeof saved_exact);

    uint32_t count = 0;
    for (int32_t i = 0; built && i < picture.polygon_count && count < LIST_LIMIT; i++) {
        const hle_polygon_t &p = picture.polygons[i];
        if (p.drawn_with == HLE_DRAWN_EXACT_ONLY)
            continue;
        uint32_t at = DEMO_POLYGON_LIST + LIST_HEADER_BYTES + DEMO_POLYGON_BYTES * count++;
        list_word(at, p.colour);
        list_word(at + 2, p.corners);
        for (int k = 0; k < 4; k++) {
            list_word(at + 4 + 2 * (uint32_t)k, p.x[k]);
            list_word(at + 12 + 2 * (uint32_t)k, p.y[k]);
        }
    }
    list_word(DEMO_POLYGON_LIST, (int32_t)count);
    list_word(DEMO_POLYGON_LIST + 2, picture.first_line);
    list_word(DEMO_POLYGON_LIST + 4, picture.last_line);
}

// --- HUD items -------------------------------------------------------------------

static constexpr int GLYPH_W = 3, GLYPH_H = 5, GLYPH_STEP = 4;

static void dot(int x, int line, int scale, uint32_t colour)
{
    for (int dy = 0; dy < scale; dy++)
        for (int dx = 0; dx < scale; dx++) {
            int px = x + dx, py = line + dy;
            if (px < 0 || px >= 320 || py < 0 || py >= DEMO_LINES)
                continue;
            uint32_t offset = FB_PIXELS + FB_LINE_BYTES * (uint32_t)py + (uint32_t)px;
            sh2_write8(MASTER, PC_HUD, DEMO_FB_OVERWRITE + offset, colour);
        }
}

static uint32_t glyph(char ch)
{
    const char *at = strchr(DEMO_FONT_CHARS, ch);
    if (!ch || !at)
        return 0;
    return sh2_read16(MASTER, PC_HUD, demo_sh2_address(DEMO_FONT) + 2 * (uint32_t)(at - DEMO_FONT_CHARS));
}

static void draw_text(int x, int y, int scale, uint32_t colour, const char *text)
{
    for (int i = 0; text[i]; i++) {
        uint32_t bits = glyph(text[i]);
        for (int pass = 0; pass < 2; pass++)
            for (int r = 0; r < GLYPH_H; r++)
                for (int k = 0; k < GLYPH_W; k++)
                    if (bits >> (14 - (r * GLYPH_W + k)) & 1) {
                        int px = x + (i * GLYPH_STEP + k) * scale, py = y + r * scale;
                        if (pass == 0)
                            dot(px + 1, py + 1, scale, DEMO_C_SHADOW);
                        else
                            dot(px, py, scale, colour);
                    }
    }
}

static void draw_items(void)
{
    for (int k = 0; k < DEMO_ITEMS; k++) {
        uint32_t at = DEMO_ITEM_TABLE + DEMO_ITEM_BYTES * (uint32_t)k;
        uint32_t head = sh2_read32(MASTER, PC_HUD, at);
        if (head >> 24 == 0)
            break;
        uint32_t place = sh2_read16(MASTER, PC_HUD, at + 4);
        char text[DEMO_ITEM_CHARS + 1];
        for (uint32_t i = 0; i < (uint32_t)DEMO_ITEM_CHARS; i += 2) {
            uint32_t w = sh2_read16(MASTER, PC_HUD, at + 6 + i);
            text[i] = (char)(w >> 8);
            text[i + 1] = (char)w;
        }
        text[DEMO_ITEM_CHARS] = 0;
        int scale = (int)(place & 0xFF);
        draw_text((int16_t)(head & 0xFFFF), (int)(place >> 8), scale > 0 && scale < 8 ? scale : 1,
                  head >> 16 & 0xFF, text);
    }
}

// --- the slice ---------------------------------------------------------------------

void demo_master_slice(int)
{
    sh2_fetch(MASTER, DEMO_MASTER_PC);
    uint32_t phase = sh2_read16(MASTER, DEMO_MASTER_PC, STATE_PHASE);
    uint32_t sequence = sh2_read16(MASTER, DEMO_MASTER_PC, STATE_SEQUENCE);
    // A new scene announced starts over whatever was under way, so that a
    // transfer or a fill that never ended (the 68000 restarted) cannot hold
    // the race up.
    uint32_t asked = sh2_read16(MASTER, DEMO_MASTER_PC, comm(DEMO_COMM_SEQUENCE));
    if (asked != sequence) {
        arm_dma(asked);
        sh2_write16(MASTER, DEMO_MASTER_PC, STATE_SEQUENCE, asked);
        sh2_write16(MASTER, DEMO_MASTER_PC, STATE_PHASE, RECEIVING);
    } else if (phase == RECEIVING) {
        if (!(sh2_read32(MASTER, PC_DMA, SH2_CHCR0) & SH2_CHCR_TE))
            return;
        sh2_write32(MASTER, PC_DMA, SH2_CHCR0, 0);
        uint32_t command = sh2_read16(MASTER, PC_GEOMETRY, comm(DEMO_COMM_COMMAND)) & 0xFF;
        sh2_write16(MASTER, PC_GEOMETRY, STATE_COMMAND, command);
        geometry(command);
        sh2_write16(MASTER, PC_GEOMETRY, comm(DEMO_COMM_FILL), sequence);
        sh2_write16(MASTER, DEMO_MASTER_PC, STATE_PHASE, FILLING);
    } else if (phase == FILLING) {
        if (sh2_read16(MASTER, PC_HUD, comm(DEMO_COMM_FILLED)) != sequence)
            return;
        draw_items();
        sh2_write16(MASTER, PC_HUD, comm(DEMO_COMM_STATUS), 1);
        uint32_t control = sh2_read16(MASTER, PC_HUD, FB_CONTROL);
        sh2_write16(MASTER, PC_HUD, FB_CONTROL, (control & 1) ^ 1);
        sh2_write16(MASTER, DEMO_MASTER_PC, STATE_PHASE, IDLE);
    }
}
