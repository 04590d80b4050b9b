// Whole scenes with several non-zero angles, scales and offsets at once,
// checked corner by corner against the small model of the builder's formulas
// in formula_model.h. Each object draws the kit's square in a colour of its
// own, so every polygon of the picture can be matched with the object that
// placed it; a rotation left out, taken in another order or turned by the
// wrong word moves its corners.
#include <gtest/gtest.h>
#include <vector>
#include "formula_model.h"
#include "support/scene_kit.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "hle/scene_block.h"

namespace {

using namespace formula;

constexpr int32_t FOCAL = 0x100;
constexpr int SHIFT = 6;
// The kit's square: corners (-99, -99), (99, -99), (99, 99), (-99, 99) at z 0.
constexpr int16_t SQUARE[4][2] = {{-99, -99}, {99, -99}, {99, 99}, {-99, 99}};

uint32_t model_cursor;
uint32_t square(uint16_t colour)
{
    const uint32_t at = kit_square_model(model_cursor, colour);
    model_cursor += 0x100;
    return at;
}

const hle_polygon_t *find_colour(const hle_picture_t *p, uint16_t colour)
{
    const hle_polygon_t *found = nullptr;
    for (int i = 0; i < p->hud_from; i++)
        if (p->polygons[i].colour == colour) {
            if (found) return nullptr;     // each colour once
            found = &p->polygons[i];
        }
    return found;
}

// The square through the model's matrix must be what the builder drew.
void expect_square(const hle_picture_t *p, uint16_t colour, const model_matrix &m, int32_t near, const char *what)
{
    SCOPED_TRACE(what);
    model_corner c[4];
    for (int i = 0; i < 4; i++) {
        c[i] = model_project(m, SHIFT, FOCAL, SQUARE[i][0], SQUARE[i][1], 0);
        ASSERT_GT(c[i].Z, near) << "the scene must keep corner " << i << " in front";
    }
    const hle_polygon_t *q = find_colour(p, colour);
    ASSERT_NE(q, nullptr) << "no single polygon of colour " << std::hex << colour;
    ASSERT_EQ(q->corners, 4);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(q->x[i], c[i].sx) << "corner " << i;
        EXPECT_EQ(q->y[i], c[i].sy) << "corner " << i;
        EXPECT_NEAR(q->fx[i], c[i].fx, 1e-3 * (1.0 + std::fabs(c[i].fx))) << "corner " << i;
        EXPECT_NEAR(q->fy[i], c[i].fy, 1e-3 * (1.0 + std::fabs(c[i].fy))) << "corner " << i;
    }
}

struct SceneFormula : ::testing::Test {
    void SetUp() override
    {
        kit_reset();
        model_cursor = KIT_MODEL_AREA;
        kit_focal(FOCAL);
        kit_near(1);
    }
};

struct object_words {
    int16_t x, y, z, ax, ay, az, extra;
};

// The view of a placed camera (record 0 of type 2): rotate_z, rotate_x,
// rotate_y by the camera's words, translation -(rot . P) >> 16.
model_matrix placed_view(const object_words &cam, bool mirrored)
{
    model_matrix v = model_identity(mirrored);
    model_rotate_z(v, cam.az, cam.az);
    model_rotate_x(v, cam.ax, cam.ax);
    model_rotate_y(v, cam.ay, cam.ay);
    const int32_t p[3] = {cam.x * 4096, cam.y * 256, cam.z * 4096};
    const double pe[3] = {cam.x * 4096 / 65536.0, cam.y * 256 / 65536.0, cam.z * 4096 / 65536.0};
    for (int r = 0; r < 3; r++) {
        const int64_t sum = (int64_t)v.m[4 * r] * p[0] + (int64_t)v.m[4 * r + 1] * p[1] + (int64_t)v.m[4 * r + 2] * p[2];
        v.m[4 * r + 3] = wrap32(-(int64_t)wrap32(sum >> 16));
        v.d[4 * r + 3] = -(v.d[4 * r] * pe[0] + v.d[4 * r + 1] * pe[1] + v.d[4 * r + 2] * pe[2]);
    }
    return v;
}

void record(int k, uint16_t type, const object_words &o, uint32_t model)
{
    kit_record(k, {type, o.x, o.y, o.z, o.ax, o.ay, o.az, o.extra, model});
}

// A placed camera turned about all three axes, mirrored or not; opponents
// with both parts, props of one slot (stretched) and of two slots, and a
// world object, every one turned about every axis its rule uses.
TEST_F(SceneFormula, PlacedCameraOpponentsPropsAndWorldObjects)
{
    for (bool mirrored : {false, true}) {
        SetUp();
        kit_mirror(mirrored);
        const object_words cam{-0x08, 0x10, -0x30, 120, -350, 60, 0};
        record(0, 2, cam, 0);
        const object_words body{0x06, 0x03, 0x10, 140, 1500, -230, 0};
        const object_words part1{10, 4, -30, 700, 0, 0, 0}, part2{-14, 9, 22, -450, 0, 0, 0};
        record(14, 1, body, square(0x1100));
        record(15, 1, part1, square(0x1200));
        record(16, 1, part2, square(0x1300));
        const object_words body2{-0x07, -0x02, 0x14, -300, -2600, 410, 0};
        record(17, 1, body2, square(0x1400));
        const object_words prop1{-0x05, 0x01, 0x0C, 0, 2200, 0, 0x180};
        record(59, 1, prop1, square(0x2100));
        const object_words prop2{0x03, 0x02, 0x18, 0, -1300, 0, 0};
        const object_words prop2b{20, 10, -5, 0, 0, 900, 0};
        record(60, 2, prop2, square(0x2200));
        record(61, 1, prop2b, square(0x2300));
        const object_words world{0x02, -0x01, 0x1C, 0, 0, 0, 0};
        // A world object's +16 is a list of four model addresses.
        const uint32_t list = KIT_MODEL_AREA + 0x8000;
        kit_rom32(list, square(0x3100));
        record(75, 1, world, kit_rom_address(list));
        const hle_picture_t *p = kit_capture(2);
        ASSERT_NE(p, nullptr);

        const model_matrix view = placed_view(cam, mirrored);
        model_matrix b = view;
        model_world(b, body.x, body.y, body.z);
        model_rotate_y(b, body.ay, body.ay);
        model_rotate_x(b, body.ax, body.ax);
        model_rotate_z(b, body.az, body.az);
        expect_square(p, 0x1100, b, 0x8000, "opponent body");
        for (const auto &part : {std::pair{part1, 0x1200}, std::pair{part2, 0x1300}}) {
            model_matrix pm = b;
            model_local(pm, part.first.x, part.first.y, part.first.z);
            model_rotate_x(pm, part.first.ax, part.first.ax);
            expect_square(p, (uint16_t)part.second, pm, 0x8000, "opponent part");
        }
        model_matrix b2 = view;
        model_world(b2, body2.x, body2.y, body2.z);
        model_rotate_y(b2, body2.ay, body2.ay);
        model_rotate_x(b2, body2.ax, body2.ax);
        model_rotate_z(b2, body2.az, body2.az);
        expect_square(p, 0x1400, b2, 0x8000, "second opponent");
        model_matrix s1 = view;
        model_world(s1, prop1.x, prop1.y, prop1.z);
        model_rotate_y(s1, prop1.ay, prop1.ay);
        model_scale_column0(s1, prop1.extra * 256);
        expect_square(p, 0x2100, s1, 0x100, "stretched prop");
        model_matrix s2 = view;
        model_world(s2, prop2.x, prop2.y, prop2.z);
        model_rotate_y(s2, prop2.ay, prop2.ay);
        expect_square(p, 0x2200, s2, 0x100, "two-slot prop");
        model_local(s2, prop2b.x, prop2b.y, prop2b.z);
        model_rotate_z(s2, prop2b.az, prop2b.az);
        expect_square(p, 0x2300, s2, 0x100, "two-slot prop's second slot");
        model_matrix w = view;
        model_world(w, world.x, world.y, world.z);
        expect_square(p, 0x3100, w, 0x8000, "world object");
    }
}

// The camera behind the car: its offset turned by the inverse camera rotation
// (rotate_y, rotate_x, rotate_z by the negated words) and added to the car's
// position; the car body turned y, x, z; parts 2 to 4 turned y then x; a
// mirrored part (type 2) with its first column negated.
TEST_F(SceneFormula, CameraBehindTheCarAndTheCarsParts)
{
    const object_words cam{0x10, 0x30, 0x300, 150, 700, -90, 0};
    record(0, 1, cam, 0);
    const object_words car{0x04, 0x02, 0x08, 60, -900, 40, 0};
    record(1, 1, car, square(0x1100));
    const object_words wheel{5, -7, 9, 300, -500, 0, 0};
    record(2, 1, wheel, square(0x1200));
    const object_words mirrored{-12, 3, 20, 0, 0, 0, 0};
    record(6, 2, mirrored, square(0x1300));
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);

    model_matrix turn = model_identity();
    model_rotate_y(turn, -cam.ay, -cam.ay);
    model_rotate_x(turn, -cam.ax, -cam.ax);
    model_rotate_z(turn, -cam.az, -cam.az);
    const int32_t offset[3] = {cam.x * 256, cam.y * 256, -cam.z * 256};
    const double offset_e[3] = {cam.x * 256 / 65536.0, cam.y * 256 / 65536.0, -cam.z * 256 / 65536.0};
    model_translate(turn, offset, offset_e);
    const int32_t P[3] = {wrap32((int64_t)car.x * 4096 + turn.m[3]), wrap32((int64_t)car.y * 256 + turn.m[7]),
                          wrap32((int64_t)car.z * 4096 + turn.m[11])};
    const double Pe[3] = {car.x * 4096 / 65536.0 + turn.d[3], car.y * 256 / 65536.0 + turn.d[7],
                          car.z * 4096 / 65536.0 + turn.d[11]};
    model_matrix view = model_identity();
    model_rotate_z(view, cam.az, cam.az);
    model_rotate_x(view, cam.ax, cam.ax);
    model_rotate_y(view, cam.ay, cam.ay);
    for (int r = 0; r < 3; r++) {
        const int64_t sum = (int64_t)view.m[4 * r] * P[0] + (int64_t)view.m[4 * r + 1] * P[1] +
                            (int64_t)view.m[4 * r + 2] * P[2];
        view.m[4 * r + 3] = wrap32(-(int64_t)wrap32(sum >> 16));
        view.d[4 * r + 3] = -(view.d[4 * r] * Pe[0] + view.d[4 * r + 1] * Pe[1] + view.d[4 * r + 2] * Pe[2]);
    }
    for (int i = 0; i < 12; i++) EXPECT_EQ(hle_object_matrix[0].m[i], view.m[i]) << "view entry " << i;

    model_matrix body = view;
    model_world(body, car.x, car.y, car.z);
    model_rotate_y(body, car.ay, car.ay);
    model_rotate_x(body, car.ax, car.ax);
    model_rotate_z(body, car.az, car.az);
    expect_square(p, 0x1100, body, 0x1000, "car body");
    model_matrix w = body;
    model_local(w, wheel.x, wheel.y, wheel.z);
    model_rotate_y(w, wheel.ay, wheel.ay);
    model_rotate_x(w, wheel.ax, wheel.ax);
    expect_square(p, 0x1200, w, 0x1000, "car part");
    model_matrix m = body;
    model_negate_column0(m);
    model_local(m, mirrored.x, mirrored.y, mirrored.z);
    expect_square(p, 0x1300, m, 0x1000, "mirrored car part");
}

// The in-car view: the seat turned about x by the car's and the camera's
// words together, the car's matrix then rolled back by both z words; the
// parts from the seat (turned y then x) and the dashboard from the car's
// matrix (turned z).
TEST_F(SceneFormula, InCarViewTurnsByTheCarAndTheCamera)
{
    const object_words cam{0, 0x20, 0x18, 210, 0, 130, 0};
    record(0, 1, cam, 0);
    const object_words car{0x04, 0x02, 0x08, -170, 0, 95, 0};
    record(1, 2, car, square(0x1100));
    const object_words part{15, -10, 0x180, 260, -340, 0, 0};
    record(2, 1, part, square(0x1200));
    const object_words dash{-20, 12, 0x200, 0, 0, 520, 0};
    record(5, 1, dash, square(0x1300));
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);

    model_matrix seat = model_identity();
    seat.m[7] = -cam.y * 256;
    seat.m[11] = cam.z * 256;
    seat.d[7] = -cam.y * 256 / 65536.0;
    seat.d[11] = cam.z * 256 / 65536.0;
    model_rotate_x(seat, car.ax + cam.ax, car.ax + cam.ax);
    model_matrix whole = seat;
    model_rotate_z(whole, -(car.az + cam.az), -(car.az + cam.az));
    // The car's own square sits at the eye; only its matrix is compared.
    for (int i = 0; i < 12; i++) EXPECT_EQ(hle_object_matrix[1].m[i], whole.m[i]) << "car entry " << i;
    model_matrix pm = seat;
    model_local(pm, part.x, part.y, part.z);
    model_rotate_y(pm, part.ay, part.ay);
    model_rotate_x(pm, part.ax, part.ax);
    expect_square(p, 0x1200, pm, 0x1000, "seat part");
    model_matrix dm = whole;
    model_local(dm, dash.x, dash.y, dash.z);
    model_rotate_z(dm, dash.az, dash.az);
    expect_square(p, 0x1300, dm, 0x1000, "dashboard");
}

// A world object the game would not draw (outside the near window) has its
// type word cleared in the block, so neither pass draws it; one inside stays.
TEST_F(SceneFormula, WorldObjectsOutsideTheNearWindowAreCleared)
{
    const object_words cam{0, 0, 0, 0, 300, 0, 0};
    record(0, 2, cam, 0);
    const uint32_t list = KIT_MODEL_AREA + 0x8000;
    kit_rom32(list, square(0x3100));
    // Record 75 near, 76 far beyond 0xC80 along the view, 77 far to the side,
    // 78 behind.
    const int16_t positions[4][3] = {{0, 0, 0x40}, {0x300, 0, 0xD00}, {0x700, 0, 0x80}, {0, 0, -0x40}};
    for (int k = 0; k < 4; k++)
        record(75 + k, 1, {positions[k][0], positions[k][1], positions[k][2], 0, 0, 0, 0}, kit_rom_address(list));
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(hle_scene_uword(hle_record_offset(75)), 0);
    for (int k = 76; k <= 78; k++) EXPECT_EQ(hle_scene_uword(hle_record_offset(k)), 0) << k;
    int drawn = 0;
    for (int i = 0; i < p->hud_from; i++) drawn += p->polygons[i].colour == 0x3100;
    EXPECT_EQ(drawn, 1);
}

// Detailed opponents: an opponent's model is looked up in all three tables,
// as the ordinary model of an entry (+8) or its far model (+12).
TEST_F(SceneFormula, DetailedOpponentsAreFoundInEveryTableByEitherModel)
{
    hle_set_detailed_opponents(1);
    record(0, 2, {0, 0, 0, 0, 0, 0, 0}, 0);
    const uint32_t tables[3] = {0x150000, 0x150100, 0x150200};
    for (int t = 0; t < 3; t++) kit_rom32(0x158E4 + 4 * (uint32_t)t, KIT_M68K_ROM + tables[t]);
    struct { int table, entry, field; uint16_t plain, detailed; } cases[] = {
        {0, 0, 8, 0x1100, 0x5100}, {0, 3, 12, 0x1200, 0x5200}, {1, 1, 8, 0x1300, 0x5300},
        {1, 2, 12, 0x1400, 0x5400}, {2, 0, 12, 0x1500, 0x5500}, {2, 3, 8, 0x1600, 0x5600},
    };
    int i = 0;
    for (const auto &c : cases) {
        const uint32_t plain = square(c.plain), detailed = square(c.detailed);
        const uint32_t entry = tables[c.table] + 16 * (uint32_t)c.entry;
        kit_rom32(entry + (uint32_t)c.field, plain);
        kit_rom32(entry + 4, detailed);
        record(14 + 3 * i, 1, {(int16_t)(-0x0C + 5 * i), 0, 0x30, 0, 0, 0, 0}, plain);
        i++;
    }
    const hle_picture_t *p = kit_capture(2);
    ASSERT_NE(p, nullptr);
    for (int k = 0; k < i; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(find_colour(p, cases[k].plain), nullptr);
        EXPECT_NE(find_colour(p, cases[k].detailed), nullptr);
        EXPECT_EQ(hle_record_extra[14 + 3 * k], 1);
        EXPECT_EQ(hle_scene_uword(hle_record_offset(15 + 3 * k)), 1);
    }
}

} // namespace
