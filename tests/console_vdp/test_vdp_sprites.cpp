// Sprites and shadow/highlight against the independent picture model: 80
// sprites over the per-line limits with masking, hand-made lines for the
// limit and the mask rule, and shadow/highlight on a mix of priorities.
#include "console_vdp/scene_kit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Tiles 1 to count of colour 1 all over.
void solid_tiles(vdp_kit_t *k, int count)
{
    static uint16_t solid[64];
    for (auto &w : solid)
        w = 0x1111;
    kit_vram_words(k, 32, solid, 16 * count);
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

// A hand-made line: sprite A at x 100, then a masking sprite at x 0, then B
// at x 150: B is hidden on the lines the mask covers. On the lines below,
// the mask is the first sprite found and hides nothing.
TEST(VdpSprites, MaskNeedsAnEarlierSpriteOnTheLine)
{
    vdp_kit_t *k = kit_new();
    set_layout(k);
    kit_cram(k, 0x11, 0x0222);
    solid_tiles(k, 4);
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
    solid_tiles(k, 1);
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

// Two opaque sprite pixels on one screen pixel set the collision flag;
// sprites side by side do not.
TEST(VdpSprites, OverlapSetsCollision)
{
    vdp_kit_t *k = kit_new();
    set_layout(k);
    solid_tiles(k, 1);
    const uint16_t apart[] = { 128 + 20, 0x0001, 0x0001, 128 + 40, 128 + 20, 0x0000, 0x0001, 128 + 48 };
    kit_vram_words(k, SPRITES, apart, 8);
    kit_run_frame(k);
    EXPECT_FALSE(vdp_read_status(&k->chip) & VDP_STATUS_COLLISION);
    kit_vram_word(k, SPRITES + 14, 128 + 47);
    kit_run_frame(k);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_COLLISION);
}

// A sprite linking to itself is walked no more times than the table has
// entries: it fills the line's 20 places, the walk ends, the frame ends.
TEST(VdpSprites, SelfLinkedSpriteEndsTheWalk)
{
    vdp_kit_t *k = kit_new();
    set_layout(k);
    const uint16_t looped[] = { 0, 0x0001, 0, 0, 128 + 30, 0x0001, 0x0001, 128 + 10 };
    kit_vram_words(k, SPRITES, looped, 8);
    kit_run_frame(k);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_OVERFLOW);
}

struct budget_case_t {
    const char *name;
    int h40;
    int hidden_cells;      // cells of 4-wide sprites left of the screen, before T
    int extra;             // a one-cell sprite after T
    int t_cells;           // cells of T (4 wide) that show
    int next_line_masked;  // the line ran out of pixels, so the next line's first-sprite mask works
};

void PrintTo(const budget_case_t &c, std::ostream *os)
{
    *os << c.name;
}

class SpriteCells : public ::testing::TestWithParam<budget_case_t> {};

// A line holds 40 cells of sprite pixels (32 in 32 columns), counted in
// link order including sprites off the screen: the sprite that passes the
// budget shows only the cells left, later ones none, and the line has run
// out of pixels, which lets a mask sprite that is first on the next line
// work. Using the budget exactly with the last sprite is not running out.
TEST_P(SpriteCells, BudgetCutsAndArmsTheMask)
{
    const budget_case_t &c = GetParam();
    vdp_kit_t *k = kit_new();
    set_layout(k);
    kit_register(k, 12, c.h40 ? 0x81 : 0x00);
    solid_tiles(k, 4);
    std::vector<uint16_t> table;
    auto add = [&](int y, int size, int x) {
        int link = (int)table.size() / 4 + 1;
        table.insert(table.end(), { (uint16_t)(128 + y), (uint16_t)(size << 8 | link), 0x2001, (uint16_t)x });
    };
    for (int i = 0; i < c.hidden_cells / 4; i++)
        add(50, 0x0C, 16);                 // 4 x 1 cells at screen x -112
    if (c.hidden_cells % 4)
        add(50, (c.hidden_cells % 4 - 1) << 2, 16);
    add(50, 0x0C, 128 + 100);              // T: screen 100-131, lines 50-57
    if (c.extra)
        add(50, 0x00, 128 + 200);
    add(58, 0x00, 0);                      // the mask, first on line 58
    add(58, 0x00, 128 + 250);              // B
    table[table.size() - 3] &= 0xFF00;     // B ends the list
    kit_vram_words(k, SPRITES, table.data(), (int)table.size());
    kit_run_frame(k);
    int left = c.h40 ? 0 : 32;
    const uint8_t *row = kit_row_bytes(k, 8 + 57) + left;
    for (int cell = 0; cell < 4; cell++)
        EXPECT_EQ(row[100 + cell * 8 + 3], cell < c.t_cells ? 0x11 : 0x21) << "cell " << cell;
    if (c.extra) {
        EXPECT_EQ(row[200], 0x21);
    }
    EXPECT_EQ(kit_row_bytes(k, 8 + 58)[left + 250], c.next_line_masked ? 0x21 : 0x11);
    EXPECT_EQ(kit_row_bytes(k, 8 + 59)[left + 250], 0x11);
}

INSTANTIATE_TEST_SUITE_P(
    Vdp, SpriteCells,
    ::testing::Values(budget_case_t{ "h40_exact", 1, 36, 0, 4, 0 },
                      budget_case_t{ "h40_exact_then_more", 1, 36, 1, 4, 1 },
                      budget_case_t{ "h40_cut_to_one", 1, 39, 0, 1, 1 },
                      budget_case_t{ "h40_none_left", 1, 40, 0, 0, 1 },
                      budget_case_t{ "h32_exact", 0, 28, 0, 4, 0 },
                      budget_case_t{ "h32_cut_to_two", 0, 30, 0, 2, 1 }),
    [](const ::testing::TestParamInfo<budget_case_t> &i) { return std::string(i.param.name); });

} // namespace
