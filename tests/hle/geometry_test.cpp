// Models and polygons: vertex transforms in both arithmetics, projection,
// near clipping and strip loading, worked by hand from the SH2's rules.
#include <gtest/gtest.h>
#include <cmath>
#include "support/scene_kit.h"
#include "hle/geometry.h"
#include "hle/emit.h"
#include "hle/scene_block.h"
#include "hle/options.h"

namespace {

hle_geometry_t g;

struct Geometry : ::testing::Test {
    void SetUp() override
    {
        kit_reset();
        hle_scene_load(hle_scene);      // block of zeros: no mirror
        memset(hle_scene, 0, sizeof hle_scene);
        hle_emit_clear();
        hle_geometry_begin(&g, 0, 0x100, 0x06010000, 0x06012FEC);
        hle_geometry_set_near(&g, 0x10000);
        g.shift = 6;
        hle_matrix_identity(&g.matrix);
    }
};

TEST_F(Geometry, VertexThroughTheIdentityTruncatesLikeTheSh2)
{
    // Z = 0x40000 (4.0): G = (0x100 << 32) / 0x40000 = 0x400000.
    // Words (-16, -8, 0) << 6 = (-0x400, -0x200, 0):
    //   sx = (0x400000 x -0x400) >> 32 = -1,
    //   sy = (0x400000 x -0x200) >> 32 = -0.5 floored to -1;
    //   exactly fx = -0x400/65536 x 256 / 4 = -1.0, fy = -0.5.
    g.matrix.m[11] = 0x40000;
    g.matrix.d[11] = 4.0;
    hle_vertex_t v;
    hle_transform_vertex(&g, -16 * 64, -8 * 64, 0, &v);
    EXPECT_EQ(v.x, -0x400);
    EXPECT_EQ(v.y, -0x200);
    EXPECT_EQ(v.z, 0x40000);
    EXPECT_EQ(v.sx, -1);
    EXPECT_EQ(v.sy, -1);
    EXPECT_FLOAT_EQ(v.fx, -1.0f);
    EXPECT_FLOAT_EQ(v.fy, -0.5f);
    EXPECT_DOUBLE_EQ(v.zd, 4.0);
}

TEST_F(Geometry, VertexThroughARotatedMatrixUsesTheGamesSineTable)
{
    // rotate_y(1024), an eighth of a turn: the table's entry 512 is
    // round(16384 sin 45deg) = 11585, so c = s = 46340 (not 46341).
    // Row 0 = (46340, 0, -46340), row 2 = (46340, 0, 46340).
    // Vertex (0x10000, 0, 0) with z translation 0x40000:
    //   X = 46340, Z = 0x40000 + 46340 = 308484,
    //   G = 2^40 / 308484 = 3564241, sx = (3564241 x 46340) >> 32 = 38;
    //   exactly xd = cos 45deg = 0.70711, zd = 4.70711, fx = 256 xd / zd = 38.4566.
    hle_rotate_y(&g.matrix, hle_angle_t{1024, 1024.0});
    EXPECT_EQ(g.matrix.m[0], 46340);
    EXPECT_EQ(g.matrix.m[2], -46340);
    EXPECT_EQ(g.matrix.m[8], 46340);
    EXPECT_EQ(g.matrix.m[10], 46340);
    g.matrix.m[11] = 0x40000;
    g.matrix.d[11] = 4.0;
    hle_vertex_t v;
    hle_transform_vertex(&g, 0x10000, 0, 0, &v);
    EXPECT_EQ(v.x, 46340);
    EXPECT_EQ(v.z, 308484);
    EXPECT_EQ(v.sx, 38);
    EXPECT_NEAR(v.xd, 0.7071067811865476, 1e-12);
    EXPECT_NEAR(v.fx, 38.4566028, 1e-4);
}

TEST_F(Geometry, RotationsTurnTheNamedColumns)
{
    // A quarter turn (2048): c = 0, s = 0x10000 from entries 1024 and 2048.
    struct { void (*rotate)(hle_matrix_t *, hle_angle_t); int i, j; } cases[] = {
        {hle_rotate_z, 1, 0}, {hle_rotate_x, 2, 1}, {hle_rotate_y, 0, 2},
    };
    // rotate_z: (col0, col1) -> (-col1, col0), so row 1 gets col0 = -1 and
    // row 0 col1 = +1; rotate_x: (col1, col2) -> (-col2, col1): row 2 col1
    // = -1; rotate_y: (col0, col2) -> (col2, -col0): row 0 col2 = -1. In each
    // case entry (row i, col j) becomes -1 and (row j, col i) +1.
    for (const auto &c : cases) {
        hle_matrix_t m;
        hle_matrix_identity(&m);
        c.rotate(&m, hle_angle_t{2048, 2048.0});
        EXPECT_EQ(m.m[4 * c.i + c.j], -0x10000);
        EXPECT_EQ(m.m[4 * c.j + c.i], 0x10000);
        EXPECT_EQ(m.m[4 * c.i + c.i], 0);
        EXPECT_NEAR(m.d[4 * c.i + c.j], -1.0, 1e-15);
    }
}

TEST_F(Geometry, TranslationsShiftWorldAndLocalWordsDifferently)
{
    // Record 2 at (1, 2, 3): world t = (1 << 12, 2 << 8, 3 << 12),
    // local t = (1 << 8, 2 << 8, 3 << 8).
    hle_scene_set_word(0x128 + 2, 1);
    hle_scene_set_word(0x128 + 4, 2);
    hle_scene_set_word(0x128 + 6, 3);
    hle_matrix_t m;
    hle_matrix_identity(&m);
    hle_translate_to_world_position(&m, 0x128);
    EXPECT_EQ(m.m[3], 0x1000);
    EXPECT_EQ(m.m[7], 0x200);
    EXPECT_EQ(m.m[11], 0x3000);
    EXPECT_DOUBLE_EQ(m.d[3], 0x1000 / 65536.0);
    hle_matrix_identity(&m);
    hle_translate_to_local_position(&m, 0x128);
    EXPECT_EQ(m.m[3], 0x100);
    EXPECT_EQ(m.m[11], 0x300);
}

// A quad model of corners (x, y, z) words (shift 6), flags and colour given.
uint32_t quad_model(const int16_t corners[4][3], uint16_t flags)
{
    const uint32_t at = kit_model_begin(KIT_MODEL_AREA);
    for (int i = 0; i < 4; i++) kit_vertex(corners[i][0], corners[i][1], corners[i][2]);
    kit_quad(flags, 0x4100, 0, 1, 2, 3);
    kit_model_end();
    return at;
}

hle_picture_t picture;

TEST_F(Geometry, QuadCornersAtAKnownFocalLength)
{
    // Focal 0x400, corners at z 0x40000: G = 2^42 / 2^18 = 2^24, so a
    // corner at x word 99 (6336 fixed) is 6336 / 256 = 24.75 pixels:
    // sx = 24 on the right, -25 on the left (the shift floors), fx = +-24.75.
    g.focal = 0x400;
    hle_geometry_set_near(&g, 0x10000);
    const int16_t q[4][3] = {{-99, -99, 0x1000}, {99, -99, 0x1000}, {99, 99, 0x1000}, {-99, 99, 0x1000}};
    hle_draw_model(&g, quad_model(q, 0));
    ASSERT_EQ(hle_emit_output(&picture), 1);
    const hle_polygon_t &p = picture.polygons[0];
    EXPECT_EQ(p.corners, 4);
    const int16_t x[4] = {-25, 24, 24, -25}, y[4] = {-25, -25, 24, 24};
    const float fx[4] = {-24.75f, 24.75f, 24.75f, -24.75f};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(p.x[i], x[i]);
        EXPECT_EQ(p.y[i], y[i]);
        EXPECT_FLOAT_EQ(p.fx[i], fx[i]);
        EXPECT_FLOAT_EQ(p.depth[i], 64.0f);      // zd 4.0 x 16
    }
    EXPECT_EQ(p.colour, 0x4100);
    // A counted quad costs 20 bytes of the SH2's polygon buffer.
    EXPECT_EQ(g.budget_used, 0x06010000u + 20);
}

TEST_F(Geometry, QuadWithCorner0BehindGivesTheClippedQuadAndATriangle)
{
    // Near 0x10000, focal 0x100 (near_scale 2^24). Corner 0 at z 0 (behind),
    // the others at z 0x20000 (G = 2^23):
    //   c0 (-0x10000, 0, 0), c1 (0x10000, 0, 0x20000),
    //   c2 (0x10000, 0x10000, 0x20000), c3 (-0x10000, 0x10000, 0x20000).
    // P4 on 0-1: t = (0x10000 - 0x20000) x 65536 / 0x20000 = -0x8000,
    //   X = 0x10000 + (0x20000 x -0x8000 >> 16) = 0, Y = 0 -> (0, 0).
    // P0 on 0-3: X = -0x10000, Y = 0x10000 - 0x8000 = 0x8000 -> (-256, 128).
    // P1 (128, 0), P2 (128, 128), P3 (-128, 128).
    // Quad P0 P1 P2 P3, depth (0x10000 + 3 x 0x20000) >> 2 = 0x1C000, bucket 0x38;
    // triangle P0 P4 P1, depth (0x40000 x 0x5555) >> 16 = 0x15554, bucket 0x2A:
    // the quad is farther and comes first.
    const int16_t q[4][3] = {{-0x400, 0, 0}, {0x400, 0, 0x800}, {0x400, 0x400, 0x800}, {-0x400, 0x400, 0x800}};
    hle_draw_model(&g, quad_model(q, 0));
    ASSERT_EQ(hle_emit_output(&picture), 2);
    const hle_polygon_t &quad = picture.polygons[0], &tri = picture.polygons[1];
    EXPECT_EQ(quad.corners, 4);
    const int16_t qx[4] = {-256, 128, 128, -128}, qy[4] = {128, 0, 128, 128};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(quad.x[i], qx[i]) << i;
        EXPECT_EQ(quad.y[i], qy[i]) << i;
    }
    EXPECT_FLOAT_EQ(quad.fx[0], -256.0f);
    EXPECT_FLOAT_EQ(quad.fy[0], 128.0f);
    EXPECT_FLOAT_EQ(quad.depth[0], 16.0f);        // at the near distance, 1.0 x 16
    EXPECT_EQ(tri.corners, 3);
    const int16_t tx[3] = {-256, 0, 128}, ty[3] = {128, 0, 0};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(tri.x[i], tx[i]) << i;
        EXPECT_EQ(tri.y[i], ty[i]) << i;
    }
    EXPECT_EQ(quad.colour, 0x4100);
    EXPECT_EQ(tri.colour, 0x4101);                // same colour, bit 0: three corners
}

TEST_F(Geometry, OppositeCornersBehindDropTheQuad)
{
    // D = 10: corners 0 and 2 behind.
    const int16_t q[4][3] = {{-0x400, 0, 0}, {0x400, 0, 0x800}, {0x400, 0x400, 0}, {-0x400, 0x400, 0x800}};
    hle_draw_model(&g, quad_model(q, 0));
    EXPECT_EQ(hle_pool_count, 0);
}

TEST_F(Geometry, AVertexExactlyAtTheNearDistanceCountsAsBehind)
{
    // Corner 0 at z 0x400 words = 0x10000 = near: D = 2, so the polygon is
    // clipped into two; P4 on 0-1 has t = -0x10000, i.e. corner 0 itself, at
    // the near distance.
    const int16_t q[4][3] = {{-0x400, 0, 0x400}, {0x400, 0, 0x800}, {0x400, 0x400, 0x800}, {-0x400, 0x400, 0x800}};
    hle_draw_model(&g, quad_model(q, 0));
    ASSERT_EQ(hle_emit_output(&picture), 2);
    // Corner 0 projected at the near distance: (-0x10000 x 2^24) >> 32 = -256.
    EXPECT_EQ(picture.polygons[0].x[0], -256);
    EXPECT_FLOAT_EQ(picture.polygons[0].depth[0], 16.0f);
    EXPECT_EQ(picture.polygons[1].x[1], -256);   // triangle P0 P4 P1: P4 = corner 0
}

TEST_F(Geometry, TriangleClippingFollowsItsOwnTable)
{
    // Triangle, corner 1 behind (D = 4): quad P0 P1 P4 P2 comes out.
    const uint32_t at = kit_model_begin(KIT_MODEL_AREA);
    kit_vertex(-0x400, 0, 0x800);
    kit_vertex(0x400, 0, 0);
    kit_vertex(0, 0x400, 0x800);
    kit_triangle(0, 0x2200, 0, 1, 2);
    kit_model_end();
    hle_draw_model(&g, at);
    ASSERT_EQ(hle_emit_output(&picture), 1);
    EXPECT_EQ(picture.polygons[0].corners, 4);
    EXPECT_EQ(picture.polygons[0].colour, 0x2200);
    // P0 (-128, 0) and P2 (0, 128) keep their places as corners 0 and 3.
    EXPECT_EQ(picture.polygons[0].x[0], -128);
    EXPECT_EQ(picture.polygons[0].y[3], 128);
}

TEST_F(Geometry, StripModesShareCornersWithThePreviousPolygon)
{
    // Vertices 0-5 at x = 16 i words. Polygon 1 (mode 0): 0 1 2 3.
    // Mode 2: corner 1 = old 3, then C = 4, D = 5 -> 0 3 4 5.
    // Mode 4: corner 0 = old 3 (5), corner 1 = old 2 (4), C = 1, D = 2 -> 5 4 1 2.
    // Mode 6: corner 0 = old 2 (1), C = 0, D = 3 -> 1 4 0 3.
    const uint32_t at = kit_model_begin(KIT_MODEL_AREA);
    for (int i = 0; i < 6; i++) kit_vertex((int16_t)(16 * i), 0, 0x800);
    const uint16_t words[] = {
        0x0000, 0x0100, 0x00, 0x10, 0x20, 0x30,
        0x0200, 0x0200, 0x40, 0x50,
        0x0400, 0x0300, 0x10, 0x20,
        0x0600, 0x0400, 0x00, 0x30,
    };
    kit_words(words, sizeof words / sizeof words[0]);
    kit_model_end();
    hle_draw_model(&g, at);
    ASSERT_EQ(hle_emit_output(&picture), 4);
    // All four at one depth, so output is in insertion order. Vertex i
    // projects to x = (2^23 x 1024 i) >> 32 = 2 i.
    const int expect[4][4] = {{0, 1, 2, 3}, {0, 3, 4, 5}, {5, 4, 1, 2}, {1, 4, 0, 3}};
    for (int p = 0; p < 4; p++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(picture.polygons[p].x[c], 2 * expect[p][c]) << p << " " << c;
}

TEST_F(Geometry, TooManyVerticesAreReportedAndCapped)
{
    const uint32_t at = kit_model_begin(KIT_MODEL_AREA);
    kit_model_end();
    kit_rom16(KIT_MODEL_AREA, 1500);
    // The polygons would start after 1500 vertices; make that the end mark.
    kit_rom16(KIT_MODEL_AREA + 4 + 6 * 1500, 0x0C00);
    testing::internal::CaptureStderr();
    hle_draw_model(&g, at);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "hle: model with 1500 vertices\n");
}

TEST_F(Geometry, ModelsOutsideMemoryDrawNothing)
{
    for (uint32_t address : {0u, 0x04000000u, 0x02000000u + KIT_ROM_SIZE}) {
        hle_draw_model(&g, address);
        EXPECT_EQ(hle_pool_count, 0) << std::hex << address;
    }
}

TEST_F(Geometry, CornersBeyondTheSideOrDepthLimitDropThePolygon)
{
    // With the z translation 0xFE0000, z word 0x400 lands on Z = 0xFF0000
    // (still taken) and 0x401 on 0xFF0040, beyond the game's depth limit.
    g.matrix.m[11] = 0xFE0000;
    const int16_t at_limit[4][3] = {{-16, 0, 0x400}, {16, 0, 0}, {16, 16, 0}, {-16, 16, 0}};
    hle_draw_model(&g, quad_model(at_limit, 0));
    EXPECT_EQ(hle_pool_count, 1);
    const int16_t deep[4][3] = {{-16, 0, 0x401}, {16, 0, 0}, {16, 16, 0}, {-16, 16, 0}};
    hle_draw_model(&g, quad_model(deep, 0));
    EXPECT_EQ(hle_pool_count, 1);
    hle_emit_clear();
    g.matrix.m[11] = 0;
    // With the x translation 0x7F0000, x word 0x400 lands on X = 0x800000
    // (still taken) and 0x401 on 0x800040 (dropped).
    g.matrix.m[3] = 0x7F0000;
    const int16_t edge[4][3] = {{0x400, 0, 0x800}, {16, 0, 0x800}, {16, 16, 0x800}, {-16, 16, 0x800}};
    hle_draw_model(&g, quad_model(edge, 0));
    EXPECT_EQ(hle_pool_count, 1);
    const int16_t wide[4][3] = {{0x401, 0, 0x800}, {16, 0, 0x800}, {16, 16, 0x800}, {-16, 16, 0x800}};
    hle_draw_model(&g, quad_model(wide, 0));
    EXPECT_EQ(hle_pool_count, 1);
}

TEST_F(Geometry, AFullBudgetStopsTheModel)
{
    // Room for two quads: the third and later are not drawn.
    g.budget_end = g.budget_used + 40;
    const uint32_t at = kit_model_begin(KIT_MODEL_AREA);
    for (int i = 0; i < 4; i++) kit_vertex((int16_t)(i & 1 ? 16 : -16), (int16_t)(i & 2 ? 16 : -16), 0x800);
    for (int i = 0; i < 5; i++) kit_quad(0, 0x0100, 0, 1, 3, 2);
    kit_model_end();
    hle_draw_model(&g, at);
    EXPECT_EQ(hle_pool_count, 2);
    hle_draw_model(&g, at);
    EXPECT_EQ(hle_pool_count, 2);
}

TEST_F(Geometry, EveryNearMaskGivesTheTablesPolygons)
{
    // Corners at (+-1, +-1) units; a hidden corner sits at z 0, a visible one
    // at z 0x20000 (near 0x10000). From the clipping tables, the corner
    // counts of the polygons each mask D yields (0 = none):
    struct { int corners, d, first, second; } cases[] = {
        {4, 0, 4, 0}, {4, 2, 4, 3}, {4, 4, 4, 3}, {4, 6, 4, 0}, {4, 8, 4, 3},
        {4, 10, 0, 0}, {4, 12, 4, 0}, {4, 14, 3, 0}, {4, 16, 4, 3}, {4, 18, 4, 0},
        {4, 20, 0, 0}, {4, 22, 3, 0}, {4, 24, 4, 0}, {4, 26, 3, 0}, {4, 28, 3, 0},
        {4, 30, 0, 0},
        {3, 0, 3, 0}, {3, 2, 4, 0}, {3, 4, 4, 0}, {3, 6, 3, 0}, {3, 8, 4, 0},
        {3, 10, 3, 0}, {3, 12, 3, 0}, {3, 14, 0, 0},
    };
    const int16_t xs[4] = {-0x400, 0x400, 0x400, -0x400}, ys[4] = {-0x400, -0x400, 0x400, 0x400};
    for (const auto &c : cases) {
        hle_emit_clear();
        const uint32_t at = kit_model_begin(KIT_MODEL_AREA);
        for (int i = 0; i < c.corners; i++)
            kit_vertex(xs[i], ys[i], (c.d >> (i + 1)) & 1 ? 0 : 0x800);
        if (c.corners == 4) kit_quad(0, 0x0100, 0, 1, 2, 3);
        else kit_triangle(0, 0x0100, 0, 1, 2);
        kit_model_end();
        hle_draw_model(&g, at);
        const int expect = (c.first ? 1 : 0) + (c.second ? 1 : 0);
        ASSERT_EQ(hle_pool_count, expect) << c.corners << " corners, D " << c.d;
        for (int p = 0; p < expect; p++) {
            const hle_polygon_t &q = hle_pool[p];
            EXPECT_EQ(q.corners, p == 0 ? c.first : c.second) << "D " << c.d;
            // Every corner is at or beyond the near distance (1.0 x 16).
            for (int k = 0; k < q.corners; k++) EXPECT_GE(q.depth[k], 16.0f) << "D " << c.d;
        }
    }
}

TEST_F(Geometry, TheFarViewLetsCornersThroughItsSideConeAsExtensionPolygons)
{
    // With the x translation 0x7F0000, x word 0x401 puts corner 0 at
    // |X| = 0x800040, past the game's side limit. The far view's cone takes
    // it when |X| x 128 / side_reach <= Z: 0x800040 x 128 / 512 = 0x200010.
    // At Z 0x400000 it passes (bucket (0x400000 >> 13) + 0x180 = 0x380) as an
    // extension polygon; at Z 0x200000 it does not.
    hle_options.far_view = 1;
    hle_options.side_reach = 512;
    g.matrix.m[3] = 0x7F0000;
    const int16_t q[4][3] = {{0x401, 0, 0}, {16, 0, 0}, {16, 16, 0}, {-16, 16, 0}};
    const uint32_t model = quad_model(q, 0);
    g.matrix.m[11] = 0x400000;
    hle_draw_model(&g, model);
    ASSERT_EQ(hle_pool_count, 1);
    EXPECT_EQ(hle_bucket_total[0x380][0], 1);
    EXPECT_EQ(hle_bucket_counted[0x380][0], 0);
    EXPECT_EQ(g.budget_used, 0x06010000u);
    g.matrix.m[11] = 0x200000;
    hle_draw_model(&g, model);
    EXPECT_EQ(hle_pool_count, 1);
    // Without the far view the first is dropped too.
    hle_options.far_view = 0;
    g.matrix.m[11] = 0x400000;
    hle_draw_model(&g, model);
    EXPECT_EQ(hle_pool_count, 1);
}

} // namespace
