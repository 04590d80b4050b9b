// Emission and depth sorting: facing tests, depth modes, the bucket limits,
// shading and the budget charge, on polygons set up corner by corner.
#include <gtest/gtest.h>
#include <cmath>
#include "support/scene_kit.h"
#include "hle/emit.h"
#include "hle/options.h"
#include "hle/scene_block.h"

namespace {

hle_geometry_t g;
hle_picture_t picture;

struct Emit : ::testing::Test {
    void SetUp() override
    {
        kit_reset();
        memset(hle_scene, 0, sizeof hle_scene);
        hle_emit_clear();
        hle_geometry_begin(&g, 0, 0x100, 0x06010000, 0x06012FEC);
        hle_matrix_identity(&g.matrix);
    }
    // Corners at one z, screen positions (0,0) (10,0) (10,10) (0,10): they
    // face the camera in both tests (a = 10 x 10 + 0 = 100 > 0).
    void square(int32_t z)
    {
        const int16_t xs[4] = {0, 10, 10, 0}, ys[4] = {0, 0, 10, 10};
        for (int i = 0; i < 4; i++) {
            hle_vertex_t &v = g.corners[i];
            v.z = z;
            v.sx = xs[i];
            v.sy = ys[i];
            v.fx = xs[i];
            v.fy = ys[i];
            v.zd = z / 65536.0;
        }
    }
};

TEST_F(Emit, FacingTestsDecideDrawnWith)
{
    // Corner 1's y decides: corners (0,0) (10,y1) (10,10):
    //   a = 10 (10 - y1) + 0 = 100 - 10 y1: y1 = 20 gives a = -100 (away).
    struct { int16_t sy1; float fy1; int drawn; int32_t drawn_with; } turns[] = {
        {0, 0.0f, 1, HLE_DRAWN_BOTH},
        {20, 20.0f, 0, 0},                        // both away: dropped
        {0, 20.0f, 1, HLE_DRAWN_SH2_ONLY},        // only the integer test passes
        {20, 0.0f, 1, HLE_DRAWN_EXACT_ONLY},      // only the exact test passes
    };
    for (const auto &t : turns) {
        hle_emit_clear();
        square(0x40000);
        g.corners[1].sy = t.sy1;
        g.corners[1].fy = t.fy1;
        hle_emit(&g, HLE_FLAG_FACING, 3);
        ASSERT_EQ(hle_emit_output(&picture), t.drawn) << t.sy1 << " " << t.fy1;
        if (t.drawn) {
            EXPECT_EQ(picture.polygons[0].drawn_with, t.drawn_with);
        }
    }
}

TEST_F(Emit, TheMirrorFlagInvertsTheFacingTest)
{
    square(0x40000);
    hle_scene[HLE_SCENE_MIRROR] = 1;
    hle_emit(&g, HLE_FLAG_FACING, 4);
    EXPECT_EQ(hle_pool_count, 0);
    // Without the facing flag the mirror changes nothing.
    hle_emit(&g, 0, 4);
    EXPECT_EQ(hle_pool_count, 1);
    // A polygon facing away in the unmirrored picture is drawn mirrored.
    g.corners[1].sy = 20;
    g.corners[1].fy = 20;
    hle_emit(&g, HLE_FLAG_FACING, 3);
    EXPECT_EQ(hle_pool_count, 2);
}

TEST_F(Emit, DepthModes)
{
    // Corner z: 0x10000, 0x20000, 0x30000, 0x40000.
    for (int i = 0; i < 4; i++) g.corners[i].z = 0x10000 * (i + 1);
    struct { uint16_t mode; int n; int32_t depth; } cases[] = {
        {0, 4, 0xA0000 >> 2},                     // sum 0xA0000
        {0, 3, (int32_t)(((int64_t)0x60000 * 0x5555) >> 16)},   // 0x1FFFE, not 0x20000
        {2, 4, 0x10000}, {4, 4, 0x40000}, {4, 3, 0x30000},
        {6, 4, 0x40000 + 0x180000}, {8, 4, 0x40000 + 0x100000}, {10, 4, 0x40000 + 0x240000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hle_polygon_depth(&g, c.mode, c.n), c.depth) << c.mode << " " << c.n;
    EXPECT_EQ(hle_polygon_depth(&g, 0, 3), 0x1FFFE);
}

TEST_F(Emit, TriangleDepthMode0Uses0x5555)
{
    // Z 0x10000, 0x10000, 0x10001: (0x30001 x 0x5555) >> 16 = 0xFFFF, bucket
    // 0xFFFF >> 11 = 31; the exact third 0x10000.55 would give bucket 32.
    g.corners[0].z = g.corners[1].z = 0x10000;
    g.corners[2].z = 0x10001;
    const int32_t depth = hle_polygon_depth(&g, 0, 3);
    EXPECT_EQ(depth, 0xFFFF);
    EXPECT_EQ(hle_depth_bucket(depth), 31);
}

TEST_F(Emit, UnknownDepthModesAreReportedAndSortByZmax)
{
    for (int i = 0; i < 4; i++) g.corners[i].z = 0x10000 * (i + 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(hle_polygon_depth(&g, 12, 4), 0x40000);
    EXPECT_EQ(hle_polygon_depth(&g, 14, 4), 0x40000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "hle: depth mode c\nhle: depth mode e\n");
}

TEST_F(Emit, DepthToBucket)
{
    struct { int32_t depth; int bucket; } cases[] = {
        {0, 0}, {0xFFFFF, 0x1FF}, {0x100000, 0x200}, {0xFEFFFF, 0x7F7 + 0x180},
        {0xFF0000, 0x980}, {0x1FEFFFF, 0x980 + 0xFF}, {0x2000000, 0x980 + 0x101},
    };
    for (const auto &c : cases) EXPECT_EQ(hle_depth_bucket(c.depth), c.bucket) << std::hex << c.depth;
}

TEST_F(Emit, AFullBucketMovesAPolygonOnAndAFullNextBucketDropsIt)
{
    // z 0x40000 everywhere: depth 0x40000, bucket 0x80.
    square(0x40000);
    for (int i = 0; i < 8; i++) hle_emit(&g, 0, 4);
    EXPECT_EQ(hle_bucket_counted[0x80][0], 8);
    hle_emit(&g, 0, 4);
    EXPECT_EQ(hle_bucket_counted[0x81][0], 1);
    for (int i = 0; i < 7; i++) hle_emit(&g, 0, 4);
    EXPECT_EQ(hle_bucket_counted[0x81][0], 8);
    hle_emit(&g, 0, 4);                           // 0x80 and 0x81 both full
    EXPECT_EQ(hle_pool_count, 16);
    // The other SH2 has its own slots.
    g.cpu = 1;
    hle_emit(&g, 0, 4);
    EXPECT_EQ(hle_bucket_counted[0x80][1], 1);
    // Sixteen counted polygons cost 16 x 20 bytes.
    EXPECT_EQ(g.budget_used, 0x06010000u + 16 * 20 + 20);
}

TEST_F(Emit, TheDeepestCountedBucketStillMovesOn)
{
    // Depth 0xFEFFFF (mode 4, zmax) is the deepest the game sorts itself:
    // (0xFEFFFF >> 13) + 0x180 = 0x977. A ninth polygon moves to 0x978,
    // still below the counted limit 0x980.
    square(0xFEFFFF);
    for (int i = 0; i < 9; i++) hle_emit(&g, 4, 4);
    EXPECT_EQ(hle_bucket_counted[0x977][0], 8);
    EXPECT_EQ(hle_bucket_counted[0x978][0], 1);
}

TEST_F(Emit, ExactOnlyPolygonsNeverPushTheGamesOwnOut)
{
    // Integer a = 0 (all corners on one pixel), exact b = 0.5 x 0.5 > 0.
    square(0x40000);
    for (int i = 0; i < 3; i++) g.corners[i].sx = g.corners[i].sy = 0;
    g.corners[1].fx = 0.5f;
    g.corners[1].fy = 0.0f;
    g.corners[2].fx = 0.5f;
    g.corners[2].fy = 0.5f;
    g.corners[0].fx = g.corners[0].fy = 0.0f;
    hle_emit(&g, HLE_FLAG_FACING, 4);
    EXPECT_EQ(hle_bucket_counted[0x80][0], 0);
    EXPECT_EQ(hle_bucket_total[0x80][0], 1);
    EXPECT_EQ(g.budget_used, 0x06010000u);        // no charge either
    // Now eight of the game's polygons still all fit into bucket 0x80.
    square(0x40000);
    for (int i = 0; i < 8; i++) hle_emit(&g, 0, 4);
    EXPECT_EQ(hle_bucket_counted[0x80][0], 8);
    EXPECT_EQ(hle_bucket_counted[0x81][0], 0);
    ASSERT_EQ(hle_emit_output(&picture), 9);
    EXPECT_EQ(picture.polygons[0].drawn_with, HLE_DRAWN_EXACT_ONLY);
}

TEST_F(Emit, ExtensionPolygonsHaveTwentyFourPlacesOfTheirOwn)
{
    square(0x40000);
    g.polygon_far = 1;
    for (int i = 0; i < 30; i++) hle_emit(&g, 0, 4);
    EXPECT_EQ(hle_bucket_total[0x80][0], 24);
    EXPECT_EQ(hle_bucket_counted[0x80][0], 0);
    g.polygon_far = 0;
    for (int i = 0; i < 8; i++) hle_emit(&g, 0, 4);
    EXPECT_EQ(hle_bucket_total[0x80][0], 32);
}

TEST_F(Emit, TheGamesDepthLimitNeedsTheFarView)
{
    // Depth exactly 0xFF0000: dropped without the far view.
    square(0xFF0000);
    hle_emit(&g, 4, 4);
    EXPECT_EQ(hle_pool_count, 0);
    // With the far view and a limit above it: bucket 0x980, not counted.
    hle_options.far_view = 1;
    hle_options.far_view_limit = 0x2000000;
    hle_emit(&g, 4, 4);
    EXPECT_EQ(hle_pool_count, 1);
    EXPECT_EQ(hle_bucket_total[0x980][0], 1);
    EXPECT_EQ(hle_bucket_counted[0x980][0], 0);
    // At the limit itself: dropped.
    square(0x2000000);
    hle_emit(&g, 4, 4);
    EXPECT_EQ(hle_pool_count, 1);
}

TEST_F(Emit, ShadingByTheNormalsCameraY)
{
    // Identity matrix: shade = normal y = word x 4; v = floor(-shade / 16384)
    // clamped to -4..3, added to the palette index (high byte).
    struct { int16_t normal_y_word; uint16_t colour; } cases[] = {
        {0x1000, 0x4100 - 0x100},                 // shade 0x4000: v = -1
        {0x0FFF, 0x4100 - 0x100},                 // shade 0x3FFC: floor(-0.99) = -1
        {0, 0x4100},
        {-0x2000, 0x4100 + 0x200},                // shade -0x8000: v = 2
        {0x7FFF, 0x4100 - 0x400},                 // clamped to -4
        {-0x7FFF, 0x4100 + 0x300},                // clamped to 3
    };
    for (const auto &c : cases) {
        hle_emit_clear();
        square(0x40000);
        g.colour = 0x4102;                        // dithered
        g.normal[0] = g.normal[2] = 0;
        g.normal[1] = c.normal_y_word * 4;
        hle_emit(&g, HLE_FLAG_NORMAL, 4);
        ASSERT_EQ(hle_emit_output(&picture), 1);
        EXPECT_EQ(picture.polygons[0].colour, c.colour | 0x0002) << c.normal_y_word;
    }
}

TEST_F(Emit, OutputIsFarthestFirstSlaveBeforeMaster)
{
    // Master near (bucket 0x80), master far (bucket 0x100), slave far.
    square(0x40000);
    g.colour = 0x0100;
    hle_emit(&g, 0, 4);
    square(0x80000);
    g.colour = 0x0200;
    hle_emit(&g, 0, 4);
    g.cpu = 1;
    g.colour = 0x0300;
    hle_emit(&g, 0, 4);
    ASSERT_EQ(hle_emit_output(&picture), 3);
    EXPECT_EQ(picture.polygons[0].colour, 0x0300);
    EXPECT_EQ(picture.polygons[1].colour, 0x0200);
    EXPECT_EQ(picture.polygons[2].colour, 0x0100);
}

} // namespace

namespace {

// A corner whose exact projection is no number (or beyond the float range)
// takes the SH2's position, and its depth 0, so no picture carries a NaN.
TEST(EmitRobustness, CornersWithoutAnExactProjectionTakeTheSh2s)
{
    static hle_geometry_t g;
    hle_emit_clear();
    hle_geometry_begin(&g, 0, 0x100, 0x06010000, 0x06012FEC);
    for (int i = 0; i < 4; i++) {
        g.corners[i].z = 0x40000;
        g.corners[i].zd = 4.0;
        g.corners[i].sx = (int16_t)(10 * i);
        g.corners[i].sy = (int16_t)(-5 * i);
        g.corners[i].fx = 10.5f * i;
        g.corners[i].fy = -5.5f * i;
    }
    g.corners[0].fx = NAN;
    g.corners[2].fy = INFINITY;
    g.corners[3].zd = NAN;
    hle_emit(&g, 0, 4);
    ASSERT_EQ(hle_pool_count, 1);
    const hle_polygon_t &p = hle_pool[0];
    EXPECT_EQ(p.fx[0], 0.0f);
    EXPECT_EQ(p.fy[0], 0.0f);
    EXPECT_EQ(p.fx[1], 10.5f);
    EXPECT_EQ(p.fx[2], 20.0f);
    EXPECT_EQ(p.fy[2], -10.0f);
    EXPECT_EQ(p.depth[3], 0.0f);
    EXPECT_EQ(p.depth[1], 64.0f);
}

} // namespace
