// Frame upload: the flag image and the facts the composite decides by, from
// a layer record filled by hand, and the sky blend run on the real driver.
#include "gl_context.h"
#include "picture_kit.h"

#include "core/core.h"
#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture/hud.h"
#include "picture/layers.h"
#include "picture/upload.h"
#include "renderer/picture_facts.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

class Upload : public ::testing::Test {
protected:
    int saved_widescreen = 0, saved_blend = 0;
    void SetUp() override
    {
        pkit_reset();
        saved_widescreen = widescreen;
        saved_blend = blend_dither;
        moving_hud = 0;
    }
    void TearDown() override
    {
        widescreen = saved_widescreen;
        blend_dither = saved_blend;
        moving_hud = 0;
        kit_reset_machine();
    }
    // Visible line i as a 32X line over the backdrop, wholly written by the
    // master SH2 when kept.
    void line_32x(int i, bool kept)
    {
        int r = PKIT_TOP + i;
        layers.has_32x[r] = 1;
        memset(layers.keep_32x[r], kept ? 1 : 0, 320);
    }
};

TEST_F(Upload, FlagsOfEachPixel)
{
    int r = PKIT_TOP + 40;
    layers.has_32x[r] = 1;
    layers.backdrop[r] = 7;
    layers.md_index[r][0] = 7;
    layers.md_index[r][1] = 8;
    layers.keep_32x[r][1] = 1;
    layers.hud_item_id[r][1] = 3;
    hud_group[3] = HUD_GROUP_RIGHT;
    upload_build_flags();
    EXPECT_EQ(md_flags[40][0], MD_FLAG_BACKDROP);
    EXPECT_EQ(md_flags[40][1], MD_FLAG_NOT_BACKDROP | MD_FLAG_KEEP);
    // The group joins only while the HUD moves.
    moving_hud = 1;
    upload_build_flags();
    EXPECT_EQ(md_flags[40][1], MD_FLAG_NOT_BACKDROP | MD_FLAG_KEEP | HUD_GROUP_RIGHT << 4);
    // Item 32, the last of the table, too.
    layers.hud_item_id[r][2] = 32;
    hud_group[32] = HUD_GROUP_LEFT;
    upload_build_flags();
    EXPECT_EQ(md_flags[40][2] >> 4, HUD_GROUP_LEFT);
    // A line without the 32X layer: flag 2, never kept, no group, whatever
    // its other bytes hold.
    int n = PKIT_TOP + 41;
    memset(layers.keep_32x[n], 1, 320);
    memset(layers.hud_item_id[n], 3, 320);
    upload_build_flags();
    for (int x = 0; x < 320; x++)
        ASSERT_EQ(md_flags[41][x], MD_FLAG_NO_32X | MD_FLAG_KEEP) << x;
    EXPECT_EQ(in_transition, 0);
    // Kept over the backdrop: 1 | 4 | 8.
    line_32x(42, true);
    upload_build_flags();
    EXPECT_EQ(md_flags[42][5], MD_FLAG_BACKDROP | MD_FLAG_KEEP | MD_FLAG_KEPT_LINE);
}

TEST_F(Upload, KeptLineInsideLines16To207IsATransition)
{
    const struct {
        int line;
        int transition;
    } cases[] = {{15, 0}, {16, 1}, {100, 1}, {207, 1}, {208, 0}, {0, 0}, {223, 0}};
    for (const auto &c : cases) {
        memset(layers.has_32x, 0, sizeof layers.has_32x);
        line_32x(c.line, true);
        line_32x(c.line + (c.line < 200 ? 1 : -1), false);
        upload_build_flags();
        EXPECT_EQ(in_transition, c.transition) << c.line;
    }
    // One pixel not written: not kept.
    memset(layers.has_32x, 0, sizeof layers.has_32x);
    line_32x(100, true);
    layers.keep_32x[PKIT_TOP + 100][319] = 0;
    upload_build_flags();
    EXPECT_EQ(in_transition, 0);
}

TEST_F(Upload, SkyReadyWhenPlaneBMatchesOnTheThreeDLines)
{
    pkit_32x_register(0, 0x0000);
    pkit_plane_b(0x11, 300, 20);
    pkit_run_frame();
    widescreen = 1;
    upload_decide_sky(pkit_scene(16, 207, 2));
    EXPECT_EQ(sky_ready, 1);
    EXPECT_EQ(sides_wrap, 0);
    // One differing word on a 3D line, at either end of the band.
    for (int line : {16, 207}) {
        uint16_t saved = layers.md_rgb[PKIT_TOP + line][200];
        layers.md_rgb[PKIT_TOP + line][200] ^= 1;
        upload_decide_sky(pkit_scene(16, 207, 2));
        EXPECT_EQ(sky_ready, 0) << line;
        layers.md_rgb[PKIT_TOP + line][200] = saved;
    }
    // Outside the band a difference does not matter.
    layers.md_rgb[PKIT_TOP + 15][200] ^= 1;
    layers.md_rgb[PKIT_TOP + 208][0] ^= 1;
    upload_decide_sky(pkit_scene(16, 207, 2));
    EXPECT_EQ(sky_ready, 1);
    // No 3D lines at all: ready without comparing.
    layers.md_rgb[PKIT_TOP + 100][0] ^= 1;
    upload_decide_sky(pkit_scene(120, 119, 2));
    EXPECT_EQ(sky_ready, 1);
    // No scene: never.
    upload_decide_sky(nullptr);
    EXPECT_EQ(sky_ready, 0);
}

TEST_F(Upload, SidesWrapWhenEveryLinesEdgesRepeat)
{
    widescreen = 1;
    for (int i = 0; i < 224; i++) {
        int r = PKIT_TOP + i;
        layers.has_32x[r] = 1;
        layers.backdrop[r] = 0;
        for (int x = 0; x < 320; x++) {
            layers.x32_index[r][x] = (uint8_t)(x % 16 + (i % 3) * 16);
            layers.md_index[r][x] = 5;   // not the backdrop: priority decides
        }
        for (int k = 0; k < 256; k++)
            layers.x32_colours[r][k] = 0x8000;
    }
    upload_decide_sky(nullptr);
    EXPECT_EQ(sides_wrap, 1);
    // Columns between the edges do not matter.
    for (int i = 0; i < 224; i++)
        layers.x32_index[PKIT_TOP + i][280] = layers.x32_index[PKIT_TOP + i][40] = 200;
    upload_decide_sky(nullptr);
    EXPECT_EQ(sides_wrap, 1);
    // Not in 4:3, nor with a scene on display.
    widescreen = 0;
    upload_decide_sky(nullptr);
    EXPECT_EQ(sides_wrap, 0);
    widescreen = 1;
    upload_decide_sky(pkit_scene(16, 207, 2));
    EXPECT_EQ(sides_wrap, 0);
    // One pixel breaking the period on the right edge.
    layers.x32_index[PKIT_TOP + 80][300] = 200;
    upload_decide_sky(nullptr);
    EXPECT_EQ(sides_wrap, 0);
    layers.x32_index[PKIT_TOP + 80][300] = 300 % 16 + (80 % 3) * 16;
    // One edge pixel behind the Mega Drive picture (priority clear, not backdrop).
    layers.x32_colours[PKIT_TOP + 3][layers.x32_index[PKIT_TOP + 3][31]] = 0;
    upload_decide_sky(nullptr);
    EXPECT_EQ(sides_wrap, 0);
    layers.backdrop[PKIT_TOP + 3] = 5;   // over the backdrop it is in front again
    upload_decide_sky(nullptr);
    EXPECT_EQ(sides_wrap, 1);
    // A line without the layer.
    layers.has_32x[PKIT_TOP + 223] = 0;
    upload_decide_sky(nullptr);
    EXPECT_EQ(sides_wrap, 0);
    // A scene on display with an empty 3D band never wraps either, whatever
    // the decision before it was.
    layers.has_32x[PKIT_TOP + 223] = 1;
    upload_decide_sky(nullptr);
    ASSERT_EQ(sides_wrap, 1);
    upload_decide_sky(pkit_scene(120, 119, 2));
    EXPECT_EQ(sky_ready, 1);
    EXPECT_EQ(sides_wrap, 0);
}

TEST_F(Upload, SidesWrapAsksEveryEdgePixelToBeInFront)
{
    // Every pixel is in front by lying over the backdrop (no priority bits);
    // one pixel over another Mega Drive pixel is behind it. Only the outer 32
    // columns of each side count, on every visible line, the first and the
    // last among them.
    widescreen = 1;
    for (int i = 0; i < 224; i++) {
        int r = PKIT_TOP + i;
        layers.has_32x[r] = 1;
        layers.backdrop[r] = 0;
        for (int x = 0; x < 320; x++) {
            layers.x32_index[r][x] = (uint8_t)(x % 16 + 1);
            layers.md_index[r][x] = 0;
        }
        for (int k = 0; k < 256; k++)
            layers.x32_colours[r][k] = 0x0000;
    }
    upload_decide_sky(nullptr);
    ASSERT_EQ(sides_wrap, 1);
    const struct {
        int line, column, wraps;
    } cases[] = {
        {0, 0, 0},    {0, 319, 0},   {223, 0, 0},  {223, 319, 0},  {100, 31, 0},
        {100, 288, 0}, {100, 32, 1}, {100, 287, 1}, {0, 160, 1},
    };
    for (const auto &c : cases) {
        layers.md_index[PKIT_TOP + c.line][c.column] = 5;
        upload_decide_sky(nullptr);
        EXPECT_EQ(sides_wrap, c.wraps) << "line " << c.line << " column " << c.column;
        layers.md_index[PKIT_TOP + c.line][c.column] = 0;
    }
}

// --- The sky blend on the real driver -------------------------------------
#define SKIP_WITHOUT_GL()                                  \
    do {                                                   \
        if (!test_gl_ready())                              \
            GTEST_SKIP() << "no GL 3.3 context available"; \
    } while (0)

static double linear(double x)
{
    return x < 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

// md_blended read back, top line first: 1088 x lines RGBA floats.
static std::vector<float> blended(int lines)
{
    GLint saved = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, sky_framebuffer);
    std::vector<float> out(static_cast<size_t>(1088) * lines * 4);
    glReadPixels(0, 0, 1088, lines, GL_RGBA, GL_FLOAT, out.data());
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
    return out;
}

static uint16_t rgb565(int r, int g, int b) { return (uint16_t)(r << 11 | g << 5 | b); }

static void expect_resting_state(void);

TEST_F(Upload, SkyBlendKeepsAFlatAreaAndHalvesACheckerboard)
{
    SKIP_WITHOUT_GL();
    blend_dither = 1;
    // Columns 0-499 flat (10, 20, 5); from 500 on a checkerboard of
    // (12, 30, 9) and (8, 22, 6), one step apart.
    const uint16_t flat = rgb565(10, 20, 5), a = rgb565(12, 30, 9), b = rgb565(8, 22, 6);
    for (int r = 0; r < LAYER_ROWS; r++)
        for (int p = 0; p < PLANE_B_WIDE; p++)
            layers.plane_b[r][p] = p < 500 ? flat : ((p + r) % 2 ? a : b);
    upload_frame(pkit_scene(120, 119, 2));
    ASSERT_EQ(sky_ready, 1);
    std::vector<float> out = blended(224);
    auto at = [&](int line, int p, int c) { return out[(static_cast<size_t>(line) * 1088 + p) * 4 + c]; };
    const double steps[3] = {31, 63, 31};
    const int flat_rgb[3] = {10, 20, 5}, a_rgb[3] = {12, 30, 9}, b_rgb[3] = {8, 22, 6};
    for (int c = 0; c < 3; c++) {
        for (int line : {0, 50, 223})
            for (int p : {0, 100, 498})
                EXPECT_NEAR(at(line, p, c), linear(flat_rgb[c] / steps[c]), 1e-3) << line << " " << p;
        double half = (linear(a_rgb[c] / steps[c]) + linear(b_rgb[c] / steps[c])) / 2;
        for (int line : {1, 60, 222})
            for (int p : {520, 700, 1000})
                EXPECT_NEAR(at(line, p, c), half, 1e-3) << line << " " << p;
    }
    // The pass leaves the resting state.
    expect_resting_state();
}

TEST_F(Upload, SkyBlendCountsOnlyNeighboursOneStepAway)
{
    SKIP_WITHOUT_GL();
    blend_dither = 1;
    // Odd rows dither two close colours from column to column; even rows are
    // a far colour. A pixel of an odd row is a dither pixel (its left and
    // right neighbours are the other colour), yet its neighbours above and
    // below, the far colour, are too far to count: it averages with its left
    // and right neighbours alone, and the far rows stay as they are.
    const uint16_t far = rgb565(31, 0, 31), a = rgb565(12, 30, 9), b = rgb565(8, 22, 6);
    for (int r = 0; r < LAYER_ROWS; r++)
        for (int p = 0; p < PLANE_B_WIDE; p++)
            layers.plane_b[r][p] = r % 2 == 0 ? far : (p % 2 ? a : b);
    upload_frame(pkit_scene(120, 119, 2));
    ASSERT_EQ(sky_ready, 1);
    ASSERT_EQ(PKIT_TOP % 2, 0);
    std::vector<float> out = blended(224);
    auto at = [&](int line, int p, int c) { return out[(static_cast<size_t>(line) * 1088 + p) * 4 + c]; };
    const double steps[3] = {31, 63, 31};
    const int far_rgb[3] = {31, 0, 31}, a_rgb[3] = {12, 30, 9}, b_rgb[3] = {8, 22, 6};
    for (int c = 0; c < 3; c++) {
        double half = (linear(a_rgb[c] / steps[c]) + linear(b_rgb[c] / steps[c])) / 2;
        for (int line : {1, 61, 121})
            for (int p : {11, 500, 1000})
                EXPECT_NEAR(at(line, p, c), half, 1e-3) << line << " " << p;
        for (int line : {2, 60, 120})
            EXPECT_NEAR(at(line, 300, c), linear(far_rgb[c] / steps[c]), 1e-3) << line;
    }
}

static void expect_resting_state(void)
{
    GLint program = 0, unit = 0, row_length = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
    EXPECT_EQ(static_cast<GLuint>(program), blit_program);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_EQ(row_length, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
