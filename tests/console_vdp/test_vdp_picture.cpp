// The line renderer against the independent picture model: whole lines of
// the line buffer for planes with per-line and per-column scrolling, window
// splits, 80 sprites over the per-line limits with masking, and
// shadow/highlight on a mix of priorities.
#include "console_vdp/picture_model.h"
#include "console_vdp/vdp_kit.h"
#include "console/vdp/vdp_render.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>

namespace {

// Memory plan of the scenes (40 columns).
constexpr uint32_t PLANE_A = 0xC000, PLANE_B = 0xE000, WINDOW = 0xB000;
constexpr uint32_t SPRITES = 0xA800, HSCROLL = 0xAC00;
constexpr int TILES = 0x500;   // tiles 0 to 0x4FF at 0x0000-0x9FFF

void set_layout(vdp_kit_t *k)
{
    kit_register(k, 2, PLANE_A >> 10);
    kit_register(k, 3, WINDOW >> 10);
    kit_register(k, 4, PLANE_B >> 13);
    kit_register(k, 5, SPRITES >> 9);
    kit_register(k, 13, HSCROLL >> 10);
    kit_register(k, 7, 0x21);
}

// Tiles whose pixels are transparent one time in three.
void random_tiles(vdp_kit_t *k, kit_random_t *r)
{
    static uint16_t words[TILES * 16];
    for (int i = 0; i < TILES * 16; i++) {
        uint16_t w = 0;
        for (int n = 0; n < 4; n++) {
            uint32_t x = kit_next(r);
            w = (uint16_t)(w << 4 | (x % 3 == 0 ? 0 : 1 + (x >> 8) % 15));
        }
        words[i] = w;
    }
    kit_vram_words(k, 0, words, TILES * 16);
}

// Name-table words with every flag: priority on one entry in `high_share`.
void random_names(vdp_kit_t *k, kit_random_t *r, uint32_t table, int count, int high_share)
{
    static uint16_t words[8192];
    for (int i = 0; i < count; i++) {
        uint32_t x = kit_next(r);
        uint16_t entry = (uint16_t)((x % TILES) | (x >> 11 & 0x7800));
        if ((int)(x >> 20) % high_share == 0)
            entry |= 0x8000;
        else
            entry &= 0x7FFF;
        words[i] = entry;
    }
    kit_vram_words(k, table, words, count);
}

void random_cram(vdp_kit_t *k, kit_random_t *r)
{
    for (int i = 0; i < 64; i++)
        kit_cram(k, i, (uint16_t)(kit_next(r) & 0x0EEE));
}

// Tiles, colours and both planes' names (one entry in `high_a` / `high_b`
// of high priority).
void random_planes(vdp_kit_t *k, kit_random_t *r, int count, int high_a, int high_b)
{
    random_tiles(k, r);
    random_cram(k, r);
    random_names(k, r, PLANE_A, count, high_a);
    random_names(k, r, PLANE_B, count, high_b);
}

void sprites_off(vdp_kit_t *k)
{
    static const uint16_t none[4] = { 0, 0, 0, 0 };
    kit_vram_words(k, SPRITES, none, 4);
}

// Runs a frame and compares every visible line with the model.
void expect_frame_matches(vdp_kit_t *k, model_state_t *st)
{
    kit_run_frame(k);
    int top = (VDP_SCREEN_ROWS - k->chip.visible_lines) / 2;
    int width = model_width(&k->chip), left = (VDP_SCREEN_WIDTH - width) / 2;
    uint8_t want[VDP_SCREEN_WIDTH];
    int failed = 0;
    for (int line = 0; line < k->chip.visible_lines && failed < 3; line++) {
        model_line(&k->chip, line, st, want);
        const uint8_t *got = kit_row_bytes(k, top + line) + left;
        if (memcmp(got, want, (size_t)width) != 0) {
            int x = 0;
            while (got[x] == want[x])
                x++;
            ADD_FAILURE() << "line " << line << " differs first at x " << x << ": got 0x" << std::hex
                          << (int)got[x] << ", model 0x" << (int)want[x];
            failed++;
        }
    }
}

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

// 80 linked sprites crowded into a band of lines, so that many lines hold
// more than 20 sprites or more than 40 cells; sprite 30 sits at x = 0 and
// masks the sprites after it where an earlier one on its lines has x != 0.
void crowd_sprites(vdp_kit_t *k, kit_random_t *r, int operators)
{
    static uint16_t table[VDP_MAX_SPRITES * 4];
    for (int i = 0; i < VDP_MAX_SPRITES; i++) {
        uint32_t x = kit_next(r);
        // Mostly one cell wide, so that lines pass 20 sprites before 40 cells.
        int size = (int)(x & 3) | (i % 4 == 0 ? (int)(x & 12) : 0);
        int y = 128 + 40 + (int)(x >> 4) % 100;
        int sx = 128 - 16 + (int)(x >> 12) % 340;
        int link = i + 1 < VDP_MAX_SPRITES ? i + 1 : 0;
        uint16_t attr = (uint16_t)((x >> 20) % TILES | (kit_next(r) & 0xF800));
        if (operators && i % 5 == 0)
            attr = (uint16_t)(0x6000 | (attr & 0x9FFF));   // palette line 3: colours 14 and 15 operate
        if (i == 30)
            sx = 0, y = 128 + 60;
        table[i * 4 + 0] = (uint16_t)y;
        table[i * 4 + 1] = (uint16_t)(size << 8 | link);
        table[i * 4 + 2] = attr;
        table[i * 4 + 3] = (uint16_t)sx;
    }
    kit_vram_words(k, SPRITES, table, VDP_MAX_SPRITES * 4);
}

class CrowdedSprites : public ::testing::TestWithParam<int> {};

// 40 columns: 20 sprites and 40 cells a line of the 80; 32 columns: 16
// sprites and 32 cells of the first 64 (the table ends there).
TEST_P(CrowdedSprites, MatchModelWithLimitsAndMask)
{
    vdp_kit_t *k = kit_new();
    kit_random_t r = { 0x5EED5u + (uint32_t)GetParam() };
    set_layout(k);
    kit_register(k, 12, GetParam() ? 0x81 : 0x00);
    random_planes(k, &r, 2048, 4, 4);
    crowd_sprites(k, &r, 0);
    model_state_t st = {};
    expect_frame_matches(k, &st);
    EXPECT_TRUE(st.overflow);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_OVERFLOW);
}

INSTANTIATE_TEST_SUITE_P(Vdp, CrowdedSprites, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int> &i) { return std::string(i.param ? "h40" : "h32"); });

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

// A hand-made line: sprite A at x 100, then a masking sprite at x 0, then B
// at x 150: B is hidden on the lines the mask covers. On the lines below,
// the mask is the first sprite found and hides nothing.
TEST(VdpSprites, MaskNeedsAnEarlierSpriteOnTheLine)
{
    vdp_kit_t *k = kit_new();
    set_layout(k);
    kit_cram(k, 0x11, 0x0222);
    static uint16_t solid[64];
    for (auto &w : solid)
        w = 0x1111;
    kit_vram_words(k, 32, solid, 64);   // tiles 1-4: colour 1
    const uint16_t table[] = {
        128 + 10, 0x0001, 0x2001, 128 + 100,   // A: lines 10-17
        128 + 10, 0x0102, 0x2001, 0,           // mask: lines 10-25
        128 + 10, 0x0103, 0x2001, 128 + 150,   // B: lines 10-41
        128 + 10, 0x0300, 0x2001, 128 + 150,
    };
    kit_vram_words(k, SPRITES, table, 16);
    kit_run_frame(k);
    EXPECT_EQ(kit_row_bytes(k, 8 + 12)[100], 0x11);
    EXPECT_EQ(kit_row_bytes(k, 8 + 12)[150], 0x21);   // masked: backdrop
    EXPECT_EQ(kit_row_bytes(k, 8 + 20)[150], 0x11);   // mask first on the line: no effect
}

// 21 one-cell sprites on one line: the 21st is not drawn and the overflow
// flag is set; 20 on a line of H40 draw all.
TEST(VdpSprites, TwentyFirstSpriteOnALineIsDropped)
{
    vdp_kit_t *k = kit_new();
    set_layout(k);
    static uint16_t solid[16];
    for (auto &w : solid)
        w = 0x1111;
    kit_vram_words(k, 32, solid, 16);
    uint16_t table[21 * 4];
    for (int i = 0; i < 21; i++) {
        table[i * 4 + 0] = 128 + 50;
        table[i * 4 + 1] = (uint16_t)(i < 20 ? i + 1 : 0);
        table[i * 4 + 2] = 0x2001;
        table[i * 4 + 3] = (uint16_t)(128 + i * 12);
    }
    kit_vram_words(k, SPRITES, table, 21 * 4);
    kit_run_frame(k);
    const uint8_t *row = kit_row_bytes(k, 8 + 50);
    EXPECT_EQ(row[19 * 12], 0x11);
    EXPECT_EQ(row[20 * 12], 0x21);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_OVERFLOW);
}

TEST(VdpShadowHighlight, PriorityMixMatchesModel)
{
    vdp_kit_t *k = kit_new();
    kit_random_t r = { 0xC0FFEEu };
    set_layout(k);
    kit_register(k, 12, 0x89);
    kit_register(k, 11, 4);
    random_planes(k, &r, 2048, 3, 4);
    for (int i = 0; i < VDP_VSRAM_USED; i++)
        kit_vsram(k, i, (uint16_t)(kit_next(&r) & 0x3FF));
    crowd_sprites(k, &r, 1);
    model_state_t st = {};
    expect_frame_matches(k, &st);
    // The RGB rows show the intensities: 3-bit levels c at 2c/15 of full
    // scale normal (c * 31 / 7 with the top bits repeated), c/15 shadowed and
    // (7 + c)/15 highlighted.
    int shadowed = 0, lit = 0;
    for (int line = 0; line < 224; line++) {
        const uint8_t *bytes = kit_row_bytes(k, 8 + line);
        for (int x = 0; x < 320; x++) {
            uint16_t c = k->chip.cram[bytes[x] & 63];
            int red = c >> 1 & 7;
            int level = (bytes[x] & 0x40) ? red : (bytes[x] & 0x80) ? 7 + red : -1;
            int want = level < 0 ? (red << 2 | red >> 1) : (level << 1 | level >> 3);
            ASSERT_EQ(k->screen[(8 + line) * 320 + x] >> 11, want) << "line " << line << " x " << x;
            shadowed += (bytes[x] & 0x40) != 0;
            lit += (bytes[x] & 0x80) != 0;
        }
    }
    EXPECT_GT(shadowed, 1000);
    EXPECT_GT(lit, 20);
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
    EXPECT_EQ(k->screen[(8 + 99) * 320], vdp_cram_rgb565(0x000E, 0));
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
