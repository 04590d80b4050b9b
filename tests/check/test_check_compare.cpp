// Check mode's comparisons and lines without the GL work: the rounding to
// RGB565, the turn-over of read-back rows, line comparison with the core's
// frame, the SH2s' index of a displayed frame-buffer pixel, the GPU
// statistics and every summary line's exact text.
#include "check/check_compare.h"
#include "check/check_summary.h"
#include "core/core.h"
#include "console/stand_in/stand_in.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each channel is scaled as (v * max + 127) / 255. For 132, 130, 8: (4092+127)/255 = 16,
// (8190+127)/255 = 32, (248+127)/255 = 1, and 16<<11 | 32<<5 | 1 = 0x8401.
TEST(CheckRgb565, RoundsEachChannelToNearest)
{
    struct {
        uint8_t r, g, b;
        uint16_t expected;
    } cases[] = {
        {0, 0, 0, 0x0000},     {255, 255, 255, 0xFFFF}, {255, 0, 0, 0xF800}, {0, 255, 0, 0x07E0},
        {0, 0, 255, 0x001F},   {132, 130, 8, 0x8401},   // 16, 32, 1
        {4, 2, 4, 0x0000},     // (4*31+127)/255 = 0, (2*63+127)/255 = 0
        {5, 3, 5, 0x0821},     // (5*31+127)/255 = 1, (3*63+127)/255 = 1
        {123, 125, 127, 0x7BEF}, // 15, 31, 15
    };
    for (const auto &c : cases) {
        // Alpha is set to 77 so that any use of the fourth byte would change the result.
        const uint8_t px[4] = {c.r, c.g, c.b, 77};
        EXPECT_EQ(rgb565_rounded(px), c.expected) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(CheckRgb565, ReadBackRowsAreTurnedOver)
{
    // Three GL rows, bottom first: row 0 red, row 1 green, row 2 blue at x 7.
    std::vector<uint8_t> rgba(3 * CHECK_COLUMNS * 4, 0);
    rgba[(0 * CHECK_COLUMNS + 7) * 4 + 0] = 255;
    rgba[(1 * CHECK_COLUMNS + 7) * 4 + 1] = 255;
    rgba[(2 * CHECK_COLUMNS + 7) * 4 + 2] = 255;
    uint16_t out[3 * CHECK_COLUMNS];
    rgb565_from_readback(rgba.data(), 3, out);
    EXPECT_EQ(out[0 * CHECK_COLUMNS + 7], 0x001F);   // top line: the last GL row
    EXPECT_EQ(out[1 * CHECK_COLUMNS + 7], 0x07E0);
    EXPECT_EQ(out[2 * CHECK_COLUMNS + 7], 0xF800);
    EXPECT_EQ(out[2 * CHECK_COLUMNS + 6], 0x0000);
}

// compare_with_core reads the globals core_visible_top and core_visible_lines, so they are saved
// and restored around each test.
struct CoreFrame : ::testing::Test {
    uint16_t ours[CHECK_ROWS * CHECK_COLUMNS];
    int saved_top = 0, saved_lines = 0;
    void SetUp() override
    {
        saved_top = core_visible_top;
        saved_lines = core_visible_lines;
        for (int i = 0; i < CORE_SCREEN_ROWS * CORE_SCREEN_WIDTH; i++)
            core_screen[i] = (uint16_t)(i * 2654435761u >> 16);
    }
    void TearDown() override
    {
        core_visible_top = saved_top;
        core_visible_lines = saved_lines;
    }
    // ours as an exact copy of the visible rows.
    void copy_visible()
    {
        memcpy(ours, core_screen + core_visible_top * CORE_SCREEN_WIDTH,
               sizeof(uint16_t) * core_visible_lines * CHECK_COLUMNS);
    }
};

TEST_F(CoreFrame, EqualPicturesHaveNoDifference)
{
    // Covers both the 224-line picture starting at row 8 and the 240-line one starting at row 0;
    // -1 in first_line and first_x means nothing differs.
    for (int top : {8, 0}) {
        core_visible_top = top;
        core_visible_lines = top ? 224 : 240;
        copy_visible();
        check_difference_t d = compare_with_core(ours);
        EXPECT_EQ(d.lines, 0);
        EXPECT_EQ(d.first_line, -1);
        EXPECT_EQ(d.first_x, -1);
    }
}

TEST_F(CoreFrame, LinesAreNumberedFromTheFirstVisibleRow)
{
    core_visible_top = 8;
    core_visible_lines = 224;
    copy_visible();
    ours[37 * CHECK_COLUMNS + 319] ^= 1;   // line 37, last column
    ours[37 * CHECK_COLUMNS + 200] ^= 1;
    ours[5 * CHECK_COLUMNS + 64] ^= 0x8000; // line 5: the first differing line
    ours[223 * CHECK_COLUMNS + 0] ^= 0x20;
    check_difference_t d = compare_with_core(ours);
    EXPECT_EQ(d.lines, 3);
    EXPECT_EQ(d.first_line, 5);
    EXPECT_EQ(d.first_x, 64);
    EXPECT_EQ(line_first_difference(ours + 37 * CHECK_COLUMNS, core_screen + 45 * CORE_SCREEN_WIDTH), 200);
}

TEST_F(CoreFrame, TopRowOfA240LinePicture)
{
    core_visible_top = 0;
    core_visible_lines = 240;
    copy_visible();
    ours[0] ^= 0x0400;
    ours[239 * CHECK_COLUMNS + 319] ^= 0x0001;
    check_difference_t d = compare_with_core(ours);
    EXPECT_EQ(d.lines, 2);
    EXPECT_EQ(d.first_line, 0);
    EXPECT_EQ(d.first_x, 0);
}

TEST_F(CoreFrame, RowsOutsideTheBufferAreNotRead)
{
    core_visible_top = 8;
    core_visible_lines = 240;   // would reach row 247
    memcpy(ours, core_screen + 8 * CORE_SCREEN_WIDTH, sizeof(uint16_t) * 232 * CHECK_COLUMNS);
    EXPECT_EQ(compare_with_core(ours).lines, 0);
}

// The frame buffer on display: line table at its start, pixels as bytes.
struct DisplayedBuffer : ::testing::Test {
    // Resetting on both sides keeps line tables written here out of other tests.
    void SetUp() override { machine_reset(48000); }
    void TearDown() override { machine_reset(48000); }
    // Stores v big-endian at word w, with w masked to 16 bits, so 0xFFFE + 2 wraps to word 0.
    static void word(int fb, uint32_t w, uint16_t v)
    {
        machine.frame_buffer[fb][2 * (w & 0xFFFF)] = (uint8_t)(v >> 8);
        machine.frame_buffer[fb][2 * (w & 0xFFFF) + 1] = (uint8_t)v;
    }
};

TEST_F(DisplayedBuffer, IndexThroughTheLineTable)
{
    for (int fb = 0; fb < 2; fb++) {
        word(fb, 10, 0x2000 + 0x100 * 10);        // line 10 at word 0x2A00
        word(fb, 0x2A00 + 3, (uint16_t)(0x4142 + fb));   // pixels 6 and 7
        word(fb, 11, 0xFFFE);                      // line 11 wraps past the end
        word(fb, 0xFFFE + 2, 0x5566);              // pixels 4, 5 at word 0x0000
    }
    for (int fb = 0; fb < 2; fb++) {
        // The value written here (0 or 1) selects which buffer sh2_displayed_index reads.
        machine.vdp32x_regs[CORE_32X_VDP_FB_CONTROL] = (uint16_t)fb;
        EXPECT_EQ(sh2_displayed_index(10, 6), 0x41) << fb;
        EXPECT_EQ(sh2_displayed_index(10, 7), 0x42 + fb) << fb;
        // Word 0x2A04 is never written, so pixel 8 reads the 0 left by the reset.
        EXPECT_EQ(sh2_displayed_index(10, 8), 0) << fb;
        EXPECT_EQ(sh2_displayed_index(11, 4), 0x55) << fb;
        EXPECT_EQ(sh2_displayed_index(11, 5), 0x66) << fb;
    }
    // A whole line reads the same indexes.
    uint8_t line[CHECK_COLUMNS];
    for (int fb = 0; fb < 2; fb++) {
        machine.vdp32x_regs[CORE_32X_VDP_FB_CONTROL] = (uint16_t)fb;
        for (int l : {10, 11, 300}) {
            sh2_displayed_line(l, line);
            for (int x = 0; x < CHECK_COLUMNS; x++)
                ASSERT_EQ(line[x], sh2_displayed_index(l, x)) << fb << " " << l << " " << x;
        }
        sh2_displayed_line(11, line);
        EXPECT_EQ(line[5], 0x66);
    }
    // Lines past the 256-word line table have no pixels.
    for (int fb = 0; fb < 2; fb++) {
        word(fb, 256, 0x2A00);
        machine.vdp32x_regs[CORE_32X_VDP_FB_CONTROL] = (uint16_t)fb;
        EXPECT_EQ(sh2_displayed_index(256, 6), 0);
    }
    EXPECT_EQ(sh2_displayed_index(-1, 0), 0);
    EXPECT_EQ(sh2_displayed_index(10, 320), 0);
}

// gpu_results_add(frame, compared, matching) returns the match percentage. A picture with nothing
// compared is not counted and returns 100. Only frame 5 (83.33%) falls strictly below 85, and it
// is also the lowest.
TEST(GpuResults, PercentagesLowestAndBelow)
{
    gpu_results_reset();
    EXPECT_EQ(gpu_results.lowest, 100.0);
    EXPECT_EQ(gpu_results.lowest_frame, -1);
    EXPECT_EQ(gpu_results_add(3, 0, 0), 100.0);   // nothing compared: not counted
    EXPECT_EQ(gpu_results.pictures, 0);
    EXPECT_DOUBLE_EQ(gpu_results_add(4, 200, 180), 90.0);
    EXPECT_DOUBLE_EQ(gpu_results_add(5, 300, 250), 250 * 100.0 / 300);
    EXPECT_DOUBLE_EQ(gpu_results_add(6, 100, 85), 85.0);   // 85 is not below
    EXPECT_DOUBLE_EQ(gpu_results_add(7, 1000, 900), 90.0);
    EXPECT_DOUBLE_EQ(gpu_results_add(8, 1, 1), 100.0);   // one pixel compared counts
    EXPECT_EQ(gpu_results.pictures, 5);
    EXPECT_EQ(gpu_results.below, 1);
    EXPECT_DOUBLE_EQ(gpu_results.lowest, 250 * 100.0 / 300);
    EXPECT_EQ(gpu_results.lowest_frame, 5);
    gpu_results_reset();
}

// The text from open_memstream is valid only after fclose; it is copied, then freed.
std::string captured(void (*fill)(FILE *))
{
    char *text = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&text, &size);
    fill(f);
    fclose(f);
    std::string s(text, size);
    free(text);
    return s;
}

// With the 3D flag at 0, only the composite line is printed.
TEST(CheckSummary, SingleLineWithoutTheThreeDChecks)
{
    std::string text = captured([](FILE *f) {
        check_counts_t c;
        check_counts_reset(&c);
        c.frames = 1;
        print_check_summary(f, &c, 0);
    });
    EXPECT_EQ(text, "composite vs core: 0 of 1 frames differ (0 lines)\n");
}

// The composite first difference is printed once, at frame 4; frame 9 adds lines only, 3 + 2 = 5.
// The plane B summary names 14, counted before 13, so "first" means the first one reported.
// count_gpu prints frame 14 at 200/300 = 66.67%; frame 13 compares nothing and is not counted.
// That leaves 2 pictures averaging (99 + 66.67) / 2 = 82.83.
TEST(CheckSummary, EveryLineOfARun)
{
    std::string text = captured([](FILE *f) {
        gpu_results_reset();
        check_counts_t c;
        check_counts_reset(&c);
        c.frames = 31;
        count_composite(f, &c, 2, {0, -1, -1});
        count_composite(f, &c, 4, {3, 17, 250});
        count_composite(f, &c, 9, {2, 1, 0});
        count_hle_composite(f, &c, 12, {0, -1, -1});
        count_hle_composite(f, &c, 13, {5, 40, 12});
        count_hle_composite(f, &c, 14, {1, 0, 319});
        count_plane_b(&c, 12, 0);
        count_plane_b(&c, 14, 1);
        count_plane_b(&c, 13, 1);
        count_gpu(f, 12, 1000, 990);
        count_gpu(f, 13, 0, 0);
        count_gpu(f, 14, 300, 200);
        print_check_summary(f, &c, 1);
        gpu_results_reset();
    });
    EXPECT_EQ(text, "composite: first difference at frame 4 line 17 x 250\n"
                    "HLE composite: first difference at frame 13 line 40 x 12\n"
                    "HLE: frame 14, 66.67% of 300 pixels\n"
                    "composite vs core: 2 of 31 frames differ (5 lines)\n"
                    "HLE composite (SH2s' fill) vs core: 2 of 3 race frames differ\n"
                    "plane B as we draw it vs PicoDrive's MD layer: 2 of 3 race frames differ (first 14)\n"
                    "HLE (GPU) vs SH2s: 2 pictures, average 82.83%, lowest 66.67% (frame 14), 1 below 85%\n");
}

// 170 of 200 is exactly 85.00%.
TEST(CheckSummary, OnePictureAtTheLimit)
{
    // 85% exactly is not below the limit: no picture line, and the average of
    // one picture is that picture's.
    std::string text = captured([](FILE *f) {
        gpu_results_reset();
        check_counts_t c;
        check_counts_reset(&c);
        c.frames = 2;
        count_hle_composite(f, &c, 1, {0, -1, -1});
        count_gpu(f, 1, 200, 170);
        print_check_summary(f, &c, 1);
        gpu_results_reset();
    });
    EXPECT_EQ(text, "composite vs core: 0 of 2 frames differ (0 lines)\n"
                    "HLE composite (SH2s' fill) vs core: 0 of 1 race frames differ\n"
                    "plane B as we draw it vs PicoDrive's MD layer: 0 of 1 race frames differ (first -1)\n"
                    "HLE (GPU) vs SH2s: 1 pictures, average 85.00%, lowest 85.00% (frame 1), 0 below 85%\n");
}

TEST(CheckSummary, LowestPictureOnATieAndWhenEveryPictureMatches)
{
    // Two pictures share the lowest percentage: the earlier frame is named.
    // Every picture at 100%: none is lower than the start, frame -1.
    struct summary_case {
        int matching[4];
        const char *line;
    };
    // First case: 95, 90, 97, 90 average 93.00%, and the tie at 90 keeps frame 21 because only a
    // strictly lower value replaces the lowest. Second case: nothing falls below the starting 100,
    // so the frame stays -1.
    const summary_case cases[] = {
        {{950, 900, 970, 900},
         "HLE (GPU) vs SH2s: 4 pictures, average 93.00%, lowest 90.00% (frame 21), 0 below 85%\n"},
        {{1000, 1000, 1000, 1000},
         "HLE (GPU) vs SH2s: 4 pictures, average 100.00%, lowest 100.00% (frame -1), 0 below 85%\n"},
    };
    for (const summary_case &k : cases) {
        // captured takes a plain function pointer, so the lambda cannot capture anything; the
        // current case reaches it through this static.
        static const summary_case *current;
        current = &k;
        std::string text = captured([](FILE *f) {
            gpu_results_reset();
            check_counts_t c;
            check_counts_reset(&c);
            c.frames = 40;
            for (int i = 0; i < 4; i++) {
                count_hle_composite(f, &c, 20 + i, {0, -1, -1});
                count_gpu(f, 20 + i, 1000, current->matching[i]);
            }
            print_check_summary(f, &c, 1);
            gpu_results_reset();
        });
        // Earlier lines depend on the counts, not on the GPU figures, so only the text from the
        // GPU line on is compared.
        size_t at = text.find("HLE (GPU)");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.substr(at), k.line);
    }
}

// With no pictures, the GPU line prints an average of 100.00%, the same as the starting lowest.
TEST(CheckSummary, NoRaceFrames)
{
    std::string text = captured([](FILE *f) {
        gpu_results_reset();
        check_counts_t c;
        check_counts_reset(&c);
        c.frames = 6;
        print_check_summary(f, &c, 1);
    });
    EXPECT_EQ(text, "composite vs core: 0 of 6 frames differ (0 lines)\n"
                    "HLE composite (SH2s' fill) vs core: 0 of 0 race frames differ\n"
                    "plane B as we draw it vs PicoDrive's MD layer: 0 of 0 race frames differ (first -1)\n"
                    "HLE (GPU) vs SH2s: 0 pictures, average 100.00%, lowest 100.00% (frame -1), 0 below 85%\n");
}

} // namespace
