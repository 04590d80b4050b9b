// Composition of the 32X layer over the drawn Mega Drive lines, in the three
// bitmap modes, with the layer hook fired before each batch (x32_picture.h).
#include "console/stand_in/x32_picture.h"
#include "core/core.h"
#include "core/hooks.h"
#include "console/stand_in/stand_in.h"
#include "console/stand_in/x32_memory.h"

static constexpr int LINE_PIXELS = 320;
static constexpr uint32_t FB_WORDS = MACHINE_FRAME_BUFFER_SIZE / 2;
static constexpr uint32_t LINE_TABLE_SKIP_SHIFT = 0xFF;   // low byte of a line-table word that cancels the shift
static constexpr uint16_t ADAPTER_ENABLED = 0x0001;       // 68000 side 0xA15100 bit 0

enum : int { MODE_BLANK = 0, MODE_PACKED = 1, MODE_DIRECT = 2, MODE_RUN_LENGTH = 3 };

// One line of the 32X layer: colour word (effective priority in bit 15) per pixel.
static uint16_t line_colours[LINE_PIXELS];

void x32_frame_start(void) { machine.x32_next_line = 0; }

uint16_t x32_rgb565(uint16_t colour)
{
    uint32_t r = colour & 0x1F, g = colour >> 5 & 0x1F, b = colour >> 10 & 0x1F;
    uint32_t priority = colour >> 15;
    return (uint16_t)(r << 11 | (g * 2 + priority) << 5 | b);
}

static int layer_shown(void)
{
    return (machine.vdp32x_regs[X32_VDP_BITMAP_MODE / 2] & X32_MODE_MASK) != MODE_BLANK
        && !machine.hide_32x_layer;
}

// Frame-buffer word at a word address; nothing follows the buffer, so words
// past its end read as 0.
static uint32_t fb_word(const uint8_t *fb, uint32_t word)
{
    if (word >= FB_WORDS)
        return 0;
    return (uint32_t)fb[word * 2] << 8 | fb[word * 2 + 1];
}

static void read_packed(const uint8_t *fb, uint32_t start, int shift, const uint16_t *pal)
{
    for (int x = 0; x < LINE_PIXELS; x++) {
        uint32_t byte_pos = (uint32_t)(x + shift);
        uint32_t word = fb_word(fb, start + byte_pos / 2);
        uint32_t index = (byte_pos & 1) ? word & 0xFF : word >> 8;
        line_colours[x] = pal[index];
    }
}

static void read_direct(const uint8_t *fb, uint32_t start, int shift)
{
    for (int x = 0; x < LINE_PIXELS; x++)
        line_colours[x] = (uint16_t)fb_word(fb, start + (uint32_t)(x + shift));
}

static void read_run_length(const uint8_t *fb, uint32_t start, int shift, const uint16_t *pal)
{
    int x = -shift;
    uint32_t word_address = start;
    while (x < LINE_PIXELS) {
        if (word_address >= FB_WORDS) {
            for (int i = x < 0 ? 0 : x; i < LINE_PIXELS; i++)
                line_colours[i] = pal[0];
            return;
        }
        uint32_t word = fb_word(fb, word_address++);
        int run = (int)(word >> 8) + 1;
        for (int i = 0; i < run && x < LINE_PIXELS; i++, x++)
            if (x >= 0)
                line_colours[x] = pal[word & 0xFF];
    }
}

// Palette with the effective priority bit.
static uint16_t effective_palette[MACHINE_PALETTE_WORDS];

static void compose_line(int line, int row, const uint8_t *fb, int mode, uint16_t flip)
{
    uint32_t table = fb_word(fb, (uint32_t)line & 0xFF);
    int shift = (machine.vdp32x_regs[X32_VDP_SCREEN_SHIFT / 2] & X32_SHIFT_BIT)
                && (table & 0xFF) != LINE_TABLE_SKIP_SHIFT;
    if (mode == MODE_PACKED)
        read_packed(fb, table, shift, effective_palette);
    else if (mode == MODE_RUN_LENGTH)
        read_run_length(fb, table, shift, effective_palette);
    else {
        read_direct(fb, table, shift);
        for (int x = 0; x < LINE_PIXELS; x++)
            line_colours[x] ^= flip;
    }
    uint16_t *out = &core_screen[row * CORE_SCREEN_WIDTH];
    const uint8_t *backdrop = machine.md_backdrop[row];
    for (int x = 0; x < LINE_PIXELS; x++) {
        uint16_t c = line_colours[x];
        if (backdrop[x] || (c & X32_COLOUR_PRIORITY))
            out[x] = x32_rgb565(c);
    }
}

static void compose(int first, int count)
{
    uint16_t mode_reg = machine.vdp32x_regs[X32_VDP_BITMAP_MODE / 2];
    int mode = mode_reg & X32_MODE_MASK;
    uint16_t flip = (mode_reg & X32_MODE_PRIORITY_INVERT) ? X32_COLOUR_PRIORITY : 0;
    for (int i = 0; i < MACHINE_PALETTE_WORDS; i++)
        effective_palette[i] = machine.palette[i] ^ flip;
    const uint8_t *fb = machine.frame_buffer[machine.vdp32x_regs[X32_VDP_FB_CONTROL / 2] & X32_FB_SELECT];
    int top = (MACHINE_SCREEN_ROWS - machine.visible_lines) / 2;
    for (int line = first; line < first + count; line++) {
        int row = line + top;
        if (row >= 0 && row < MACHINE_SCREEN_ROWS)
            compose_line(line, row, fb, mode, flip);
    }
}

// Hands over the lines drawn so far (up to last_line) and lays the layer on them.
static void hand_over(int last_line)
{
    if (!(machine.sys_regs[0] & ADAPTER_ENABLED))
        return;
    int first = machine.x32_next_line;
    int count = last_line - first + 1;
    int offset = (MACHINE_SCREEN_ROWS - machine.visible_lines) / 2;
    int shown = layer_shown();
    if (zelk_32x_layer_hook)
        zelk_32x_layer_hook(first, count, offset, shown);
    if (count <= 0)
        return;
    if (shown)
        compose(first, count);
    machine.x32_next_line = last_line + 1;
}

void x32_catch_up(void)
{
    // Inside the program's slice of line n, lines 0 to n - 1 are drawn.
    hand_over(machine.line - 1);
}

void x32_end_of_visible(void)
{
    hand_over(machine.visible_lines - 1);
}
