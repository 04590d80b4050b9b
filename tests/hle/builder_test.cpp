// The builder on whole synthetic scenes fed through the capture hooks.
#include <gtest/gtest.h>
#include "support/scene_kit.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "hle/scene_block.h"

namespace {

int opponent_body(int i) { return 14 + 3 * i; }

struct Builder : ::testing::Test {
    void SetUp() override
    {
        kit_reset();
        kit_camera_at(0, 0, 0);
        kit_focal(0x400);
    }
};

TEST_F(Builder, PlacedCameraAndAnOpponentStraightAhead)
{
    // Camera type 2 at the origin, no angles: the view is the identity.
    // An opponent body at z word 0x40 sits at Z = 0x40 << 12 = 0x40000;
    // focal 0x400 gives G = 2^42 / 2^18 = 2^24 and the square's corners
    // 6336 / 256 = 24.75 pixels out: 24 right, -25 left (floored).
    kit_record(opponent_body(0), {1, 0, 0, 0x40, 0, 0, 0, 0, kit_square_model(0x40000, 0x1100)});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(hle_object_matrix[0].m[0], 0x10000);
    EXPECT_EQ(hle_object_matrix[0].m[11], 0);
    EXPECT_EQ(p->first_line, 16);
    EXPECT_EQ(p->last_line, 207);
    EXPECT_EQ(p->command, 2);
    EXPECT_EQ(p->scene_number, hle_scene_count());
    EXPECT_DOUBLE_EQ(p->camera_t, 1.0);
    ASSERT_EQ(p->polygon_count, 1);
    EXPECT_EQ(p->hud_from, 1);
    const hle_polygon_t &q = p->polygons[0];
    EXPECT_EQ(q.colour, 0x1100);
    EXPECT_EQ(q.x[0], -25);
    EXPECT_EQ(q.x[1], 24);
    EXPECT_EQ(q.y[2], 24);
    EXPECT_FLOAT_EQ(q.fx[1], 24.75f);
    EXPECT_FLOAT_EQ(q.depth[0], 64.0f);
}

TEST_F(Builder, CameraBehindTheCarIsTurnedByItsInverseRotation)
{
    // Camera type 1 (behind the car), angle y 2048 (a quarter turn), offset
    // z word 0x100; the car at the origin. Offset = (0, 0, -0x100 x 256).
    // Inverse turn rotate_y(-2048): sin = -0x10000, cos 0, rows (0, 0, 0x10000)
    // and (-0x10000, 0, 0): the offset becomes (-0x10000, 0, 0) = P.
    // View rotate_y(2048): rows (0, 0, -0x10000) and (0x10000, 0, 0);
    // translation -(row . P) >> 16: x 0, z -(-0x10000) = 0x10000.
    kit_record(0, {1, 0, 0, 0x100, 0, 2048, 0, 0, 0});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    const hle_matrix_t &view = hle_object_matrix[0];
    EXPECT_EQ(view.m[2], -0x10000);
    EXPECT_EQ(view.m[8], 0x10000);
    EXPECT_EQ(view.m[3], 0);
    EXPECT_EQ(view.m[11], 0x10000);
    EXPECT_NEAR(view.d[11], 1.0, 1e-12);
    EXPECT_NEAR(view.d[3], 0.0, 1e-12);
}

TEST_F(Builder, MirrorFlagNegatesTheViewsFirstColumn)
{
    kit_mirror(1);
    kit_capture(2);
    EXPECT_EQ(hle_object_matrix[0].m[0], -0x10000);
    EXPECT_EQ(hle_object_matrix[0].d[0], -1.0);
}

TEST_F(Builder, InCarViewPlacesTheDashboardPartsFromTheSeat)
{
    // Record 1 type 2: the in-car view. Camera y word 0, z word 0x100:
    // translation (0, 0, 0x100 x 256 = 0x10000). Record 2 at z word 0x300
    // adds 0x300 << 8 = 0x30000: Z = 0x40000, so the square projects as
    // before: 24 / -25. The slave draws car parts.
    kit_record(1, {2, 0, 0, 0, 0, 0, 0, 0, 0});
    kit_record(0, {2, 0, 0, 0x100, 0, 0, 0, 0, 0});
    kit_record(2, {1, 0, 0, 0x300, 0, 0, 0, 0, kit_square_model(0x40000, 0x2200)});
    // Record 6 is not placed in this view: it is not drawn.
    kit_record(6, {1, 0, 0, 0x300, 0, 0, 0, 0, kit_square_model(0x41000, 0x3300)});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(hle_object_matrix[1].m[11], 0x10000);
    ASSERT_EQ(p->polygon_count, 1);
    EXPECT_EQ(p->polygons[0].colour, 0x2200);
    EXPECT_EQ(p->polygons[0].x[0], -25);
}

TEST_F(Builder, OutsideViewDrawsTheCarAndItsParts)
{
    // Camera placed at z word -0x10 (Z offset 0x10000 in front of the origin);
    // the car (type 1) at the origin, its part 2 at local z 0x300 (0x30000).
    kit_camera_at(0, 0, -0x10);
    kit_focal(0x400);
    kit_record(1, {1, 0, 0, 0, 0, 0, 0, 0, kit_square_model(0x40000, 0x1100)});
    kit_record(2, {1, 0, 0, 0x300, 0, 0, 0, 0, kit_square_model(0x41000, 0x2200)});
    kit_record(6, {2, 0, 0, 0x300, 0, 0, 0, 0, kit_square_model(0x42000, 0x3300)});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(hle_object_matrix[1].m[11], 0x10000);
    EXPECT_EQ(hle_object_matrix[2].m[11], 0x40000);
    // Record 6 of type 2 is mirrored: its first column is negated.
    EXPECT_EQ(hle_object_matrix[6].m[0], -0x10000);
    ASSERT_EQ(p->polygon_count, 3);
    // Parts 2 and 6 (slave) share the farther bucket, before the body (master).
    EXPECT_EQ(p->polygons[0].colour, 0x2200);
    EXPECT_EQ(p->polygons[1].colour, 0x3300);
    EXPECT_EQ(p->polygons[2].colour, 0x1100);
    // Mirrored: x = -(-6336) on corner 0, i.e. 24 where part 2 has -25.
    EXPECT_EQ(p->polygons[1].x[0], 24);
}

TEST_F(Builder, OpponentsBeyondTheNearWindowAreRemoved)
{
    // z word 0xC80 gives Z = 0xC80000, the first depth outside the window;
    // 0xC7F (0xC7F000) is inside. x word 100: high half of X = 100 << 12 >> 16
    // = 6, inside the side window.
    const uint32_t m = kit_square_model(0x40000, 0x1100);
    kit_record(opponent_body(0), {1, 0, 0, 0xC80, 0, 0, 0, 0, m});
    kit_record(opponent_body(0) + 1, {1, 5, 7, 9, 0, 0, 0, 0, m});
    kit_record(opponent_body(0) + 2, {1, 5, 7, 9, 0, 0, 0, 0, m});
    kit_record(opponent_body(1), {1, 100, 0, 0xC7F, 0, 0, 0, 0, m});
    hle_options.far_view = 1;
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    const int body0 = hle_record_offset(opponent_body(0));
    EXPECT_EQ(hle_scene_uword(body0), 0);
    // Both parts lose their first four bytes (type and x word) and keep the rest.
    for (int part = 20; part <= 40; part += 20) {
        EXPECT_EQ(hle_scene_uword(body0 + part), 0) << part;       // type
        EXPECT_EQ(hle_scene_uword(body0 + part + 2), 0) << part;   // x word
        EXPECT_EQ(hle_scene_uword(body0 + part + 4), 7) << part;   // y word kept
        EXPECT_EQ(hle_scene_uword(body0 + part + 6), 9) << part;   // z word kept
    }
    EXPECT_EQ(hle_scene_uword(hle_record_offset(opponent_body(1))), 1);
    // Only opponent 1 (slave) is drawn, and none of opponent 0's parts.
    ASSERT_EQ(p->polygon_count, 1);
    EXPECT_EQ(hle_record_placed[opponent_body(0)], 0);
}

TEST_F(Builder, NearWindowSides)
{
    struct { int32_t x, z; int pass; } cases[] = {
        {0, 1, 1}, {0, 0, 0}, {0, -5, 0}, {0, 0xC7FFFF, 1}, {0, 0xC80000, 0},
        {99 << 16, 0x10000, 1}, {100 << 16, 0x10000, 0}, {-(99 << 16), 0x10000, 1},
        // The high half is an arithmetic shift, which floors: -99.99 is -100.
        {-(99 << 16) - 1, 0x10000, 0}, {(100 << 16) - 1, 0x10000, 1},
    };
    for (const auto &c : cases) {
        hle_matrix_t m;
        hle_matrix_identity(&m);
        m.m[3] = c.x;
        m.m[11] = c.z;
        EXPECT_EQ(hle_near_window(&m), c.pass) << c.x << " " << c.z;
    }
}

// Four one-triangle tiles with vertex counts 3, 5, 3, 4 (the sort keys) and
// colours 0x0A00, 0x0B00, 0x0C00, 0x0D00, all at one depth.
void four_tiles(uint32_t models[4])
{
    const int counts[4] = {3, 5, 3, 4};
    for (int t = 0; t < 4; t++) {
        models[t] = kit_model_begin(0x40000 + 0x1000 * t);
        for (int v = 0; v < counts[t]; v++) kit_vertex((int16_t)(v == 1 ? 4 : -4), (int16_t)(v == 2 ? 4 : 0), 0x80);
        kit_triangle(0, (uint16_t)(0x0A00 + 0x100 * t), 0, 1, 2);
        kit_model_end();
    }
}

TEST_F(Builder, TilesSortByVertexCountKeepingEqualKeysInOrderAndAlternate)
{
    uint32_t m[4];
    four_tiles(m);
    kit_tiles(m, 4);
    kit_camera_at(0, 0, 0);
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    // Sorted: B (5), D (4), A (3), C (3): the two 3s keep their order.
    EXPECT_EQ(hle_scene_long(0), m[1]);
    EXPECT_EQ(hle_scene_long(4), m[3]);
    EXPECT_EQ(hle_scene_long(8), m[0]);
    EXPECT_EQ(hle_scene_long(12), m[2]);
    // Master: entries 0 and 2 (B, A); slave: 1 and 3 (D, C). One bucket, so
    // the slave's come first.
    ASSERT_EQ(p->polygon_count, 4);
    const uint16_t order[4] = {0x0D01, 0x0C01, 0x0B01, 0x0A01};
    for (int i = 0; i < 4; i++) EXPECT_EQ(p->polygons[i].colour, order[i]) << i;
}

TEST_F(Builder, Command5UsesItsLineRangeAndMayHaveNothingToDraw)
{
    struct { uint16_t first, last; int built; } cases[] = {
        {0xFFFF, 100, 0}, {50, 50, 0}, {20, 100, 1},
    };
    for (const auto &c : cases) {
        kit_scene16(0x0C8, c.first);
        kit_scene16(0x0CA, c.last);
        const hle_picture_t *p = kit_capture(5);
        EXPECT_EQ(p != nullptr, c.built) << c.first << " " << c.last;
        if (p) {
            EXPECT_EQ(p->first_line, 20);
            EXPECT_EQ(p->last_line, 100);
            EXPECT_EQ(p->command, 5);
        }
    }
    // The header is all a failed picture keeps.
    static hle_picture_t picture;
    picture.polygon_count = 77;
    hle_scene_set_word(0x0C8, -1);
    EXPECT_EQ(hle_build(5, &picture), 0);
    EXPECT_EQ(picture.polygon_count, 0);
    EXPECT_EQ(picture.command, 5);
}

TEST_F(Builder, NearLimitCapsTheSceneNear)
{
    // Scene near = word 0x0CC x 256; with near_limit on, a word above 64
    // gives 0x4000 instead. Tiles and props use it, the car 0x1000 and the
    // opponents 0x8000 whatever it is.
    struct { int16_t word; int limit; int32_t near; } cases[] = {
        {0x41, 1, 0x4000}, {0x41, 0, 0x4100}, {0x40, 1, 0x4000}, {0x20, 1, 0x2000},
        {0x200, 1, 0x4000}, {0x200, 0, 0x20000},
    };
    // A prop whose corners all lie at Z = 0x4080 is drawn only when the
    // scene near is below that; the car's corners at Z = 0x1080 and an
    // opponent's at 0x8080 are drawn whatever the scene near is.
    const uint32_t flat = kit_model_begin(0x50000);
    for (int i = 0; i < 4; i++) kit_vertex((int16_t)(i & 1 ? 8 : -8), (int16_t)(i & 2 ? 8 : -8), 2);
    kit_quad(0, 0x2100, 0, 1, 3, 2);
    kit_model_end();
    const uint32_t car = kit_model_begin(0x51000);
    for (int i = 0; i < 4; i++) kit_vertex((int16_t)(i & 1 ? 8 : -8), (int16_t)(i & 2 ? 8 : -8), 2);
    kit_quad(0, 0x2200, 0, 1, 3, 2);
    kit_model_end();
    const uint32_t opponent = kit_model_begin(0x52000);
    for (int i = 0; i < 4; i++) kit_vertex((int16_t)(i & 1 ? 8 : -8), (int16_t)(i & 2 ? 8 : -8), 2);
    kit_quad(0, 0x2300, 0, 1, 3, 2);
    kit_model_end();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.word << " " << c.limit);
        kit_near(c.word);
        hle_options.near_limit = c.limit;
        kit_record(59, {1, 0, 0, 4, 0, 0, 0, 0x100, flat});
        kit_record(1, {1, 0, 0, 1, 0, 0, 0, 0, car});
        kit_record(opponent_body(0), {1, 0, 0, 8, 0, 0, 0, 0, opponent});
        const hle_picture_t *p = kit_capture(2);
        ASSERT_NE(p, nullptr);
        int prop = 0, body = 0, opp = 0;
        for (int i = 0; i < p->polygon_count; i++) {
            prop += p->polygons[i].colour == 0x2100;
            body += p->polygons[i].colour == 0x2200;
            opp += p->polygons[i].colour == 0x2300;
        }
        EXPECT_EQ(prop, c.near < 0x4080 ? 1 : 0);
        EXPECT_EQ(body, 1);
        EXPECT_EQ(opp, 1);
        EXPECT_EQ(hle_master_geometry.near, c.near);
    }
}

TEST_F(Builder, DetailedOpponentsSwapModelsAndSwitchOnParts)
{
    // Table at ROM 0x100000 (68000 address 0x980000), entry 0: +4 the
    // detailed model, +8 the ordinary body model.
    const uint32_t plain = kit_square_model(0x40000, 0x1100);
    const uint32_t detailed = kit_square_model(0x41000, 0x5500);
    kit_rom32(0x158E4, 0x980000);
    kit_rom32(0x100000 + 4, detailed);
    kit_rom32(0x100000 + 8, plain);
    kit_record(opponent_body(0), {1, 0, 0, 0x40, 0, 0, 0, 0, plain});
    kit_record(opponent_body(0) + 1, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    const int body = hle_record_offset(opponent_body(0));

    const hle_picture_t *p = kit_capture(2);
    EXPECT_EQ(hle_scene_long(body + 16), plain);
    EXPECT_EQ(hle_scene_uword(body + 20), 0);
    EXPECT_EQ(hle_record_extra[opponent_body(0)], 0);
    EXPECT_EQ(p->polygons[0].colour, 0x1100);

    hle_options.detailed_opponents = 1;
    p = kit_capture(2);
    EXPECT_EQ(hle_scene_long(body + 16), detailed);
    EXPECT_EQ(hle_scene_uword(body + 20), 1);
    EXPECT_EQ(hle_scene_uword(body + 40), 1);
    EXPECT_EQ(hle_record_extra[opponent_body(0)], 1);
    EXPECT_EQ(hle_record_extra[opponent_body(0) + 2], 1);
    ASSERT_GE(p->polygon_count, 1);
    EXPECT_EQ(p->polygons[0].colour, 0x5500);
}

TEST_F(Builder, PropsOfOneAndTwoSlots)
{
    // Slot 59: a two-slot prop at z word 0x40; its second slot 60 at local
    // (0, 0, 0x100) adds 0x10000. Slot 61: one slot, extra 0x100 (scale 1.0).
    // Slot 62: one slot far beyond the window: its type is cleared.
    const uint32_t m = kit_square_model(0x40000, 0x1100);
    kit_record(59, {2, 0, 0, 0x40, 0, 0, 0, 0, m});
    kit_record(60, {3, 0, 0, 0x100, 0, 0, 0, 0, m});
    kit_record(61, {1, 0, 0, 0x40, 0, 0, 0, 0x100, m});
    kit_record(62, {1, 0, 0, 0x7000, 0, 0, 0, 0x100, m});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(hle_object_matrix[60].m[11], 0x50000);
    EXPECT_EQ(hle_object_matrix[61].m[0], 0x10000);
    EXPECT_EQ(hle_scene_uword(hle_record_offset(62)), 0);
    EXPECT_EQ(p->polygon_count, 3);
}

TEST_F(Builder, WorldObjectsDrawTheirModelLists)
{
    // Record 77 (master) with a list of two models, record 75 (slave) with one.
    const uint32_t a = kit_square_model(0x40000, 0x1100), b = kit_square_model(0x41000, 0x2200);
    kit_rom32(0x50000, a);
    kit_rom32(0x50004, 0);
    kit_rom32(0x50008, b);
    kit_rom32(0x50010, b);
    kit_record(77, {1, 0, 0, 0x40, 0, 0, 0, 0, kit_rom_address(0x50000)});
    kit_record(75, {1, 0, 0, 0x40, 0, 0, 0, 0, kit_rom_address(0x50010)});
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    // Slave first (75: b), then master (77: a, b).
    ASSERT_EQ(p->polygon_count, 3);
    EXPECT_EQ(p->polygons[0].colour, 0x2200);
    EXPECT_EQ(p->polygons[1].colour, 0x1100);
    EXPECT_EQ(p->polygons[2].colour, 0x2200);
}

TEST_F(Builder, InCarPartsTurnWithTheSeatOrWithTheCarsRoll)
{
    // Car angle about z 2048 (a quarter turn), camera's 0: entry 1 is the
    // seat C turned by rotate_z(-2048) (c = 0, s = -0x10000), so its row 0
    // becomes (0, -0x10000). Record 2 starts from C and keeps row 0 (0x10000,
    // 0); record 5 starts from entry 1.
    const uint32_t m = kit_square_model(0x40000, 0x2200);
    kit_record(0, {2, 0, 0, 0x100, 0, 0, 0, 0, 0});
    kit_record(1, {2, 0, 0, 0, 0, 0, 2048, 0, 0});
    kit_record(2, {1, 0, 0, 0x300, 0, 0, 0, 0, m});
    kit_record(5, {1, 0, 0, 0x300, 0, 0, 0, 0, m});
    ASSERT_NE(kit_capture(2), nullptr);
    EXPECT_EQ(hle_object_matrix[1].m[0], 0);
    EXPECT_EQ(hle_object_matrix[1].m[1], -0x10000);
    EXPECT_EQ(hle_object_matrix[2].m[0], 0x10000);
    EXPECT_EQ(hle_object_matrix[2].m[1], 0);
    EXPECT_EQ(hle_object_matrix[5].m[1], -0x10000);
    EXPECT_EQ(hle_object_matrix[5].m[11], 0x40000);
}

} // namespace

namespace {

// The prop loop takes 16 steps from slot 59, a two-slot prop counting as one
// step of two slots: a two-slot prop in slot 74 has its partner in record
// 75, and with two-slot props before it the steps run on past slot 74. A
// two-slot prop that fails clears both type words.
TEST_F(Builder, PropStepsFollowTheGamesLoopPastTheLastSlot)
{
    const uint32_t m = kit_square_model(0x40000, 0x1100);
    struct Case {
        const char *what;
        int first_pair;         // two-slot props in 59, 61, ... up to this slot
        int probe;              // the two-slot prop under test
        int16_t z;              // its z word (0x7000: beyond every window)
    } cases[] = {
        {"slot 74 in view", 0, 74, 0x40},
        {"slot 74 out of view", 0, 74, 0x7000},
        {"past the last slot", 73, 75, 0x7000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int k = 59; k <= c.first_pair; k += 2) {
            kit_record(k, {2, 0, 0, 0x40, 0, 0, 0, 0, m});
            kit_record(k + 1, {1, 0, 0, 0x10, 0, 0, 0, 0, m});
        }
        kit_record(c.probe, {2, 0, 0, c.z, 0, 300, 0, 0, m});
        // In view the partner's own type is 0, so record 75 is no world
        // object that step 10 would place again; out of view it is cleared.
        kit_record(c.probe + 1, {(uint16_t)(c.z == 0x40 ? 0 : 1), 0x10, 0x20, 0x30, 0, 0, 500, 0, m});
        kit_capture(2);
        if (c.z == 0x40) {
            hle_matrix_t expected = hle_object_matrix[0];
            hle_translate_to_world_position(&expected, hle_record_offset(c.probe));
            hle_rotate_y(&expected, hle_scene_angle(hle_record_offset(c.probe) + HLE_FIELD_ANGLE_Y));
            hle_translate_to_local_position(&expected, hle_record_offset(c.probe + 1));
            hle_rotate_z(&expected, hle_scene_angle(hle_record_offset(c.probe + 1) + HLE_FIELD_ANGLE_Z));
            EXPECT_EQ(hle_record_placed[c.probe + 1], 1);
            for (int i = 0; i < 12; i++) EXPECT_EQ(hle_object_matrix[c.probe + 1].m[i], expected.m[i]) << i;
        } else {
            EXPECT_EQ(hle_scene_uword(hle_record_offset(c.probe)), 0);
            EXPECT_EQ(hle_scene_uword(hle_record_offset(c.probe + 1)), 0);
        }
    }
}

} // namespace
