// The far view: setters, grid lookup, tile walk, added props, the far prop
// test and the far track, and that the game's own polygons come out exactly
// as without it.
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <vector>
#include "console/stand_in/stand_in.h"
#include "support/scene_kit.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/emit.h"
#include "hle/far_view.h"
#include "hle/options.h"
#include "hle/props.h"
#include "hle/scene_block.h"

namespace {

constexpr uint32_t GRID = 0x15E000;             // a track with no fixed props
constexpr uint32_t GRID_LIST_AT = 0x15A6C;      // its prop list's longword
constexpr int START = 15 * 32 + 16;             // the cell of x 0..1023, z 0..1023
constexpr uint16_t TILE_COLOUR = 0x8000;        // tile colours: 0x80 + row, + column
constexpr uint16_t PROP_COLOUR = 0x6600;
constexpr uint16_t OPPONENT_COLOUR = 0x1100;

int cell(int row, int column) { return row * 32 + column; }
uint16_t tile_colour(int c) { return (uint16_t)(TILE_COLOUR + ((c / 32) << 8) + ((c % 32) << 2)); }


struct Far : ::testing::Test {
    uint32_t prop = 0;
    void SetUp() override
    {
        kit_reset();
        kit_grid_clear(GRID);
        prop = kit_square_model(0x40000, PROP_COLOUR);
    }
    // A straight track along column 16 from row `from` forward to row `to`
    // (smaller rows lie ahead, at larger z).
    void straight_track(int from, int to)
    {
        for (int r = from; r >= to; r--) kit_tile(GRID, cell(r, 16), tile_colour(cell(r, 16)));
    }
    // The game sends the tiles of the given cells; the car stands at (x, z)
    // and the camera, looking along +z, at the car's position.
    void race(const std::vector<int> &sent, int16_t x, int16_t z)
    {
        std::vector<uint32_t> models;
        for (int c : sent) models.push_back(hle_grid_cell(GRID, c));
        kit_tiles(models.data(), (int)models.size());
        kit_camera_at(x, 0, z);
        kit_focal(0x100);
        kit_record(1, {0, x, 0, z, 0, 0, 0, 0, 0});
    }
    static int count_colour(const hle_picture_t *p, uint16_t colour)
    {
        int n = 0;
        for (int i = 0; i < p->polygon_count; i++) n += (p->polygons[i].colour & 0xFFFE) == colour;
        return n;
    }
};

TEST_F(Far, SettersClampAndCountVersions)
{
    struct Case { int distance; int32_t limit; };
    const Case distances[] = {
        {12 * 1024, 0x3000000},  // 12 << 10 << 12
        {0xFF0, 0xFF0000},       // the game's own depth limit
        {0, 0xFF0000},
        {-5, 0xFF0000},
        {16384, 0x4000000},
        {100000, 0x4000000},
    };
    for (const Case &c : distances) {
        hle_set_far_view_distance(c.distance);
        EXPECT_EQ(hle_options.far_view_limit, c.limit) << c.distance;
    }
    struct Reach { int given, kept; };
    const Reach reaches[] = {{300, 512}, {511, 512}, {512, 512}, {1000, 1000}};
    for (const Reach &r : reaches) {
        hle_set_side_reach(r.given);
        EXPECT_EQ(hle_options.side_reach, r.kept) << r.given;
    }
    const int32_t before = hle_options.settings_version;
    hle_set_far_view(1);
    hle_set_far_view_tiles(3);
    hle_set_detailed_opponents(0);
    hle_set_near_limit(1);                       // does not touch the version
    EXPECT_EQ(hle_options.settings_version, before + 3);
    EXPECT_EQ(hle_options.far_view_tiles, 3);
    EXPECT_EQ(hle_options.near_limit, 1);
}

TEST_F(Far, GridOfFindsTheFirstGridHoldingTheModel)
{
    hle_far_view_forget();
    kit_grid_clear(0x15C000);
    kit_grid_clear(0x161000);
    kit_rom32(0x161000 + 4 * 700, 0x02012345);
    EXPECT_EQ(hle_grid_of(0x02012345), 0x161000u);
    // In two grids: the first in the order listed wins.
    kit_rom32(0x15C000 + 4 * 3, 0x02022222);
    kit_rom32(0x15E000 + 4 * 3, 0x02022222);
    EXPECT_EQ(hle_grid_of(0x02022222), 0x15C000u);
    EXPECT_EQ(hle_grid_of(0x02099999), 0u);
    // The last answer is cached: the same model is not searched again.
    kit_rom32(0x15C000 + 4 * 3, HLE_EMPTY_CELL);
    EXPECT_EQ(hle_grid_of(0x02099999), 0u);
    EXPECT_EQ(hle_grid_of(0x02022222), 0x15E000u);
}

TEST_F(Far, StartCellOfThePlayersPosition)
{
    struct Case { int16_t x, z; int cell; };
    const Case cases[] = {
        {512, 512, START},
        {1500, -700, 16 * 32 + 17},      // column 17, row 15 - (-1)
        {-16384, 16383, 0},              // column 0, row 0
        {16383, -16384, 1023},           // column 31, row 31
        {-16385, 0, -1},                 // column -1
        {20000, 0, -1},
    };
    for (const Case &c : cases) EXPECT_EQ(hle_grid_start_cell(c.x, c.z), c.cell) << c.x << " " << c.z;
}

TEST_F(Far, WalkCostsOneStraightAndRootTwoDiagonally)
{
    // A 3 x 3 block around the start plus one cell two steps ahead; one
    // empty cell between the start and (15, 18) makes that cell 3 steps away.
    for (int r = 13; r <= 16; r++)
        for (int c = 15; c <= 17; c++) kit_tile(GRID, cell(r, c), tile_colour(cell(r, c)));
    kit_tile(GRID, cell(14, 18), 0x9000);
    kit_tile(GRID, cell(15, 19), 0x9100);
    hle_far_view_forget();
    hle_options.far_view_tiles = 8;
    hle_walk_tiles(GRID, START);
    const float *s = hle_tile_walk.tile_steps;
    EXPECT_EQ(s[START], 0.0f);
    EXPECT_EQ(s[cell(14, 16)], 1.0f);
    EXPECT_EQ(s[cell(15, 17)], 1.0f);
    EXPECT_EQ(s[cell(14, 17)], 1.4142135f);
    EXPECT_EQ(s[cell(16, 15)], 1.4142135f);
    EXPECT_EQ(s[cell(13, 16)], 2.0f);
    EXPECT_EQ(s[cell(14, 18)], 1.0f + 1.4142135f);            // via (15, 17)
    EXPECT_EQ(s[cell(15, 19)], 1.0f + 1.4142135f + 1.4142135f); // (15, 18) is empty
    EXPECT_EQ(s[cell(15, 18)], HLE_UNREACHED);
    EXPECT_EQ(s[cell(0, 0)], HLE_UNREACHED);
}

TEST_F(Far, WalkStopsAtTheTileReachAndIsRedoneOnlyOnChange)
{
    straight_track(15, 5);
    hle_far_view_forget();
    hle_options.far_view_tiles = 3;
    hle_walk_tiles(GRID, START);
    EXPECT_EQ(hle_tile_walk.tile_steps[cell(12, 16)], 3.0f);
    // Cell (11, 16) was offered 4 steps but never settled; it is beyond reach.
    EXPECT_GT(hle_tile_walk.tile_steps[cell(11, 16)], 3.0f);
    EXPECT_EQ(hle_tile_walk.tile_steps[cell(10, 16)], HLE_UNREACHED);
    // The same grid, start and reach keep the distances even if the ROM
    // changed (the ROM never changes while a game runs).
    kit_rom32(GRID + 4 * cell(14, 16), HLE_EMPTY_CELL);
    hle_walk_tiles(GRID, START);
    EXPECT_EQ(hle_tile_walk.tile_steps[cell(13, 16)], 2.0f);
    // A new reach recomputes: the track is now cut after the start.
    hle_options.far_view_tiles = 4;
    hle_walk_tiles(GRID, START);
    EXPECT_EQ(hle_tile_walk.tile_steps[cell(13, 16)], HLE_UNREACHED);
    // A start outside the grid reaches nothing.
    hle_walk_tiles(GRID, -1);
    for (float f : hle_tile_walk.tile_steps) ASSERT_EQ(f, HLE_UNREACHED);
}

TEST_F(Far, FarTrackDrawsStraightNeighboursButNotDiagonalsAtOneTile)
{
    // Start (15, 16) sent by the game; its neighbours (15, 15) and (15, 17)
    // are one step away, (14, 15) and (14, 17) a diagonal step.
    for (int c = 15; c <= 17; c++) {
        kit_tile(GRID, cell(15, c), tile_colour(cell(15, c)));
        kit_tile(GRID, cell(14, c), tile_colour(cell(14, c)));
    }
    race({START, cell(14, 16)}, 512, 0);
    hle_set_far_view(1);
    hle_set_far_view_tiles(1);
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(count_colour(p, tile_colour(cell(15, 15))), 1);
    EXPECT_GE(count_colour(p, tile_colour(cell(15, 17))), 1);
    EXPECT_EQ(count_colour(p, tile_colour(cell(14, 15))), 0);
    EXPECT_EQ(count_colour(p, tile_colour(cell(14, 17))), 0);
    // With two tiles of reach the diagonals come in.
    hle_set_far_view_tiles(2);
    p = kit_capture(2);
    EXPECT_GE(count_colour(p, tile_colour(cell(14, 15))), 1);
    EXPECT_GE(count_colour(p, tile_colour(cell(14, 17))), 1);
}

TEST_F(Far, TileTheGameSentIsNotDrawnTwice)
{
    straight_track(15, 8);
    race({START, cell(14, 16), cell(13, 16)}, 512, 0);
    hle_set_far_view(1);
    hle_set_far_view_tiles(8);
    hle_set_far_view_distance(16 * 1024);
    const hle_picture_t *with = kit_capture(2);
    ASSERT_NE(with, nullptr);
    const int sent_far_on = count_colour(with, tile_colour(cell(14, 16)));
    const int added = count_colour(with, tile_colour(cell(9, 16)));
    hle_set_far_view(0);
    const hle_picture_t *without = kit_capture(2);
    EXPECT_EQ(sent_far_on, count_colour(without, tile_colour(cell(14, 16))));
    EXPECT_EQ(sent_far_on, 1);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(count_colour(without, tile_colour(cell(9, 16))), 0);
}

TEST_F(Far, PlayerOutsideTheGridReachesNothing)
{
    straight_track(15, 8);
    race({START}, 512, 0);
    kit_record(1, {0, 20000, 0, 0, 0, 0, 0, 0, 0});
    hle_set_far_view(1);
    hle_set_far_view_distance(16 * 1024);
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    for (int r = 14; r >= 8; r--) EXPECT_EQ(count_colour(p, tile_colour(cell(r, 16))), 0) << r;
    for (float f : hle_tile_walk.tile_steps) ASSERT_EQ(f, HLE_UNREACHED);
}

TEST_F(Far, HugeReachStillSkipsTilesTheWalkCannotReach)
{
    // Row 10 is cut off from the start by the empty rows between; with a
    // reach of 2^31 - 1 its unreached distance (1e9) is still no distance.
    straight_track(15, 13);
    kit_tile(GRID, cell(10, 16), tile_colour(cell(10, 16)));
    race({START}, 512, 0);
    hle_set_far_view(1);
    hle_set_far_view_tiles(2147483647);
    hle_set_far_view_distance(16 * 1024);
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(count_colour(p, tile_colour(cell(13, 16))), 1);
    EXPECT_EQ(count_colour(p, tile_colour(cell(10, 16))), 0);
}

TEST_F(Far, TileListInNoGridGetsNothing)
{
    straight_track(15, 8);
    const uint32_t stray = kit_square_model(0x41000, 0x5500);
    kit_tiles(&stray, 1);
    kit_camera_at(512, 0, 0);
    kit_record(1, {0, 512, 0, 0, 0, 0, 0, 0, 0});
    kit_prop_list(GRID_LIST_AT, 0x170000);
    kit_prop_entry(0x170000, {512, 0, 3000, 0, 0x100, 0});
    hle_set_far_view(1);
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(count_colour(p, tile_colour(cell(14, 16))), 0);
    EXPECT_EQ(hle_scene_uword(hle_record_offset(59)), 0) << "no props added";
    EXPECT_EQ(hle_in_far_window(hle_record_offset(1)), 0);
}

// Far view off and on over the same scene: game tiles, an opponent, a prop the
// game sent; on adds far tiles and list props. The game's own polygons keep
// their order and their slots' counts.
TEST_F(Far, GamePolygonsUnchangedByTheFarView)
{
    straight_track(15, 1);
    race({START, cell(14, 16), cell(13, 16)}, 512, 0);
    kit_record(14, {1, 512, 0, 0x300, 0, 0, 0, 0, kit_square_model(0x41000, OPPONENT_COLOUR)});
    kit_record(59, {1, 900, 0, 0x200, 0, 0, 0, 0x100, prop});
    kit_prop_list(GRID_LIST_AT, 0x170000);
    kit_prop_entry(0x170000, {900, 0, 0x200, 0, 0x100, 0x9F1000});     // sent already
    kit_prop_entry(0x17000E, {300, 0, 9000, 0, 0x100, 0x9F1000});      // far ahead
    kit_prop_entry(0x17001C, {-3000, 0, 2000, 0, 0x100, 0x9F1000});    // off the track
    for (int j = 0; j < 6; j++) kit_rom32(0x171000 + 4 * j, prop);

    const hle_picture_t *off = kit_capture(2);
    ASSERT_NE(off, nullptr);
    static hle_picture_t before;
    before = *off;
    static int32_t counted_before[HLE_BUCKETS][HLE_SH2S];
    memcpy(counted_before, hle_bucket_counted, sizeof hle_bucket_counted);
    for (int r = 12; r >= 1; r--) ASSERT_EQ(count_colour(off, tile_colour(cell(r, 16))), 0);

    hle_set_far_view(1);
    hle_set_far_view_tiles(16);
    hle_set_far_view_distance(16 * 1024);
    const hle_picture_t *on = kit_capture(2);
    ASSERT_NE(on, nullptr);
    // Far tiles out to 14 steps (row 1) and the far prop came in.
    for (int r = 12; r >= 2; r--) EXPECT_GE(count_colour(on, tile_colour(cell(r, 16))), 1) << r;
    EXPECT_EQ(count_colour(on, PROP_COLOUR), 2);
    EXPECT_EQ(hle_scene_word(hle_record_offset(60) + HLE_FIELD_Z), 9000);
    EXPECT_EQ(hle_scene_uword(hle_record_offset(61)), 0) << "off-track prop is not kept";
    EXPECT_EQ(hle_record_extra[60], 1);
    // Taking out what the far view added leaves exactly the earlier picture.
    std::vector<hle_polygon_t> own;
    bool far_prop_skipped = false;
    for (int i = 0; i < on->polygon_count; i++) {
        const hle_polygon_t &q = on->polygons[i];
        const int far_tile = (q.colour & 0xFFFE) >= TILE_COLOUR && q.colour != tile_colour(START) &&
                             (q.colour & 0xFFFE) != tile_colour(cell(14, 16)) &&
                             (q.colour & 0xFFFE) != tile_colour(cell(13, 16));
        // The far prop is the prop polygon deeper than the game's one.
        const int far_prop = (q.colour & 0xFFFE) == PROP_COLOUR && !far_prop_skipped && q.depth[0] > 1000;
        far_prop_skipped |= far_prop;
        if (!far_tile && !far_prop) own.push_back(q);
    }
    ASSERT_EQ((int)own.size(), before.polygon_count);
    for (int i = 0; i < before.polygon_count; i++)
        EXPECT_EQ(memcmp(&own[i], &before.polygons[i], sizeof(hle_polygon_t)), 0) << i;
    for (int b = 0; b < HLE_BUCKETS; b++)
        for (int c = 0; c < HLE_SH2S; c++)
            ASSERT_EQ(hle_bucket_counted[b][c], counted_before[b][c]) << b << " " << c;
}

TEST_F(Far, InFarWindowLooksAtTheBlockAroundTheRecord)
{
    straight_track(15, 12);
    race({START}, 512, 0);
    hle_set_far_view(1);
    hle_set_far_view_tiles(3);
    kit_capture(2);
    struct Case { int16_t x, z; int expected; };
    const Case cases[] = {
        {512, 3500, 1},      // on cell (12, 16), 3 steps
        {512, 4500, 1},      // (11, 16) is beyond reach but (12, 16) is next to it
        {512, 5500, 0},      // (10, 16): two rows past the last reached one
        {1500, 3500, 1},     // column 17: its block takes in column 16
        {2500, 3500, 0},     // column 18: its block covers columns 17 to 19, no track
        {512, -1500, 0},     // behind the start: row 17 and its block hold no tile
    };
    for (const Case &c : cases) {
        hle_scene_set_word(hle_record_offset(59) + HLE_FIELD_X, c.x);
        hle_scene_set_word(hle_record_offset(59) + HLE_FIELD_Z, c.z);
        EXPECT_EQ(hle_in_far_window(hle_record_offset(59)), c.expected) << c.x << " " << c.z;
    }
}

} // namespace

namespace {

// The grids, prop tables and scene are the game's data and may be anything:
// random ones must build without leaving any buffer (the sanitizer build
// checks that) or looping without end, and give a well-formed picture.
TEST(FarRobustness, RandomGridsPropsAndHudBuildWellFormedPictures)
{
    kit_reset();
    std::mt19937 rng(1214);
    auto model_address = [&]() -> uint32_t {
        switch (rng() % 4) {
        case 0: return HLE_EMPTY_CELL;
        case 1: return (uint32_t)rng();
        default: return 0x02000000 + (rng() % 0x40000);
        }
    };
    testing::internal::CaptureStderr();
    for (int round = 0; round < 40; round++) {
        for (uint32_t i = 0x40000; i < 0x80000; i++) machine.rom[i] = (uint8_t)rng();
        for (uint32_t grid : HLE_TRACK_GRID)
            for (int c = 0; c < 1024; c++) kit_rom32(grid + 4 * c, model_address());
        for (uint32_t i = 0x3900; i < 0x3C00; i++) machine.rom[i] = (uint8_t)rng();
        for (int g = 0; g < 5; g++) kit_rom32(0x15A64 + 4 * g, 0x880000 + 0x40000 + rng() % 0x40000);
        for (uint32_t i = 0; i < HLE_SCENE_BLOCK_BYTES; i++) machine.sdram[KIT_SCENE_SDRAM + i] = (uint8_t)rng();
        for (int k = 0; k < 82; k++) kit_scene16(0x100 + 20 * k, (uint16_t)(rng() % 4));
        // The first tile comes from a grid so that the far view works.
        kit_scene32(0, hle_grid_cell(HLE_TRACK_GRID[rng() % 5], (int)(rng() % 1024)));
        kit_scene16(0x10E, (uint16_t)(rng() % 2 ? rng() % 64 : rng()));
        kit_scene16(0x0CE, (uint16_t)(rng() % 0x400));
        // The car mostly inside the grid, so that the walk runs.
        kit_scene16(0x116, (uint16_t)(rng() % 8 ? (int)(rng() % 32768) - 16384 : (int)rng()));
        kit_scene16(0x11A, (uint16_t)(rng() % 8 ? (int)(rng() % 32768) - 16384 : (int)rng()));
        hle_options.far_view = 1;
        hle_options.far_view_tiles = (int32_t)(rng() % 3 ? rng() % 24 : rng());
        hle_set_far_view_distance((int)(rng() % 20000));
        hle_set_side_reach((int)(rng() % 4000));
        const hle_picture_t *p = kit_capture(2);
        if (!p) continue;
        ASSERT_LE(p->hud_from, p->polygon_count);
        ASSERT_LE(p->polygon_count, HLE_MAX_POLYGONS);
        ASSERT_LE(p->polygon_count - p->hud_from, 256);
        for (int i = 0; i < p->polygon_count; i++)
            ASSERT_TRUE(p->polygons[i].corners == 3 || p->polygons[i].corners == 4);
    }
    testing::internal::GetCapturedStderr();
    kit_reset();
}

} // namespace

namespace {

// Added props straight on the scene block: a scene is captured with the far
// view off (nothing added), then the prop functions run on it.
struct Props : ::testing::Test {
    void SetUp() override
    {
        kit_reset();
        kit_camera_at(0, 0, 0);
    }
    static int type_at(int k) { return hle_scene_uword(hle_record_offset(k)); }
};

TEST_F(Props, FixedPropsOfEachTrack)
{
    struct Case {
        uint32_t grid;
        int occupied;                 // a game prop in this slot first (0: none)
        int types[5];                 // slots 59 to 63 afterwards
    };
    const Case cases[] = {
        {0x15C000, 0, {0, 2, 2, 2, 2}},
        {0x15C000, 60, {0, 1, 0, 2, 2}},     // slot 60 taken: only the second pair
        {0x15C000, 62, {0, 2, 2, 1, 0}},
        {0x15D000, 0, {0, 0, 1, 2, 2}},
        {0x15D000, 62, {0, 0, 0, 1, 0}},
        {0x15E000, 0, {0, 0, 0, 0, 0}},
        {0x15F000, 0, {0, 1, 0, 0, 0}},
        {0x161000, 0, {0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.grid << " " << std::dec << c.occupied);
        kit_reset();
        kit_camera_at(0, 0, 0);
        // A game prop in slot 59 matching the (empty) list's entries keeps
        // the list props out of the way.
        kit_record(59, {1, 0, 0, 0x40, 0, 0, 0, 0x100, 0});
        if (c.occupied) kit_record(c.occupied, {1, 0, 0, 0x40, 0, 0, 0, 0x100, 0});
        kit_rom32(0x15A64, 0x880000 + 0x170000);
        kit_prop_entry(0x170000, {0, 0, 0x40, 0, 0, 0});
        kit_prop_entry(0x17000E, {0, 0, 0x40, 0, 0, 0});
        kit_prop_entry(0x17001C, {0, 0, 0x40, 0, 0, 0});
        for (uint32_t at = 0x15A68; at <= 0x15A74; at += 4) kit_rom32(at, 0x880000 + 0x170000);
        kit_prop_entry(0x3A4E, {0, 0, 0x40, 0, 0, 0});
        for (int i = 1; i < 4; i++) kit_prop_entry(0x3A4E + 10 * i, {0, 0, 0x40, 0, 0, 0});
        kit_capture(2);
        hle_add_props(c.grid);
        for (int k = 60; k <= 63; k++) EXPECT_EQ(type_at(k), c.types[k - 59]) << "slot " << k;
    }
}

TEST_F(Props, FixedPropWordsModelAndAngleField)
{
    // 0x15F000: type 1 at slot 60 from the entry at 0x3A9C, its angle going
    // to +12, the model from the longword at 0x3AA6.
    kit_prop_entry(0x3A9C, {100, -20, 3000, 1234, 0x180, 0});
    kit_rom32(0x3AA6, 0x02051234);
    kit_record(59, {1, 5, 0, 5, 0, 0, 0, 0, 0});
    kit_capture(2);
    hle_exact_word[(0x5B0 + 6) / 2] = 0.25;     // put_prop rewrites the exact words too
    hle_add_props(0x15F000);
    const int at = 0x5B0;
    EXPECT_EQ(hle_scene_uword(at), 1);
    EXPECT_EQ(hle_scene_word(at + 2), 100);
    EXPECT_EQ(hle_scene_word(at + 4), -20);
    EXPECT_EQ(hle_scene_word(at + 6), 3000);
    EXPECT_EQ(hle_exact_word[(at + 6) / 2], 3000.0);
    EXPECT_EQ(hle_scene_word(at + 12), 1234);
    EXPECT_EQ(hle_scene_word(at + 10), 0) << "the angle goes to +12 on this track";
    EXPECT_EQ(hle_scene_word(at + 14), 0x180);
    EXPECT_EQ(hle_scene_long(at + 16), 0x02051234u);
    EXPECT_EQ(hle_record_extra[60], 1);
}

TEST_F(Props, ListPropsTakeTheNextFreeSlots)
{
    // Slot 59 holds a two-slot prop (covering 60), 62 a one-slot prop; the
    // entries go to 61, 63 and 64. Entry 1 stands where slot 62's prop is:
    // it is there already.
    kit_record(59, {2, 1, 0, 1, 0, 0, 0, 0, 0});
    kit_record(62, {1, 700, 0, 800, 0, 0, 0, 0, 0});
    kit_capture(2);
    kit_prop_entry(0x170000, {10, 0, 20, 0, 0, 0});
    kit_prop_entry(0x17000A, {700, 0, 800, 0, 0, 0});
    kit_prop_entry(0x170014, {30, 0, 40, 0, 0, 0});
    kit_prop_entry(0x17001E, {50, 0, 60, 0, 0, 0});
    hle_list_props(0x170000, 4, 10, 0x02077770, 0);
    EXPECT_EQ(type_at(60), 0) << "covered by slot 59's prop";
    EXPECT_EQ(type_at(61), 1);
    EXPECT_EQ(hle_scene_word(hle_record_offset(61) + 2), 10);
    EXPECT_EQ(type_at(63), 1);
    EXPECT_EQ(hle_scene_word(hle_record_offset(63) + 2), 30);
    EXPECT_EQ(type_at(64), 1);
    EXPECT_EQ(hle_scene_word(hle_record_offset(64) + 2), 50);
    EXPECT_EQ(hle_scene_long(hle_record_offset(64) + 16), 0x02077770u);
    EXPECT_EQ(type_at(65), 0);
}

TEST_F(Props, NoFreeSlotEndsTheList)
{
    // Every slot taken but the last, which a two-slot prop in slot 73 covers.
    for (int k = 59; k <= 72; k++) kit_record(k, {1, (int16_t)k, 0, 0x40, 0, 0, 0, 0x100, 0});
    kit_record(73, {2, 73, 0, 0x40, 0, 0, 0, 0, 0});
    kit_capture(2);
    kit_prop_entry(0x170000, {10, 0, 20, 0, 0, 0});
    hle_list_props(0x170000, 1, 10, 0x02077770, 0);
    EXPECT_EQ(type_at(74), 0);
    for (int k = 59; k <= 72; k++) EXPECT_EQ(hle_scene_word(hle_record_offset(k) + 2), k);
}

TEST_F(Props, AnimationFrameFollowsSlot59OrTheTick)
{
    // Three list entries with frame tables at ROM 0x171000 + 0x40 e (68000
    // 0x9F1000 + 0x40 e); frame j of entry e holds model 0x02060000 + 16 e + j.
    for (int e = 0; e < 3; e++) {
        kit_prop_entry(0x170000 + 14 * e, {(int16_t)(100 * e), 0, 0, 0, 0, 0x9F1000u + 0x40 * e});
        for (int j = 0; j < 6; j++) kit_rom32(0x171000 + 0x40 * e + 4 * j, 0x02060000u + 16 * e + j);
    }
    kit_record(59, {1, 0, 0, 0x40, 0, 0, 0, 0, 0x02060000u + 16 * 1 + 4});
    kit_capture(2);
    EXPECT_EQ(hle_prop_frame(0x170000), 4);
    // No match: the tick count halves and wraps at 6 frames.
    hle_scene_set_long(hle_record_offset(59) + 16, 0x02069999);
    EXPECT_EQ(hle_prop_frame(0x170000), (hle_capture.scenes_taken / 2) % 6);
    const int32_t taken = hle_capture.scenes_taken;
    hle_capture.scenes_taken = 23;
    EXPECT_EQ(hle_prop_frame(0x170000), 5);
    hle_capture.scenes_taken = taken;
    // The list's model for frame 5 of entry 2 is taken from its table.
    hle_scene_set_word(hle_record_offset(59), 0);
    hle_list_props(0x170000 + 28, 1, 14, 0, 5);
    EXPECT_EQ(hle_scene_long(hle_record_offset(59) + 16), 0x02060000u + 32 + 5);
}

} // namespace

namespace {

// A prop beyond the game's near window is kept when it is in front and
// nearer than the far view's limit, within the side cone (|X| below
// side_reach x Z / 256 plus a tile) and beside a reachable tile; it then
// marks its slots. Each clause fails the test on its own.
TEST_F(Far, FarPropTestHasADepthRangeAndASideCone)
{
    straight_track(15, 12);
    race({START}, 512, 0);
    hle_set_far_view(1);
    hle_set_far_view_tiles(3);
    hle_set_far_view_distance(12 * 1024);      // limit 0x3000000
    hle_set_side_reach(768);                   // X within 3 Z plus 0x400000
    kit_capture(2);
    hle_scene_set_word(hle_record_offset(59) + HLE_FIELD_X, 512);
    hle_scene_set_word(hle_record_offset(59) + HLE_FIELD_Z, 3500);
    struct Case { int32_t x, z; int expected; const char *what; };
    const Case cases[] = {
        {0, 0x1000000, 1, "ahead"},
        {0, 0x2FFFFFF, 1, "just before the limit"},
        {0, 0x3000000, 0, "at the limit"},
        {0, 0x7FFFFFFF, 0, "far beyond"},
        {0, 0, 0, "at the eye"},
        {0, -0x100000, 0, "behind"},
        {0x33FFFFF, 0x1000000, 1, "inside the cone"},
        {-0x33FFFFF, 0x1000000, 1, "inside the cone, left"},
        {0x3400000, 0x1000000, 0, "on the cone's edge"},
        {-0x3400000, 0x1000000, 0, "on the cone's left edge"},
        {0x7FFFFFFF, 0x1000000, 0, "far to the side"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        hle_matrix_t m;
        hle_matrix_identity(&m);
        m.m[3] = c.x;
        m.m[11] = c.z;
        hle_record_extra[59] = hle_record_extra[60] = 0;
        EXPECT_EQ(hle_far_prop(&m, 59, 2), c.expected);
        EXPECT_EQ(hle_record_extra[59], c.expected);
        EXPECT_EQ(hle_record_extra[60], c.expected);
    }
    // Away from every reachable tile nothing passes, nor with the far view off.
    hle_matrix_t m;
    hle_matrix_identity(&m);
    m.m[11] = 0x1000000;
    hle_scene_set_word(hle_record_offset(59) + HLE_FIELD_X, 2500);
    EXPECT_EQ(hle_far_prop(&m, 59, 1), 0);
    hle_scene_set_word(hle_record_offset(59) + HLE_FIELD_X, 512);
    hle_set_far_view(0);
    EXPECT_EQ(hle_far_prop(&m, 59, 1), 0);
}

} // namespace

namespace {

// Crafted scene data cannot make the far track pass take long: its work per
// build (vertices transformed plus polygon records read) is bounded. Every
// cell here holds a model of 1025 vertices (1024 are used, and each draw says
// so on standard error) and no polygon: with the bound of 131072 exactly 128
// cells are drawn although several hundred are reachable and in view.
TEST_F(Far, FarTrackWorkPerBuildIsBounded)
{
    const uint32_t at = kit_model_begin(0x60000);
    kit_model_end();
    kit_rom16(0x60000, 1025);
    kit_rom16(0x60000 + 4 + 6 * 1025, 0x0C00);
    for (int c = 0; c < HLE_GRID_CELLS; c++) kit_rom32(GRID + 4 * (uint32_t)c, at);
    kit_tile(GRID, START, tile_colour(START));
    race({START}, 512, 512);
    hle_set_far_view(1);
    hle_set_far_view_tiles(31);
    hle_set_far_view_distance(16 * 1024);
    hle_set_side_reach(1024);
    testing::internal::CaptureStderr();
    ASSERT_NE(kit_capture(2), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    int draws = 0;
    for (size_t p = said.find("hle: model with 1025 vertices\n"); p != std::string::npos;
         p = said.find("hle: model with 1025 vertices\n", p + 1))
        draws++;
    EXPECT_EQ(draws, HLE_FAR_TRACK_WORK / 1024);
    EXPECT_EQ(hle_far_track.work_left, 0);
    // The game's own passes are not bounded by it.
    EXPECT_GT(hle_master_geometry.work_left, HLE_WORK_UNBOUNDED - 1000);
}

// The winding course of the far view's benchmark stays far below the bound:
// no picture of the game's kind of data is cut.
TEST_F(Far, AWellFormedCourseUsesLittleOfTheBound)
{
    straight_track(15, 1);
    race({START, cell(14, 16), cell(13, 16)}, 512, 0);
    hle_set_far_view(1);
    hle_set_far_view_tiles(31);
    hle_set_far_view_distance(16 * 1024);
    ASSERT_NE(kit_capture(2), nullptr);
    EXPECT_GT(hle_far_track.work_left, HLE_FAR_TRACK_WORK - 1000);
}

} // namespace
