// The GPU check's pixel count: which pixels are compared (either index not 0,
// the HUD detection not keeping the SH2s' pixel), over which lines, and which
// match. The SH2s' picture is laid in the displayed frame buffer with the
// game's line layout; the HUD detection learns the master SH2's writes
// through its own entry point, as the access hook hands them over.
#include "check/check_mode.h"
#include "core/core.h"
#include "console/stand_in/stand_in.h"
#include "picture/hud.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct HleCheckCompare : ::testing::Test {
    hle_picture_t *scene = new hle_picture_t{};
    uint8_t gpu[CHECK_3D_LINES * CHECK_COLUMNS] = {};
    int fb = 1;
    void SetUp() override
    {
        machine_reset(48000);
        hud_reset();
        machine.vdp32x_regs[CORE_32X_VDP_FB_CONTROL] = (uint16_t)fb;
        for (int line = 0; line < 224; line++)
            word(0x0000 + (uint32_t)line, (uint16_t)(0x2000 + 256 * line));
        scene->first_line = 16;
        scene->last_line = 207;
    }
    void TearDown() override
    {
        delete scene;
        hud_reset();
        machine_reset(48000);
    }
    void word(uint32_t w, uint16_t v)
    {
        machine.frame_buffer[fb][2 * w] = (uint8_t)(v >> 8);
        machine.frame_buffer[fb][2 * w + 1] = (uint8_t)v;
    }
    void sh2_pixel(int line, int x, uint8_t index)
    {
        machine.frame_buffer[fb][2 * (0x2000 + 256 * line) + x] = index;
    }
    void counts(int *total, int *matching) { hlecheck_compare(scene, gpu, total, matching); }
};

TEST_F(HleCheckCompare, NothingDrawnComparesNothing)
{
    int total = -1, matching = -1;
    counts(&total, &matching);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(matching, 0);
}

TEST_F(HleCheckCompare, EitherIndexMakesAPixelCount)
{
    sh2_pixel(16, 0, 5);        // both 5: matches
    gpu[16 * CHECK_COLUMNS + 0] = 5;
    sh2_pixel(100, 7, 9);       // GPU 0: compared, differs
    gpu[100 * CHECK_COLUMNS + 8] = 3;   // SH2s 0: compared, differs
    sh2_pixel(207, 319, 200);   // last line, last column, both 200
    gpu[207 * CHECK_COLUMNS + 319] = 200;
    sh2_pixel(120, 33, 4);      // differing non-zero indexes
    gpu[120 * CHECK_COLUMNS + 33] = 6;
    // Outside the 3D lines nothing counts.
    sh2_pixel(15, 3, 1);
    gpu[208 * CHECK_COLUMNS + 3] = 1;
    int total = 0, matching = 0;
    counts(&total, &matching);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(matching, 2);
}

TEST_F(HleCheckCompare, PixelsTheMasterWroteAreLeftOut)
{
    // The master SH2 draws into buffer 1 (it is the draw buffer while 0 is
    // displayed), then the buffers flip and 1 is displayed.
    machine.vdp32x_regs[CORE_32X_VDP_FB_CONTROL] = 0;
    uint32_t at = 0x04000000 + 2 * (0x2000 + 256 * 50) + 10;
    hud_note_sh2_access(0, at, 0x0707, 2, 1);
    machine.vdp32x_regs[CORE_32X_VDP_FB_CONTROL] = 1;
    sh2_pixel(50, 10, 7);
    sh2_pixel(50, 11, 7);
    sh2_pixel(50, 12, 7);
    gpu[50 * CHECK_COLUMNS + 12] = 7;
    int total = 0, matching = 0;
    counts(&total, &matching);
    EXPECT_EQ(total, 1);
    EXPECT_EQ(matching, 1);
}

TEST_F(HleCheckCompare, LinesBeyondTheImageAreNotRead)
{
    scene->first_line = -3;
    scene->last_line = 300;
    sh2_pixel(0, 1, 2);
    sh2_pixel(223, 2, 2);
    gpu[223 * CHECK_COLUMNS + 2] = 2;
    int total = 0, matching = 0;
    counts(&total, &matching);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(matching, 1);
}

TEST_F(HleCheckCompare, AnotherLineLayoutKeepsTheWholeLine)
{
    word(60, 0x1234);   // line 60 not at the game's place: all of it kept
    machine.frame_buffer[fb][2 * 0x1234 + 4] = 9;
    gpu[60 * CHECK_COLUMNS + 4] = 9;
    gpu[60 * CHECK_COLUMNS + 5] = 1;
    int total = 0, matching = 0;
    counts(&total, &matching);
    EXPECT_EQ(total, 0);
}

} // namespace
