// Check mode's pixel comparisons (see check_compare.h).
#include "check/check_compare.h"

#include "core/core.h"

#include <cstring>

// Turns a read-back RGBA picture into RGB565 rows and compares them line by line with the core's
// screen. It also reads the pixel bytes the selected 32X frame buffer shows through its line
// table, and keeps running match figures for GPU pictures. rgb565_from_readback fills the array
// that compare_with_core takes. gpu_results gathers one entry per gpu_results_add call and gets
// its starting values back from gpu_results_reset.
gpu_results_t gpu_results = {0, 0, 0.0, 100.0, -1};

static constexpr int RGBA_BYTES = 4;
static constexpr int LINE_TABLE_WORDS = 256;   // line table at the start of each frame buffer

static int scale_channel(int value, int top)
{
    // Rounds to the nearest step instead of truncating: 200 with top 31 gives (6200 + 127) / 255 =
    // 24.
    return (value * top + 127) / 255;
}

uint16_t rgb565_rounded(const uint8_t *rgba)
{
    int r = scale_channel(rgba[0], 31), g = scale_channel(rgba[1], 63), b = scale_channel(rgba[2], 31);
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

void rgb565_from_readback(const uint8_t *rgba, int rows, uint16_t *out)
{
    for (int k = 0; k < rows; k++) {
        // Output row k comes from readback row rows - 1 - k, so the rows come out in reverse
        // order.
        const uint8_t *from = rgba + static_cast<long>(rows - 1 - k) * CHECK_COLUMNS * RGBA_BYTES;
        uint16_t *to = out + static_cast<long>(k) * CHECK_COLUMNS;
        for (int x = 0; x < CHECK_COLUMNS; x++)
            to[x] = rgb565_rounded(from + x * RGBA_BYTES);
    }
}

int line_first_difference(const uint16_t *a, const uint16_t *b)
{
    for (int x = 0; x < CHECK_COLUMNS; x++)
        if (a[x] != b[x])
            return x;
    return -1;
}

check_difference_t compare_with_core(const uint16_t *ours)
{
    check_difference_t d = {0, -1, -1};
    // first_line counts from the visible top, not from the core screen row. Visible lines whose
    // row falls outside the core screen are skipped and never counted as different.
    for (int k = 0; k < core_visible_lines; k++) {
        int row = core_visible_top + k;
        if (row < 0 || row >= CORE_SCREEN_ROWS)
            continue;
        int x = line_first_difference(ours + k * CHECK_COLUMNS, core_screen + row * CORE_SCREEN_WIDTH);
        if (x < 0)
            continue;
        if (d.lines == 0) {
            d.first_line = k;
            d.first_x = x;
        }
        d.lines++;
    }
    return d;
}

static uint16_t frame_buffer_word(const uint8_t *fb, uint32_t word)
{
    // Words are stored high byte first, and the mask makes any word address past the end wrap back
    // to the start.
    uint32_t at = (word & 0xFFFF) * 2;   // 65536 words fill the buffer exactly
    return static_cast<uint16_t>(fb[at] << 8 | fb[at + 1]);
}

uint8_t sh2_displayed_index(int line, int x)
{
    if (line < 0 || line >= LINE_TABLE_WORDS || x < 0 || x >= CHECK_COLUMNS)
        return 0;
    int fb = core_32x_vdp_regs()[CORE_32X_VDP_FB_CONTROL] & CORE_32X_FB_SELECT;
    const uint8_t *buffer = core_32x_frame_buffer(fb);
    // The line's table word gives the word address where its pixels start. Each word packs two
    // pixel bytes, with the even pixel in the high byte.
    uint16_t start = frame_buffer_word(buffer, static_cast<uint32_t>(line));
    uint16_t word = frame_buffer_word(buffer, static_cast<uint32_t>(start) + static_cast<uint32_t>(x / 2));
    return static_cast<uint8_t>((x & 1) ? word & 0xFF : word >> 8);
}

void sh2_displayed_line(int line, uint8_t *out)
{
    if (line < 0 || line >= LINE_TABLE_WORDS) {
        memset(out, 0, CHECK_COLUMNS);
        return;
    }
    int fb = core_32x_vdp_regs()[CORE_32X_VDP_FB_CONTROL] & CORE_32X_FB_SELECT;
    const uint8_t *buffer = core_32x_frame_buffer(fb);
    uint32_t start = frame_buffer_word(buffer, static_cast<uint32_t>(line));
    for (int w = 0; w < CHECK_COLUMNS / 2; w++) {
        uint16_t word = frame_buffer_word(buffer, start + static_cast<uint32_t>(w));
        out[2 * w] = static_cast<uint8_t>(word >> 8);
        out[2 * w + 1] = static_cast<uint8_t>(word & 0xFF);
    }
}

void gpu_results_reset(void)
{
    gpu_results = gpu_results_t{0, 0, 0.0, 100.0, -1};
}

double gpu_results_add(int frame, int total, int matching)
{
    // An empty picture scores 100 and leaves the running figures untouched.
    if (total <= 0)
        return 100.0;
    double percentage = matching * 100.0 / total;
    gpu_results.sum += percentage;
    gpu_results.pictures++;
    // Only a strictly lower score replaces the lowest, so on a tie the earlier frame stays
    // recorded.
    if (percentage < gpu_results.lowest) {
        gpu_results.lowest = percentage;
        gpu_results.lowest_frame = frame;
    }
    if (percentage < GPU_MATCH_LIMIT)
        gpu_results.below++;
    return percentage;
}
