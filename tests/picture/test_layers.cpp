// Layer capture through the stand-in machine's real 32X layer hook: what the
// hook keeps of each row, plane B drawn wide, the 32X modes with the shift
// and the end-of-buffer rule, and the captured layers composed again giving
// the machine's own picture.
#include "picture_kit.h"

#include "core/core.h"
#include "picture/layers.h"
#include "renderer/picture_facts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class Layers : public ::testing::Test {
protected:
    void SetUp() override { pkit_reset(); }
    void TearDown() override { kit_reset_machine(); }
};

static const uint16_t *screen_row(int r) { return &core_screen[r * CORE_SCREEN_WIDTH]; }

// Every visible row composed again from the record equals the machine's frame.
static int rows_differing_from_machine(void)
{
    int differing = 0;
    for (int r = PKIT_TOP; r < PKIT_TOP + 224; r++)
        for (int x = 0; x < 320; x++)
            if (pkit_reference_pixel(r, x) != screen_row(r)[x]) {
                differing++;
                break;
            }
    return differing;
}

TEST_F(Layers, PackedLinesComposeBackToTheMachinesFrame)
{
    // Indexes varying along and across lines, priorities mixed, the
    // priority inversion on: plane pixels in front wherever a 32X colour's
    // effective priority is clear.
    for (int line = 0; line < 224; line++)
        for (int x = 0; x < 320; x++)
            pkit_fb_pixel(0, line, x, (uint8_t)((x / 3 + line) % 7));
    for (int i = 0; i < 7; i++)
        machine.palette[i] = (uint16_t)((i % 2 ? 0x8000 : 0) | (i * 4 + 3) | (31 - i * 3) << 5 | (i * 2) << 10);
    pkit_32x_register(0, 0x0081);
    pkit_run_frame();
    EXPECT_EQ(rows_differing_from_machine(), 0);
    for (int r = PKIT_TOP; r < PKIT_TOP + 224; r++) {
        ASSERT_EQ(row_captured[r], 1) << r;
        ASSERT_EQ(layers.has_32x[r], 1) << r;
    }
    // The palette is kept with the priority already inverted.
    EXPECT_EQ(layers.x32_colours[PKIT_TOP][1], machine.palette[1] ^ 0x8000);
    EXPECT_EQ(layers.x32_index[PKIT_TOP + 10][9], (9 / 3 + 10) % 7);
    // Without the inversion the other half of the colours is in front.
    pkit_32x_register(0, 0x0001);
    pkit_run_frame();
    EXPECT_EQ(rows_differing_from_machine(), 0);
    EXPECT_EQ(layers.x32_colours[PKIT_TOP][1], machine.palette[1]);
}

TEST_F(Layers, RowsWithoutTheLayerHoldTheFinalPicture)
{
    for (int x = 0; x < 320; x++)
        pkit_fb_pixel(0, 150, x, 3);
    machine.palette[3] = 0x801F;
    // The program blanks the 32X layer from line 120 on: the lines after the
    // catch-up are handed over with the layer off.
    machine_program = [](int line) {
        if (line == 120)
            sh2_write16(0, 0x06000200, 0x4100, 0x0000);
    };
    pkit_run_frame();
    int r = PKIT_TOP + 150;
    EXPECT_EQ(row_captured[r], 1);
    EXPECT_EQ(layers.has_32x[r], 0);
    EXPECT_EQ(memcmp(layers.md_rgb[r], screen_row(r), 640), 0);
    EXPECT_EQ(layers.has_32x[PKIT_TOP + 100], 1);
    // Rows outside the visible lines are never handed over: they take the
    // final row at the frame's end.
    EXPECT_EQ(row_captured[0], 0);
    EXPECT_EQ(layers.has_32x[0], 0);
    // With the adapter off the hook never fires at all.
    machine_program = nullptr;
    layers.has_32x[r] = 1;
    machine.sys_regs[0] = 0;
    core_screen[r * CORE_SCREEN_WIDTH + 7] = 0x1234;   // the frame redraws it
    pkit_run_frame();
    EXPECT_EQ(row_captured[r], 0);
    EXPECT_EQ(layers.has_32x[r], 0);
    EXPECT_EQ(memcmp(layers.md_rgb[r], screen_row(r), 640), 0);
}

TEST_F(Layers, PlaneBRepeatsWithA256WidePlane)
{
    pkit_plane_b(0x00, 0, 0);
    pkit_32x_register(0, 0x0000);
    layers_frame_start();
    EXPECT_EQ(layers.plane_b_height, 256);
    EXPECT_EQ(layers.plane_b_top, 0);
    EXPECT_EQ(layers.plane_b_hscroll, 0);
    for (int r : {0, PKIT_TOP, PKIT_TOP + 37, 239})
        for (int p = 0; p + 256 < PLANE_B_WIDE; p++)
            ASSERT_EQ(layers.plane_b[r][p], layers.plane_b[r][p + 256]) << r << " " << p;
    // Pixel 384 + x is plane column x: the machine's own plane B line (plane
    // A and sprites are empty) shows the same.
    core_run_frame(0);
    for (int r = PKIT_TOP; r < PKIT_TOP + 224; r++)
        ASSERT_EQ(memcmp(&layers.plane_b[r][PLANE_B_LEFT], screen_row(r), 640), 0) << r;
}

// Scrolls and plane sizes at once, checked against the machine's renderer.
TEST_F(Layers, PlaneBUnderTheConsoleMatchesTheMachineWithScrolls)
{
    struct case_t {
        int size;
        uint16_t hscroll, vscroll;
        int height, top;
    };
    const case_t cases[] = {
        {0x00, 37, 5, 256, 251},
        {0x11, 1000, 300, 512, 212},
        {0x01, 700, 0x3FF, 256, 1},
        {0x10, 3, 77, 512, 435},
        {0x31, 263, 129, 1024, 895},
    };
    pkit_32x_register(0, 0x0000);
    for (const case_t &c : cases) {
        pkit_plane_b(c.size, c.hscroll, c.vscroll);
        pkit_run_frame();
        EXPECT_EQ(layers.plane_b_height, c.height);
        EXPECT_EQ(layers.plane_b_top, c.top);
        EXPECT_EQ(layers.plane_b_hscroll, c.hscroll & 0x3FF);
        EXPECT_EQ(plane_b_hscroll_now, c.hscroll & 0x3FF);
        EXPECT_EQ(layers_plane_b_scroll(), c.hscroll & 0x3FF);
        for (int r = PKIT_TOP; r < PKIT_TOP + 224; r++)
            ASSERT_EQ(memcmp(&layers.plane_b[r][PLANE_B_LEFT], layers.md_rgb[r], 640), 0)
                << "size " << c.size << " row " << r;
        // Beyond the console's columns the plane goes on: pixel 384 - k is
        // the plane column k left of column 0 (a 512-wide plane repeats
        // after 512 pixels).
        if ((c.size & 3) == 1) {
            for (int p = 0; p + 512 < PLANE_B_WIDE; p++)
                ASSERT_EQ(layers.plane_b[PKIT_TOP][p], layers.plane_b[PKIT_TOP][p + 512]);
        }
    }
}

TEST_F(Layers, ShiftIsCancelledByALineTableWordEndingInFF)
{
    // Line 3 starts at word 0x01FF (bytes 0x3FE...), line 4 at 0x0400
    // (bytes 0x800...), both holding bytes 10, 11, 12, ...
    pkit_fb_word(0, 3 * 2, 0x01FF);
    pkit_fb_word(0, 4 * 2, 0x0400);
    for (uint32_t i = 0; i < 330; i++) {
        machine.frame_buffer[0][0x3FE + i] = (uint8_t)(10 + i);
        machine.frame_buffer[0][0x800 + i] = (uint8_t)(10 + i);
    }
    pkit_32x_register(1, 0x0001);
    pkit_run_frame();
    // Line 3: no shift, pixel x is byte x. Line 4: shifted, pixel x is byte x + 1.
    for (int x = 0; x < 6; x++) {
        EXPECT_EQ(layers.x32_index[PKIT_TOP + 3][x], 10 + x);
        EXPECT_EQ(layers.x32_index[PKIT_TOP + 4][x], 11 + x);
    }
    EXPECT_EQ(rows_differing_from_machine(), 0);
}

TEST_F(Layers, RunLengthWordsWithAndWithoutTheShift)
{
    // Line 0 at word 0x100: 0x3F05 (64 of index 5), 0x0007 (1 of 7),
    // 0xF002 (241 of 2) and more of 9.
    const uint16_t words[] = {0x3F05, 0x0007, 0xF002, 0xFF09};
    for (int i = 0; i < 4; i++)
        pkit_fb_word(0, 0x200 + 2 * (uint32_t)i, words[i]);
    pkit_fb_word(0, 0, 0x0100);
    pkit_32x_register(0, 0x0003);
    for (int shift = 0; shift <= 1; shift++) {
        pkit_32x_register(1, (uint16_t)shift);
        pkit_run_frame();
        const uint8_t *row = layers.x32_index[PKIT_TOP];
        int first = 64 - shift;
        for (int x = 0; x < first; x++)
            ASSERT_EQ(row[x], 5) << shift << " " << x;
        EXPECT_EQ(row[first], 7);
        for (int x = first + 1; x < first + 242; x++)
            ASSERT_EQ(row[x], 2) << shift << " " << x;
        for (int x = first + 242; x < 320; x++)
            ASSERT_EQ(row[x], 9) << shift << " " << x;
        EXPECT_EQ(layers.has_32x[PKIT_TOP], 1);
        // Run-length lines are kept whole, with no HUD item.
        for (int x = 0; x < 320; x++) {
            ASSERT_EQ(layers.keep_32x[PKIT_TOP][x], 1);
            ASSERT_EQ(layers.hud_item_id[PKIT_TOP][x], 0);
        }
        EXPECT_EQ(rows_differing_from_machine(), 0);
    }
}

TEST_F(Layers, ShiftDropsAFirstRunOfOnePixel)
{
    const uint16_t words[] = {0x0004, 0x0306, 0xFF08, 0xFF08};
    for (int i = 0; i < 4; i++)
        pkit_fb_word(0, 0x200 + 2 * (uint32_t)i, words[i]);
    pkit_fb_word(0, 0, 0x0100);
    pkit_32x_register(0, 0x0003);
    pkit_32x_register(1, 0x0001);
    pkit_run_frame();
    const uint8_t *row = layers.x32_index[PKIT_TOP];
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(row[x], 6) << x;
    EXPECT_EQ(row[4], 8);
}

TEST_F(Layers, RunPastTheBufferEndIsIndexZeroAndCounted)
{
    // Line 0 starts two words before the end: 10 pixels of 4, 20 of 6, then
    // the buffer ends.
    pkit_fb_word(0, 0, 0xFFFE);
    // The game's line 223 would also run past the end in this mode.
    pkit_fb_word(0, 223 * 2, 0x0100);
    pkit_fb_word(0, 0x1FFFC, 0x0904);
    pkit_fb_word(0, 0x1FFFE, 0x1306);
    pkit_32x_register(0, 0x0003);
    for (int check_mode = 0; check_mode <= 1; check_mode++) {
        layers_read_past_buffer_end = check_mode;
        int before = layers_past_end_lines;
        memset(layers.x32_index[PKIT_TOP], 0x55, 320);
        pkit_run_frame();
        const uint8_t *row = layers.x32_index[PKIT_TOP];
        EXPECT_EQ(row[9], 4);
        EXPECT_EQ(row[10], 6);
        EXPECT_EQ(row[29], 6);
        for (int x = 30; x < 320; x++)
            ASSERT_EQ(row[x], 0) << x;
        // One line ran off the end (the other lines are laid out normally).
        EXPECT_EQ(layers_past_end_lines, before + 1);
        EXPECT_EQ(rows_differing_from_machine(), 0);
    }
}

TEST_F(Layers, DirectColourIsReportedOnceAndLeavesTheMegaDrivePicture)
{
    pkit_32x_register(0, 0x0002);
    ::testing::internal::CaptureStderr();
    pkit_run_frame();
    pkit_run_frame();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "layers: 32X direct colour mode is not supported\n");
    for (int r = PKIT_TOP; r < PKIT_TOP + 224; r++)
        ASSERT_EQ(layers.has_32x[r], 0);
}

TEST_F(Layers, RowsOutsideTheBufferAreIgnored)
{
    layers.md_rgb[239][0] = 0xABCD;
    on_32x_layer(230, 20, 8, 1);     // rows 238 to 257
    on_32x_layer(-20, 5, 8, 1);      // rows -12 to -8
    on_32x_layer(10, 0, 8, 1);
    on_32x_layer(10, -4, 8, 1);
    EXPECT_EQ(row_captured[238], 1);
    EXPECT_EQ(row_captured[239], 1);
    int captured = 0;
    for (int r = 0; r < LAYER_ROWS; r++)
        captured += row_captured[r];
    EXPECT_EQ(captured, 2);
}

TEST_F(Layers, RunLengthLineEndsAtItsOwnRowsEnd)
{
    // Line 5's last run reaches far past column 319; row 6 of the record,
    // not captured in this call, keeps what it held.
    const uint16_t words[] = {0x9F03, 0xFF04};   // 160 of 3, then 256 of 4
    for (int i = 0; i < 2; i++)
        pkit_fb_word(0, pkit_pixel_offset(5, 0) + 2 * (uint32_t)i, words[i]);
    pkit_32x_register(0, 0x0003);
    memset(layers.x32_index[PKIT_TOP + 6], 0x55, 320);
    on_32x_layer(5, 1, PKIT_TOP, 1);
    const uint8_t *row = layers.x32_index[PKIT_TOP + 5];
    EXPECT_EQ(row[159], 3);
    EXPECT_EQ(row[160], 4);
    EXPECT_EQ(row[319], 4);
    for (int x = 0; x < 320; x++)
        ASSERT_EQ(layers.x32_index[PKIT_TOP + 6][x], 0x55) << x;
}

TEST_F(Layers, FirstRowOfA240LinePicture)
{
    // With 240 lines the first visible row is row 0 of the record: it is
    // captured with its 32X layer like every other, and rows the hook did
    // not reach take the machine's picture.
    kit_vdp_register(1, 0x4C);
    for (int line = 0; line < 224; line++)   // the game's layout holds 224 lines
        for (int x = 0; x < 320; x++)
            pkit_fb_pixel(0, line, x, (uint8_t)((x / 7 + line) % 11 + 1));
    pkit_run_frame();
    ASSERT_EQ(core_visible_top, 0);
    ASSERT_EQ(core_visible_lines, 240);
    for (int r : {0, 1, 223}) {
        EXPECT_EQ(layers.has_32x[r], 1) << r;
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(layers.x32_index[r][x], (x / 7 + r) % 11 + 1) << r << " " << x;
    }
    for (int r = 0; r < 240; r++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(pkit_reference_pixel(r, x), screen_row(r)[x]) << r << " " << x;
    // Row 0 not captured in a frame: the machine's row, no 32X layer.
    layers_frame_start();
    layers.has_32x[0] = 1;
    layers.md_rgb[0][5] = (uint16_t)(screen_row(0)[5] ^ 0x1234);
    on_32x_layer(1, 239, 0, 1);
    layers_frame_end();
    EXPECT_EQ(layers.has_32x[0], 0);
    EXPECT_EQ(layers.md_rgb[0][5], screen_row(0)[5]);
}
