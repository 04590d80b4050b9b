// Reading displayed 32X lines and composing them over the Mega Drive
// picture; the formats are in x32_vdp_render.h.
#include "console/x32/x32_vdp_render.h"

// The line table is the first 256 words of the displayed buffer, and the line number wraps modulo
// 256.
static constexpr uint32_t LINE_TABLE_WORDS = 256;

// A pixel word of a line; nothing follows the buffer, so words past its end
// read as 0.
static uint16_t line_word(const x32_vdp_t *v, int fb, uint32_t word)
{
    return word < X32_FB_WORDS ? x32_vdp_fb_word(v, fb, word) : 0;
}

uint16_t x32_vdp_rgb565(uint16_t colour)
{
    // Priority becomes the low bit of green: 0x801F (priority, red 31) gives 0xF800 | 1 << 5 =
    // 0xF820.
    uint32_t r = colour & 0x1F, g = colour >> 5 & 0x1F, b = colour >> 10 & 0x1F;
    uint32_t priority = colour >> 15;
    return (uint16_t)(r << 11 | (g * 2 + priority) << 5 | b);
}

static void read_packed(const x32_vdp_t *v, int fb, uint32_t start, int shift, uint8_t *index)
{
    for (int x = 0; x < X32_LINE_PIXELS; x++) {
        // SFT adds one byte to every pixel's position; odd bytes are the low half of their word.
        uint32_t byte = (uint32_t)(x + shift);
        uint16_t word = line_word(v, fb, start + byte / 2);
        index[x] = (uint8_t)((byte & 1) ? word : word >> 8);
    }
}

static void read_run_length(const x32_vdp_t *v, int fb, uint32_t start, int shift, uint8_t *index)
{
    // Starting one pixel left of the screen drops the first pixel of the first run.
    int x = -shift;
    uint32_t word_at = start;
    while (x < X32_LINE_PIXELS) {
        if (word_at >= X32_FB_WORDS) {
            for (int p = x < 0 ? 0 : x; p < X32_LINE_PIXELS; p++)
                index[p] = 0;
            return;
        }
        uint16_t word = x32_vdp_fb_word(v, fb, word_at++);
        // A run covers its high byte + 1 pixels, so 0x3F05 covers 64.
        int end = x + (word >> 8) + 1;
        for (int p = x < 0 ? 0 : x; p < end && p < X32_LINE_PIXELS; p++)
            index[p] = (uint8_t)word;
        x = end;
    }
}

static void read_direct(const x32_vdp_t *v, int fb, uint32_t start, uint16_t *colour)
{
    for (int x = 0; x < X32_LINE_PIXELS; x++)
        colour[x] = line_word(v, fb, start + (uint32_t)x);
}

int x32_vdp_line(const x32_vdp_t *v, int line, uint16_t *colour, uint8_t *index)
{
    int mode = x32_vdp_mode(v);
    if (mode == X32_BLANK)
        return X32_BLANK;
    // Rendering reads `fs`, the displayed buffer, not the one the processors write.
    int fb = v->fs;
    uint16_t entry = x32_vdp_fb_word(v, fb, (uint32_t)line % LINE_TABLE_WORDS);
    int shift = (v->shift & 1) && (entry & 0xFF) != X32_LINE_NO_SHIFT;
    // PRI flips bit 15 of every pixel, direct colour included.
    uint16_t invert = (v->mode & X32_MODE_PRI) ? X32_COLOUR_PRIORITY : 0;
    if (mode == X32_DIRECT) {
        read_direct(v, fb, entry, colour);
    } else {
        uint8_t own[X32_LINE_PIXELS];
        // Uses scratch indices when the caller passes null.
        uint8_t *idx = index ? index : own;
        if (mode == X32_PACKED)
            read_packed(v, fb, entry, shift, idx);
        else
            read_run_length(v, fb, entry, shift, idx);
        for (int x = 0; x < X32_LINE_PIXELS; x++)
            colour[x] = v->palette[idx[x]];
    }
    for (int x = 0; x < X32_LINE_PIXELS; x++)
        colour[x] ^= invert;
    return mode;
}

void x32_vdp_compose(const x32_vdp_t *v, int first, int count, int row_offset,
                     uint16_t *screen, const uint8_t *backdrop)
{
    uint16_t colour[X32_LINE_PIXELS];
    for (int i = 0; i < count; i++) {
        int line = first + i, row = line + row_offset;
        if (row < 0 || row >= X32_SCREEN_ROWS)
            continue;
        // Mode is the same for every line of the call, so one blank line means none of the rest
        // draw either.
        if (x32_vdp_line(v, line, colour, nullptr) == X32_BLANK)
            return;
        uint16_t *out = screen + row * X32_LINE_PIXELS;
        const uint8_t *bd = backdrop ? backdrop + row * X32_LINE_PIXELS : nullptr;
        for (int x = 0; x < X32_LINE_PIXELS; x++)
            if ((colour[x] & X32_COLOUR_PRIORITY) || (bd && bd[x]))
                out[x] = x32_vdp_rgb565(colour[x]);
    }
}

void x32_catch_up_start(x32_catch_up_t *c)
{
    c->next_line = 0;
}

void x32_catch_up(x32_catch_up_t *c, int current, int *first, int *count)
{
    *first = c->next_line;
    *count = current + 1 - c->next_line;
    // The mark only moves forward; when `current` is behind it the count is zero or negative.
    if (current + 1 > c->next_line)
        c->next_line = current + 1;
}
