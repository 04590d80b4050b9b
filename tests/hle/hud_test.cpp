// HUD polygons: the three elements' matrices and projections, their order and
// anchors after the 3D polygons, the opponents' markers and the limits.
#include <gtest/gtest.h>
#include "support/scene_kit.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/hud_polygons.h"
#include "hle/scene_block.h"
#include "formula_model.h"

namespace {

constexpr int MAP = 79, FLAT = 80, PERSPECTIVE = 81;
constexpr uint16_t MAP_COLOUR = 0x3100, FLAT_COLOUR = 0x3200, PERSPECTIVE_COLOUR = 0x3300;

// One quad of the four given vertices (model words).
uint32_t quad_model(uint32_t rom_offset, uint16_t colour, const int16_t v[4][3])
{
    const uint32_t at = kit_model_begin(rom_offset);
    for (int i = 0; i < 4; i++) kit_vertex(v[i][0], v[i][1], v[i][2]);
    kit_quad(0, colour, 0, 1, 2, 3);
    kit_model_end();
    return at;
}

uint32_t unit_quad(uint32_t rom_offset, uint16_t colour)
{
    const int16_t v[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    return quad_model(rom_offset, colour, v);
}

struct Hud : ::testing::Test {
    void SetUp() override
    {
        kit_reset();
        kit_camera_at(0, 0, 0);
    }
    // Record 80 at screen (x, y), scale word 0x100 (1.0), no turn.
    void flat_at(int16_t x, int16_t y, uint32_t model)
    {
        kit_record(FLAT, {1, x, y, 0, 0, 0, 0, 0x100, model});
    }
    // Record 79 at screen (x, y); the map's depth comes from its z word
    // (0x732): -64 turned by the quarter turn gives m11 = 64 << 8 = 0x4000.
    void map_at(int16_t x, int16_t y, uint32_t model)
    {
        kit_record(MAP, {1, x, y, -64, 0, 0, 0, 0, model});
    }
    static int hud_polygons(const hle_picture_t *p) { return p->polygon_count - p->hud_from; }
};

TEST_F(Hud, Command5HasNoHud)
{
    kit_scene16(0x0C8, 20);
    kit_scene16(0x0CA, 100);
    flat_at(-100, 40, unit_quad(0x40000, FLAT_COLOUR));
    const hle_picture_t *p = kit_capture(5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->hud_from, p->polygon_count);
    EXPECT_EQ(hle_hud_count, 0);
}

TEST_F(Hud, FlatModelWorkedExample)
{
    // Identity with z translation 1.0: G = 0x70 << 32 / 0x10000 = 0x700000.
    // Vertex (10, 0, 0) << 6 = 640: sx = (0x700000 * 640) >> 32 = 1, plus
    // the position's x -100: -99; exactly 640 / 65536 * 112 - 100 = -98.90625.
    // Vertex (10, 10, 0): sy = 1 + 40 = 41, fy = 41.09375.
    flat_at(-100, 40, unit_quad(0x40000, FLAT_COLOUR));
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(hud_polygons(p), 1);
    const hle_polygon_t &q = p->polygons[p->hud_from];
    EXPECT_EQ(q.colour, FLAT_COLOUR);
    EXPECT_EQ(q.corners, 4);
    EXPECT_EQ(q.x[0], -100);
    EXPECT_EQ(q.y[0], 40);
    EXPECT_EQ(q.x[1], -99);
    EXPECT_FLOAT_EQ(q.fx[1], -98.90625f);
    EXPECT_EQ(q.y[2], 41);
    EXPECT_FLOAT_EQ(q.fy[2], 41.09375f);
    EXPECT_EQ(q.depth[2], 0.0f);
    EXPECT_EQ(q.drawn_with, 0);
    EXPECT_EQ(q.hud_anchor, -100);
}

TEST_F(Hud, FlatModelTurnsAndScales)
{
    // Scale word 0x200 (2.0) and a quarter turn about z: row 0 becomes
    // (0, 2, 0), row 1 (-2, 0, 0). Vertex (10, 0, 0) << 6 = 640 goes to
    // (0, -1280): sx = 0, sy = (0x700000 * -1280) >> 32 = -2.1875, floored -3.
    kit_record(FLAT, {1, 0, 0, 0, 0, 0, 2048, 0x200, unit_quad(0x40000, FLAT_COLOUR)});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_EQ(hud_polygons(p), 1);
    EXPECT_EQ(hle_object_matrix[FLAT].m[0], 0);
    EXPECT_EQ(hle_object_matrix[FLAT].m[1], 0x20000);
    EXPECT_EQ(hle_object_matrix[FLAT].m[4], -0x20000);
    EXPECT_EQ(hle_object_matrix[FLAT].m[11], 0x10000);
    const hle_polygon_t &q = p->polygons[p->hud_from];
    EXPECT_EQ(q.x[1], 0);
    EXPECT_EQ(q.y[1], -3);
    EXPECT_NEAR(q.fy[1], -2.1875f, 1e-5);       // -1280 / 65536 * 112
}

TEST_F(Hud, PerspectiveModelProjectsEachVertexByItsDepth)
{
    // Translation (0, 0, 0x100 << 8 = 0x10000): vertex (64, 0, 0) << 6 = 4096
    // at Z 0x10000 gives G = 112 << 16 and sx = 7.
    const int16_t v[4][3] = {{0, 0, 0}, {64, 0, 0}, {64, 0, 256}, {0, 32, 0}};
    kit_record(PERSPECTIVE, {1, 0, 0, 0x100, 0, 0, 0, 0, quad_model(0x40000, PERSPECTIVE_COLOUR, v)});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_EQ(hud_polygons(p), 1);
    const hle_polygon_t &q = p->polygons[p->hud_from];
    EXPECT_EQ(q.x[1], 7);
    EXPECT_FLOAT_EQ(q.fx[1], 7.0f);
    // (0x10000 + 256 << 6) = 0x14000: G = (112 << 32) / 0x14000 = 0x599999,
    // sx = (0x599999 * 4096) >> 32 = 5; exactly 112 * 4096 / 0x14000 = 5.6.
    EXPECT_EQ(q.x[2], 5);
    EXPECT_FLOAT_EQ(q.fx[2], 5.6f);
    EXPECT_EQ(q.y[3], 3);                        // 112 * 2048 / 65536 = 3.5, truncated
    EXPECT_EQ(q.hud_anchor, 0);
}

TEST_F(Hud, AnchorsAndOrderOfTheThreeElements)
{
    // Perspective first (anchor 0), then the flat model (its x word), then
    // the map and its markers (the map's x word).
    kit_record(PERSPECTIVE, {1, 0, 0, 0x100, 0, 0, 0, 0, unit_quad(0x40000, PERSPECTIVE_COLOUR)});
    flat_at(-100, 40, unit_quad(0x40100, FLAT_COLOUR));
    map_at(120, 80, unit_quad(0x40200, MAP_COLOUR));
    kit_record(14, {1, 0x100, 0, 0x80, 0, 0, 0, 0x4400, 0});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(hud_polygons(p), 4);
    const hle_polygon_t *h = p->polygons + p->hud_from;
    EXPECT_EQ(h[0].colour, PERSPECTIVE_COLOUR);
    EXPECT_EQ(h[0].hud_anchor, 0);
    EXPECT_EQ(h[1].colour, FLAT_COLOUR);
    EXPECT_EQ(h[1].hud_anchor, -100);
    EXPECT_EQ(h[2].colour, MAP_COLOUR);
    EXPECT_EQ(h[2].hud_anchor, 120);
    EXPECT_EQ(h[3].colour, 0x4400);
    EXPECT_EQ(h[3].hud_anchor, 120);
}

TEST_F(Hud, MarkersOnTheCourseMap)
{
    // Map depth m11 = 0x4000: G = 1 << 32 / 0x4000 = 2^18, exact scale 4.
    // Opponent 0 at x word 0x100, z word 0x80: x = 2^20, z = 2^19, h = 2^20.
    // Rows after the quarter turn about x: X = x, Y = z. Corner 0 (x - h,
    // z + h) = (0, 0x180000): sx = 120, sy = 2^18 * 0x180000 >> 32 = 96, + 80.
    // Corner 1 (x + h, z + h): sx = 2^18 * 2^21 >> 32 = 128, + 120 = 248.
    // Corner 2 (x + h, z - h) = (2^21, -2^19): sy = -32 + 80 = 48.
    // Opponent 1's marker word is 0: no marker although it is in view.
    map_at(120, 80, unit_quad(0x40000, MAP_COLOUR));
    kit_record(14, {1, 0x100, 0, 0x80, 0, 0, 0, 0x4400, 0});
    kit_record(17, {1, 0, 0, 0x40, 0, 0, 0, 0, 0});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_EQ(hud_polygons(p), 2);
    const hle_polygon_t &m = p->polygons[p->hud_from + 1];
    EXPECT_EQ(m.colour, 0x4400);
    EXPECT_EQ(m.corners, 4);
    EXPECT_EQ(m.x[0], 120);
    EXPECT_EQ(m.y[0], 96 + 80);
    EXPECT_EQ(m.x[1], 248);
    EXPECT_EQ(m.y[2], 48);
    EXPECT_EQ(m.x[3], 120);
    EXPECT_FLOAT_EQ(m.fx[1], 248.0f);
    EXPECT_FLOAT_EQ(m.fy[0], 176.0f);
    EXPECT_EQ(m.depth[0], 0.0f);
}

TEST_F(Hud, MarkersFollowTheCarAndTheCamera)
{
    // The map is centred on the player's car: with the car at the
    // opponent's position the marker is centred on the map's position:
    // corners +-h = +-2^20 give +-64 pixels.
    map_at(0, 0, 0);
    kit_record(1, {0, 0x100, 0, 0x80, 0, 0, 0, 0, 0});
    kit_record(14, {1, 0x100, 0, 0x80, 0, 0, 0, 0x4400, 0});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_EQ(hud_polygons(p), 1);
    const hle_polygon_t &m = p->polygons[p->hud_from];
    EXPECT_EQ(m.x[0], -64);
    EXPECT_EQ(m.y[0], 64);
    EXPECT_EQ(m.x[2], 64);
    EXPECT_EQ(m.y[2], -64);
}

TEST_F(Hud, MirroredMapMatrix)
{
    struct Case { int mirror; int32_t m0; double d0; };
    const Case cases[] = {{0, 0x10000, 1.0}, {1, -0x10000, -1.0}};
    for (const Case &c : cases) {
        kit_mirror(c.mirror);
        map_at(0, 0, unit_quad(0x40000, MAP_COLOUR));
        kit_capture(2);
        const hle_matrix_t &m = hle_object_matrix[MAP];
        EXPECT_EQ(m.m[0], c.m0) << c.mirror;
        EXPECT_DOUBLE_EQ(m.d[0], c.d0);
        // The quarter turn about x: row 1 = (0, 0, 1), row 2 = (0, -1, 0).
        EXPECT_EQ(m.m[6], 0x10000);
        EXPECT_EQ(m.m[9], -0x10000);
        EXPECT_EQ(m.m[11], 0x4000);
        EXPECT_DOUBLE_EQ(m.d[11], 0.25);
    }
}

TEST_F(Hud, AtMost256HudPolygons)
{
    // A flat model of 300 triangles: 256 are kept, the rest read and
    // dropped, and the map's marker finds no room either.
    const uint32_t at = kit_model_begin(0x40000);
    kit_vertex(0, 0, 0);
    kit_vertex(10, 0, 0);
    kit_vertex(0, 10, 0);
    for (int i = 0; i < 300; i++) kit_triangle(0, (uint16_t)(0x0100 * (1 + i % 200)), 0, 1, 2);
    kit_model_end();
    flat_at(0, 0, at);
    map_at(0, 0, 0);
    kit_record(14, {1, 0, 0, 0x40, 0, 0, 0, 0x4400, 0});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(hle_hud_count, 256);
    ASSERT_EQ(hud_polygons(p), 256);
    const hle_polygon_t &last = p->polygons[p->polygon_count - 1];
    EXPECT_EQ(last.colour, (uint16_t)(0x0100 * (1 + 255 % 200) | 1));
    EXPECT_EQ(last.corners, 3);
    EXPECT_EQ(last.x[3], last.x[2]) << "a triangle's fourth corner repeats its third";
}

TEST_F(Hud, AppendedOnlyWhileThePictureHasRoom)
{
    static hle_picture_t picture;
    picture.polygon_count = 8190;
    hle_hud_count = 5;
    for (int i = 0; i < 5; i++) hle_hud[i].colour = (uint16_t)(0x100 * (i + 1));
    hle_hud_append(&picture);
    EXPECT_EQ(picture.polygon_count, 8192);
    EXPECT_EQ(picture.polygons[8190].colour, 0x100);
    EXPECT_EQ(picture.polygons[8191].colour, 0x200);
}

TEST_F(Hud, NegativeYPositionBorrowsFromThePackedX)
{
    // The game packs the element's position as (x << 16) + y and takes the
    // high half back for x: a negative y borrows one from it.
    flat_at(-100, -40, unit_quad(0x40000, FLAT_COLOUR));
    const hle_picture_t *p = kit_capture(2);
    ASSERT_EQ(hud_polygons(p), 1);
    const hle_polygon_t &q = p->polygons[p->hud_from];
    EXPECT_EQ(q.x[0], -101);
    EXPECT_EQ(q.y[0], -40);
    EXPECT_FLOAT_EQ(q.fx[0], -101.0f);
    EXPECT_EQ(q.hud_anchor, -100) << "the anchor is the x word itself";
}

TEST_F(Hud, ModelOutsideMemoryDrawsNothingAndNormalsAreNotRead)
{
    // A flat model at an address outside SDRAM and ROM draws nothing. The
    // perspective model's first polygon sets the normal flag: the HUD reads
    // no normal words, so the second polygon follows right after it.
    flat_at(0, 0, 0x04000000);
    const uint32_t at = kit_model_begin(0x40000);
    kit_vertex(0, 0, 0);
    kit_vertex(10, 0, 0);
    kit_vertex(0, 10, 0);
    const uint16_t words[] = {0x0021, 0x5101, 0x0000, 0x0010, 0x0020,
                              0x0001, 0x5201, 0x0000, 0x0010, 0x0020};
    kit_words(words, 10);
    kit_model_end();
    kit_record(PERSPECTIVE, {1, 0, 0, 0x100, 0, 0, 0, 0, at});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_EQ(hud_polygons(p), 2);
    EXPECT_EQ(p->polygons[p->hud_from].colour, 0x5101);
    EXPECT_EQ(p->polygons[p->hud_from + 1].colour, 0x5201);
}

} // namespace

namespace {

// The course map is turned with the camera: its matrix is the quarter turn
// about x, then rotate_y by the camera's word 0x10A, then centred on the
// player's car. Checked corner by corner against the formula model, with the
// camera turned, the car away from the origin and a quad in general position.
TEST_F(Hud, CourseMapTurnsWithTheCameraAndCentresOnTheCar)
{
    using namespace formula;
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        SetUp();
        kit_mirror(mirrored);
        const int16_t camera_y = 1100, car_x = 0x20, car_z = -0x30, map_z = -64;
        kit_record(0, {2, 0, 0, 0, 0, camera_y, 0, 0, 0});
        kit_record(1, {0, car_x, 0, car_z, 0, 0, 0, 0, 0});
        const int16_t v[4][3] = {{-30, 5, 12}, {40, -7, 25}, {33, 2, -41}, {-18, 9, -9}};
        kit_record(MAP, {1, 120, 80, map_z, 0, 0, 0, 0, quad_model(0x40000, MAP_COLOUR, v)});
        const hle_picture_t *p = kit_capture(2);
        ASSERT_EQ(hud_polygons(p), 1);
        const hle_polygon_t &q = p->polygons[p->hud_from];

        model_matrix m = model_identity(mirrored);
        model_rotate_x(m, 2048, 2048.0);
        model_rotate_y(m, camera_y, camera_y);
        const int32_t t[3] = {-car_x * 4096, map_z * 256, -car_z * 4096};
        const double te[3] = {-car_x * 4096 / 65536.0, map_z * 256 / 65536.0, -car_z * 4096 / 65536.0};
        model_translate(m, t, te);
        // One projection scale for the whole map, from its own depth.
        const int64_t scale = ((int64_t)HLE_MAP_FOCAL << 32) / m.m[11];
        const double exact_scale = HLE_MAP_FOCAL / m.d[11];
        for (int c = 0; c < 4; c++) {
            const int64_t w[3] = {(int64_t)v[c][0] << 11, (int64_t)v[c][1] << 11, (int64_t)v[c][2] << 11};
            const int32_t X = wrap32(m.m[3] + (int64_t)wrap32((m.m[0] * w[0] + m.m[1] * w[1] + m.m[2] * w[2]) >> 16));
            const int32_t Y = wrap32(m.m[7] + (int64_t)wrap32((m.m[4] * w[0] + m.m[5] * w[1] + m.m[6] * w[2]) >> 16));
            const double xd = m.d[0] * (w[0] / 65536.0) + m.d[1] * (w[1] / 65536.0) + m.d[2] * (w[2] / 65536.0) + m.d[3];
            const double yd = m.d[4] * (w[0] / 65536.0) + m.d[5] * (w[1] / 65536.0) + m.d[6] * (w[2] / 65536.0) + m.d[7];
            EXPECT_EQ(q.x[c], (int16_t)(((scale * X) >> 32) + 120)) << c;
            EXPECT_EQ(q.y[c], (int16_t)(((scale * Y) >> 32) + 80)) << c;
            EXPECT_NEAR(q.fx[c], xd * exact_scale + 120, 1e-3) << c;
            EXPECT_NEAR(q.fy[c], yd * exact_scale + 80, 1e-3) << c;
        }
    }
}

} // namespace
