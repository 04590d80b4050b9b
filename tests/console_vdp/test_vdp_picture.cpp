// The line renderer against the independent picture model: whole lines of
// the line buffer for planes with per-line and per-column scrolling and
// window splits; the blanked left column, double-resolution interlace,
// display off, a mid-frame colour change and 32 columns.
#include "console_vdp/scene_kit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct scroll_case_t {
    const char *name;
    int hscroll_mode;     // register 11 bits 0-1
    int per_column;       // register 11 bit 2
    int size;             // register 16
    int h40;
};

void PrintTo(const scroll_case_t &c, std::ostream *os)
{
    *os << c.name;
}


class PlaneScroll : public ::testing::TestWithParam<scroll_case_t> {};

TEST_P(PlaneScroll, LinesMatchModel)
{
    const scroll_case_t &c = GetParam();
    vdp_kit_t *k = kit_new();
    kit_random_t r = { 0x1234567u + (uint32_t)c.hscroll_mode * 77 + (uint32_t)c.size };
    set_layout(k);
    kit_register(k, 12, c.h40 ? 0x81 : 0x00);
    kit_register(k, 11, c.hscroll_mode | c.per_column << 2);
    kit_register(k, 16, c.size);
    random_planes(k, &r, 4096, 3, 3);
    static uint16_t hs[448];
    for (int i = 0; i < 448; i++)
        hs[i] = (uint16_t)(kit_next(&r) & 0x3FF);
    kit_vram_words(k, HSCROLL, hs, 448);
    for (int i = 0; i < VDP_VSRAM_USED; i++)
        kit_vsram(k, i, (uint16_t)(kit_next(&r) & 0x3FF));
    sprites_off(k);
    model_state_t st = {};
    expect_frame_matches(k, &st);
}

INSTANTIATE_TEST_SUITE_P(
    Vdp, PlaneScroll,
    ::testing::Values(scroll_case_t{ "line_h_column_v", 3, 1, 0x01, 1 },
                      scroll_case_t{ "cell_h_column_v_tall", 2, 1, 0x10, 1 },
                      scroll_case_t{ "full_h_full_v_wide", 0, 0, 0x03, 1 },
                      scroll_case_t{ "eight_line_h_column_v_h32", 1, 1, 0x11, 0 }),
    [](const ::testing::TestParamInfo<scroll_case_t> &i) { return std::string(i.param.name); });

struct window_case_t {
    const char *name;
    int h, v;   // registers 17 and 18
};

void PrintTo(const window_case_t &c, std::ostream *os)
{
    *os << c.name;
}


class WindowSplit : public ::testing::TestWithParam<window_case_t> {};

TEST_P(WindowSplit, LinesMatchModel)
{
    vdp_kit_t *k = kit_new();
    kit_random_t r = { 0xBEEF01u + (uint32_t)GetParam().h * 3 + (uint32_t)GetParam().v };
    set_layout(k);
    kit_register(k, 11, 3);
    kit_register(k, 16, 0x01);
    kit_register(k, 17, GetParam().h);
    kit_register(k, 18, GetParam().v);
    random_planes(k, &r, 2048, 2, 2);
    random_names(k, &r, WINDOW, 2048, 2);
    static uint16_t hs[448];
    for (int i = 0; i < 448; i++)
        hs[i] = (uint16_t)(kit_next(&r) & 0x3FF);
    kit_vram_words(k, HSCROLL, hs, 448);
    sprites_off(k);
    model_state_t st = {};
    expect_frame_matches(k, &st);
}

INSTANTIATE_TEST_SUITE_P(
    Vdp, WindowSplit,
    ::testing::Values(window_case_t{ "left_and_top", 0x0A, 0x05 },
                      window_case_t{ "right_and_bottom", 0x8C, 0x92 },
                      window_case_t{ "right_past_edge", 0x9F, 0x00 },
                      window_case_t{ "whole_screen", 0x00, 0x80 }),
    [](const ::testing::TestParamInfo<window_case_t> &i) { return std::string(i.param.name); });

// Register 0 bit 5 shows the backdrop over the line's first eight pixels.
TEST(VdpPicture, LeftColumnBlankMatchesModel)
{
    vdp_kit_t *k = kit_new();
    kit_random_t r = { 0x1EF7u };
    set_layout(k);
    kit_register(k, 0, 0x24);
    random_planes(k, &r, 2048, 2, 2);
    crowd_sprites(k, &r, 0);
    model_state_t st = {};
    expect_frame_matches(k, &st);
    EXPECT_EQ(kit_row_bytes(k, 8 + 100)[7], 0x21);
}

// Double-resolution interlace: cells are 8 x 16 (64 bytes a tile) and each
// field shows every other line of the 448-line picture: line L of the even
// field is picture line 2L, of the odd field 2L + 1. Sprites are placed 256
// above the screen with 16-line cells.
TEST(VdpPicture, DoubleResolutionFieldsShowAlternateLines)
{
    vdp_kit_t *k = kit_new();
    set_layout(k);
    kit_register(k, 12, 0x87);
    // Tile 1 (64 bytes at 0x40): row n has colour n (rows 0-15; row 0 transparent).
    uint16_t tile[32];
    for (int row = 0; row < 16; row++)
        tile[row * 2] = tile[row * 2 + 1] = (uint16_t)(row * 0x1111);
    kit_vram_words(k, 0x40, tile, 32);
    static uint16_t names[2048];
    for (auto &n : names)
        n = 0x0001;
    kit_vram_words(k, PLANE_B, names, 2048);
    // A 1 x 1 sprite (8 x 16) of tile 1 at picture lines 2 x 40 .. + 15, x 100.
    const uint16_t sprite[4] = { 256 + 80, 0x0000, 0x2001, 128 + 100 };
    kit_vram_words(k, SPRITES, sprite, 4);
    // The field flag flips at each frame's start; the lines of a frame are
    // drawn with the field it started with.
    for (int field = 0; field < 2; field++) {
        int odd = k->chip.odd_frame;
        vdp_run(&k->chip, vdp_clocks_to_frame_end(&k->chip));
        ASSERT_NE(k->chip.odd_frame, odd);
        odd = k->chip.odd_frame;
        kit_run_to_row(k, 100);
        for (int line = 0; line < 40; line++) {
            int colour = (2 * line + odd) % 16;
            ASSERT_EQ(kit_row_bytes(k, 8 + line)[10], colour ? colour : 0x21) << "field " << odd << " line " << line;
        }
        // The sprite's row 6 or 7 (picture line 86 or 87) on screen line 43.
        EXPECT_EQ(kit_row_bytes(k, 8 + 43)[100], 0x10 + 6 + odd);
    }
}


TEST(VdpPicture, DisplayOffShowsBackdropAndMarksIt)
{
    vdp_kit_t *k = kit_new();
    kit_random_t r = { 99 };
    set_layout(k);
    random_tiles(k, &r);
    random_names(k, &r, PLANE_B, 2048, 2);
    kit_register(k, 1, 0x04);
    kit_run_frame(k);
    for (int x = 0; x < 320; x++) {
        ASSERT_EQ(kit_row_bytes(k, 100)[x], 0x21);
        ASSERT_EQ(k->backdrop[100 * 320 + x], 1);
    }
    EXPECT_EQ(k->line_bytes[100 * VDP_LINE_BYTES], 0x21);   // the border
}

// A palette change between lines shows from the next line drawn on.
TEST(VdpPicture, MidFrameCramChangeShowsOnLaterLines)
{
    vdp_kit_t *k = kit_new();
    kit_register(k, 7, 0x05);
    kit_cram(k, 5, 0x000E);
    kit_run_to_row(k, 100);
    kit_cram(k, 5, 0x0E00);
    kit_run_to_row(k, 200);
    EXPECT_EQ(k->screen[(8 + 99) * 320], vdp_colour_rgb565(0x000E, 0));
    EXPECT_EQ(k->screen[(8 + 99) * 320], 0xF800);
    EXPECT_EQ(k->screen[(8 + 101) * 320], 0x001F);
}

TEST(VdpPicture, ThirtyTwoColumnsAreCentredInBackdrop)
{
    vdp_kit_t *k = kit_new();
    kit_random_t r = { 7 };
    set_layout(k);
    kit_register(k, 12, 0);
    random_tiles(k, &r);
    random_names(k, &r, PLANE_B, 2048, 2);
    sprites_off(k);
    model_state_t st = {};
    expect_frame_matches(k, &st);
    EXPECT_EQ(kit_row_bytes(k, 50)[0], 0x21);
    EXPECT_EQ(kit_row_bytes(k, 50)[319], 0x21);
}

} // namespace
