// Layer capture through the machine's 32X layer hook; see layers.h.
#include "picture/layers.h"

#include "core/hooks.h"
#include "picture/hud.h"
#include "renderer/picture_facts.h"

#include <cstdio>
#include <cstring>

layers_t layers;
uint8_t row_captured[LAYER_ROWS];
int32_t layers_read_past_buffer_end;
int32_t layers_past_end_lines;

enum : int { MODE_BLANK = 0, MODE_PACKED = 1, MODE_DIRECT = 2, MODE_RUN_LENGTH = 3 };

static constexpr uint32_t FB_WORDS = CORE_FRAME_BUFFER_SIZE / 2;   // 0x10000
static constexpr uint32_t LINE_TABLE_WORDS = 256;
static constexpr uint32_t NO_SHIFT_LOW_BYTE = 0xFF;   // a line-table word ending so is never shifted
static constexpr int PACKED_WORDS = LAYER_COLUMNS / 2;
static constexpr uint8_t INDEX_MASK_MD = 0x3F;

void layers_init(void)
{
    zelk_32x_layer_hook = on_32x_layer;
}

// A frame-buffer word at a word address of a line, as the layer is read:
// inside the buffer straight from it; past its end index 0 in play, and in
// check mode whatever the machine's renderer reads there.
static uint32_t layer_word(int fb, const uint8_t *bytes, uint32_t word)
{
    if (word < FB_WORDS)
        return (uint32_t)bytes[word * 2] << 8 | bytes[word * 2 + 1];
    return layers_read_past_buffer_end ? core_32x_layer_word(fb, word) & 0xFFFF : 0;
}

// Run-length line: (high byte + 1) pixels of index (low byte) per word; the
// shift drops the line's first pixel.
static void read_run_length(int fb, const uint8_t *bytes, uint32_t start, int shift, uint8_t *out)
{
    int x = -shift;
    uint32_t word = start;
    int counted = 0;
    while (x < LAYER_COLUMNS) {
        if (word >= FB_WORDS) {
            if (!counted++)
                layers_past_end_lines++;
            if (!layers_read_past_buffer_end) {
                memset(out + (x < 0 ? 0 : x), 0, (size_t)(LAYER_COLUMNS - (x < 0 ? 0 : x)));
                return;
            }
        }
        uint32_t w = layer_word(fb, bytes, word++);
        int run = (int)(w >> 8) + 1;
        uint8_t index = (uint8_t)w;
        int end = x + run > LAYER_COLUMNS ? LAYER_COLUMNS : x + run;
        for (int i = x < 0 ? 0 : x; i < end; i++)
            out[i] = index;
        x += run;
    }
}

// Packed-pixel line: two pixels a word, high byte first; with the shift pixel
// 2k is the low byte of word k and 2k + 1 the high byte of word k + 1. Words
// past the buffer's end are index 0.
static void read_packed(const uint8_t *bytes, uint32_t start, int shift, uint8_t *out)
{
    for (int x = 0; x < LAYER_COLUMNS; x++) {
        uint32_t byte_pos = (uint32_t)(x + shift);
        uint32_t word = start + byte_pos / 2;
        uint32_t w = word < FB_WORDS ? (uint32_t)bytes[word * 2] << 8 | bytes[word * 2 + 1] : 0;
        out[x] = (uint8_t)((byte_pos & 1) ? w : w >> 8);
    }
}

static void capture_hud_answers(int fb, int line, int r)
{
    layers.hud_types = hud_drawn_types(fb);
    hud_line_answers(fb, line, layers.keep_32x[r], layers.hud_item_id[r]);
}

static void capture_palette(int r, uint16_t mode_reg)
{
    const uint16_t *palette = core_32x_palette();
    uint16_t flip = (mode_reg & CORE_32X_PRIORITY_INVERT) ? 0x8000 : 0;
    for (int i = 0; i < X32_COLOURS; i++)
        layers.x32_colours[r][i] = palette[i] ^ flip;
}

// The 32X layer of one line into row r; 0 when the row ends up without it.
static int capture_32x_line(int line, int r)
{
    const uint16_t *regs = core_32x_vdp_regs();
    uint16_t mode_reg = regs[CORE_32X_VDP_BITMAP_MODE];
    int mode = mode_reg & CORE_32X_MODE_MASK;
    if (mode == MODE_DIRECT) {
        static int warned_direct_colour = 0;
        if (!warned_direct_colour) {
            warned_direct_colour = 1;
            fputs("layers: 32X direct colour mode is not supported\n", stderr);
        }
        return 0;
    }
    if (mode == MODE_BLANK)
        return 0;
    int fb = regs[CORE_32X_VDP_FB_CONTROL] & CORE_32X_FB_SELECT;
    const uint8_t *bytes = core_32x_frame_buffer(fb);
    uint32_t entry = (uint32_t)line % LINE_TABLE_WORDS;
    uint32_t start = (uint32_t)bytes[entry * 2] << 8 | bytes[entry * 2 + 1];
    int shift = (regs[CORE_32X_VDP_SCREEN_SHIFT] & CORE_32X_SCREEN_SHIFT_BIT) &&
                (start & 0xFF) != NO_SHIFT_LOW_BYTE;
    if (mode == MODE_RUN_LENGTH) {
        read_run_length(fb, bytes, start, shift, layers.x32_index[r]);
        // The HUD detection does not follow run-length lines: keep them whole.
        memset(layers.keep_32x[r], 1, LAYER_COLUMNS);
        memset(layers.hud_item_id[r], 0, LAYER_COLUMNS);
    } else {
        read_packed(bytes, start, shift, layers.x32_index[r]);
        capture_hud_answers(fb, line, r);
    }
    capture_palette(r, mode_reg);
    return 1;
}

void on_32x_layer(int32_t first_line, int32_t count, int32_t row_offset, int32_t shown)
{
    uint8_t backdrop = core_vdp_regs()[CORE_VDP_BACKDROP] & INDEX_MASK_MD;
    for (int32_t i = 0; i < count; i++) {
        int32_t line = first_line + i;
        int32_t r = line + row_offset;
        if (r < 0 || r >= LAYER_ROWS)
            continue;
        memcpy(layers.md_rgb[r], &core_screen[r * CORE_SCREEN_WIDTH], sizeof layers.md_rgb[r]);
        const uint8_t *md = core_md_line(r) + CORE_MD_LINE_BORDER;
        for (int x = 0; x < LAYER_COLUMNS; x++)
            layers.md_index[r][x] = md[x] & INDEX_MASK_MD;
        layers.backdrop[r] = backdrop;
        row_captured[r] = 1;
        layers.has_32x[r] = shown ? (uint8_t)capture_32x_line(line, r) : 0;
    }
}

void layers_frame_start(void)
{
    memset(row_captured, 0, sizeof row_captured);
    layers_draw_plane_b();
    plane_b_hscroll_now = layers.plane_b_hscroll;
}

void layers_frame_end(void)
{
    for (int r = 0; r < LAYER_ROWS; r++) {
        if (row_captured[r])
            continue;
        memcpy(layers.md_rgb[r], &core_screen[r * CORE_SCREEN_WIDTH], sizeof layers.md_rgb[r]);
        layers.has_32x[r] = 0;
    }
}
