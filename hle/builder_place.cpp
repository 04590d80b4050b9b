// Object placement of the scene builder: the matrices of the camera, the
// player's car and its parts, the opponents, props and world objects, with
// the game's near window culling and the detailed-opponents swap.
//
// Positions: x and z words are shifted left 12 into fixed point, y words 8;
// local offsets of parts all 8. The view matrix is object_matrix[0]; every
// object's matrix starts from it.
//
// Example: an opponent whose matrix ends with z translation 0xC80000 (a
// body at z word 0xC80 straight ahead of an unrotated camera at the origin)
// fails the near window: its body's type word and the first four bytes of
// both part records are cleared, so neither pass draws it.
#include "hle/builder.h"
#include "hle/far_view.h"
#include "hle/game_memory.h"
#include "hle/options.h"
#include "hle/scene_block.h"

// ROM longwords holding the 68000 addresses of the detailed-model tables.
constexpr uint32_t DETAIL_TABLES[3] = {0x158E4, 0x158E8, 0x158EC};
constexpr int DETAIL_ENTRIES = 4;
constexpr uint32_t DETAIL_ENTRY_BYTES = 16;
constexpr int TYPE_IN_CAR = 2;                  // record 0 / 1: camera placed / in-car view
constexpr int TYPE_TWO_SLOT_PROP = 2;
constexpr int TYPE_MIRRORED_PART = 2;
constexpr int PART_CLEAR_BYTES = 4;             // type and x word of a culled opponent's part
constexpr double XZ_EXACT = 4096.0 / 65536.0;
constexpr double Y_EXACT = 256.0 / 65536.0;

static int record_type(int k) { return hle_scene_uword(hle_record_offset(k)); }
static int word_of(int k, int field) { return hle_scene_word(hle_record_offset(k) + field); }
static double exact_of(int k, int field) { return hle_scene_exact(hle_record_offset(k) + field); }
static hle_angle_t angle_of(int k, int field) { return hle_scene_angle(hle_record_offset(k) + field); }
static hle_angle_t negated(hle_angle_t a) { return hle_angle_t{-a.a, -a.exact}; }

static hle_angle_t summed(hle_angle_t a, hle_angle_t b)
{
    return hle_angle_t{a.a + b.a, a.exact + b.exact};
}

static void place(int k, const hle_matrix_t &m)
{
    hle_object_matrix[k] = m;
    hle_record_placed[k] = 1;
}

static void clear_type(int k) { hle_scene_set_word(hle_record_offset(k), 0); }

int hle_near_window(const hle_matrix_t *m)
{
    const int32_t z = m->m[11], high_x = m->m[3] >> 16;
    return z > 0 && z < HLE_NEAR_WINDOW_DEPTH && high_x > -HLE_NEAR_WINDOW_SIDE &&
           high_x < HLE_NEAR_WINDOW_SIDE;
}

// First entry of the three tables naming model M as an ordinary opponent body;
// 0 when none does (or the detailed model there is 0).
static uint32_t detailed_model(uint32_t model)
{
    for (uint32_t table_at : DETAIL_TABLES) {
        const uint32_t table = hle_rom_read32(table_at) + HLE_M68K_ROM_TO_SH2;
        for (int e = 0; e < DETAIL_ENTRIES; e++) {
            const uint32_t entry = table + DETAIL_ENTRY_BYTES * e;
            if (hle_game_read32(entry + 8) == model || hle_game_read32(entry + 12) == model)
                return hle_game_read32(entry + 4);
        }
    }
    return 0;
}

void hle_place_detailed_opponents(void)
{
    if (!hle_options.detailed_opponents) return;
    for (int i = 0; i < HLE_OPPONENTS; i++) {
        const int body = HLE_REC_OPPONENTS + HLE_RECORDS_PER_OPPONENT * i;
        if (record_type(body) == 0) continue;
        const uint32_t model = detailed_model(hle_scene_long(hle_record_offset(body) + HLE_FIELD_MODEL));
        if (model == 0) continue;
        hle_scene_set_long(hle_record_offset(body) + HLE_FIELD_MODEL, model);
        for (int r = 0; r < HLE_RECORDS_PER_OPPONENT; r++) {
            if (r > 0) hle_scene_set_word(hle_record_offset(body + r), 1);
            hle_record_extra[body + r] = 1;
        }
    }
}

// The camera's position in fixed point (p) and exactly (pe).
static void camera_position(int32_t p[3], double pe[3])
{
    const int cam = HLE_REC_CAMERA, car = HLE_REC_CAR;
    if (record_type(cam) == TYPE_IN_CAR) {
        p[0] = word_of(cam, HLE_FIELD_X) * (1 << HLE_WORLD_SHIFT);
        p[1] = word_of(cam, HLE_FIELD_Y) * (1 << HLE_HEIGHT_SHIFT);
        p[2] = word_of(cam, HLE_FIELD_Z) * (1 << HLE_WORLD_SHIFT);
        pe[0] = exact_of(cam, HLE_FIELD_X) * XZ_EXACT;
        pe[1] = exact_of(cam, HLE_FIELD_Y) * Y_EXACT;
        pe[2] = exact_of(cam, HLE_FIELD_Z) * XZ_EXACT;
        return;
    }
    // Behind the car: the camera record holds an offset, turned by the
    // inverse of the camera's rotation.
    const int32_t offset[3] = {
        word_of(cam, HLE_FIELD_X) * 256, word_of(cam, HLE_FIELD_Y) * 256,
        -word_of(cam, HLE_FIELD_Z) * 256,
    };
    const double offset_e[3] = {
        exact_of(cam, HLE_FIELD_X) * Y_EXACT, exact_of(cam, HLE_FIELD_Y) * Y_EXACT,
        -exact_of(cam, HLE_FIELD_Z) * Y_EXACT,
    };
    hle_matrix_t turn;
    hle_matrix_identity(&turn);
    hle_rotate_y(&turn, negated(angle_of(cam, HLE_FIELD_ANGLE_Y)));
    hle_rotate_x(&turn, negated(angle_of(cam, HLE_FIELD_ANGLE_X)));
    hle_rotate_z(&turn, negated(angle_of(cam, HLE_FIELD_ANGLE_Z)));
    hle_translate(&turn, offset, offset_e);
    const int shifts[3] = {HLE_WORLD_SHIFT, HLE_HEIGHT_SHIFT, HLE_WORLD_SHIFT};
    const double scales[3] = {XZ_EXACT, Y_EXACT, XZ_EXACT};
    const int fields[3] = {HLE_FIELD_X, HLE_FIELD_Y, HLE_FIELD_Z};
    for (int r = 0; r < 3; r++) {
        p[r] = hle_wrap((int64_t)word_of(car, fields[r]) * (1 << shifts[r]) + turn.m[4 * r + 3]);
        pe[r] = exact_of(car, fields[r]) * scales[r] + turn.d[4 * r + 3];
    }
}

void hle_place_camera(void)
{
    int32_t p[3];
    double pe[3];
    camera_position(p, pe);
    hle_matrix_t view;
    hle_matrix_view_start(&view, hle_scene_byte(HLE_SCENE_MIRROR) != 0);
    hle_rotate_z(&view, angle_of(HLE_REC_CAMERA, HLE_FIELD_ANGLE_Z));
    hle_rotate_x(&view, angle_of(HLE_REC_CAMERA, HLE_FIELD_ANGLE_X));
    hle_rotate_y(&view, angle_of(HLE_REC_CAMERA, HLE_FIELD_ANGLE_Y));
    // The translation is minus the turned position, the sum truncated first.
    for (int r = 0; r < 3; r++) {
        const int32_t *row = view.m + 4 * r;
        const int64_t sum = (int64_t)row[0] * p[0] + (int64_t)row[1] * p[1] + (int64_t)row[2] * p[2];
        view.m[4 * r + 3] = hle_wrap(-(int64_t)hle_wrap(sum >> 16));
        const double *d = view.d + 4 * r;
        view.d[4 * r + 3] = -(d[0] * pe[0] + d[1] * pe[1] + d[2] * pe[2]);
    }
    place(HLE_REC_CAMERA, view);
}

static void place_outside_car(void)
{
    const int car = HLE_REC_CAR;
    hle_matrix_t body = hle_object_matrix[HLE_REC_CAMERA];
    hle_translate_to_world_position(&body, hle_record_offset(car));
    hle_rotate_y(&body, angle_of(car, HLE_FIELD_ANGLE_Y));
    hle_rotate_x(&body, angle_of(car, HLE_FIELD_ANGLE_X));
    hle_rotate_z(&body, angle_of(car, HLE_FIELD_ANGLE_Z));
    place(car, body);
    for (int k = HLE_REC_CAR_PARTS; k <= HLE_REC_CAR_PARTS + 2; k++) {
        if (record_type(k) == 0) continue;
        hle_matrix_t m = body;
        hle_translate_to_local_position(&m, hle_record_offset(k));
        hle_rotate_y(&m, angle_of(k, HLE_FIELD_ANGLE_Y));
        hle_rotate_x(&m, angle_of(k, HLE_FIELD_ANGLE_X));
        place(k, m);
    }
    place(HLE_REC_CAR_PARTS + 3, body);
    for (int k = HLE_REC_CAR_MORE; k <= HLE_REC_CAR_LAST; k++) {
        if (record_type(k) == 0) continue;
        hle_matrix_t m = body;
        if (record_type(k) == TYPE_MIRRORED_PART) hle_matrix_negate_column0(&m);
        hle_translate_to_local_position(&m, hle_record_offset(k));
        place(k, m);
    }
}

// In-car view. Only records 1, 2, 3 and 5 are placed: the game leaves the
// others empty then, and any that are not stay unplaced and are not drawn.
static void place_in_car(void)
{
    const int car = HLE_REC_CAR, cam = HLE_REC_CAMERA;
    hle_matrix_t m;
    hle_matrix_view_start(&m, hle_scene_byte(HLE_SCENE_MIRROR) != 0);
    m.m[7] = -word_of(cam, HLE_FIELD_Y) * 256;
    m.m[11] = word_of(cam, HLE_FIELD_Z) * 256;
    m.d[7] = -exact_of(cam, HLE_FIELD_Y) * Y_EXACT;
    m.d[11] = exact_of(cam, HLE_FIELD_Z) * Y_EXACT;
    hle_rotate_x(&m, summed(angle_of(car, HLE_FIELD_ANGLE_X), angle_of(cam, HLE_FIELD_ANGLE_X)));
    const hle_matrix_t seat = m;
    hle_rotate_z(&m, negated(summed(angle_of(car, HLE_FIELD_ANGLE_Z), angle_of(cam, HLE_FIELD_ANGLE_Z))));
    place(car, m);
    for (int k = HLE_REC_CAR_PARTS; k <= HLE_REC_CAR_PARTS + 1; k++) {
        if (record_type(k) == 0) continue;
        hle_matrix_t part = seat;
        hle_translate_to_local_position(&part, hle_record_offset(k));
        hle_rotate_y(&part, angle_of(k, HLE_FIELD_ANGLE_Y));
        hle_rotate_x(&part, angle_of(k, HLE_FIELD_ANGLE_X));
        place(k, part);
    }
    const int dash = HLE_REC_CAR_PARTS + 3;
    if (record_type(dash) != 0) {
        hle_matrix_t part = m;
        hle_translate_to_local_position(&part, hle_record_offset(dash));
        hle_rotate_z(&part, angle_of(dash, HLE_FIELD_ANGLE_Z));
        place(dash, part);
    }
}

void hle_place_player_car(void)
{
    const int type = record_type(HLE_REC_CAR);
    if (type == TYPE_IN_CAR) place_in_car();
    else if (type != 0) place_outside_car();
}

void hle_place_opponents(void)
{
    for (int i = 0; i < HLE_OPPONENTS; i++) {
        const int body = HLE_REC_OPPONENTS + HLE_RECORDS_PER_OPPONENT * i;
        if (record_type(body) == 0) continue;
        hle_matrix_t m = hle_object_matrix[HLE_REC_CAMERA];
        hle_translate_to_world_position(&m, hle_record_offset(body));
        hle_rotate_y(&m, angle_of(body, HLE_FIELD_ANGLE_Y));
        hle_rotate_x(&m, angle_of(body, HLE_FIELD_ANGLE_X));
        hle_rotate_z(&m, angle_of(body, HLE_FIELD_ANGLE_Z));
        if (!hle_near_window(&m)) {
            clear_type(body);
            for (int part = body + 1; part <= body + 2; part++)
                for (int b = 0; b < PART_CLEAR_BYTES; b += 2)
                    hle_scene_set_word(hle_record_offset(part) + b, 0);
            continue;
        }
        place(body, m);
        for (int part = body + 1; part <= body + 2; part++) {
            hle_matrix_t pm = m;
            hle_translate_to_local_position(&pm, hle_record_offset(part));
            hle_rotate_x(&pm, angle_of(part, HLE_FIELD_ANGLE_X));
            place(part, pm);
        }
    }
}

// A prop in two slots: the second slot is placed relative to the first. A
// prop in the last prop slot has its second slot in the record after it, as
// the game's loop has it.
static void place_two_slot_prop(int k)
{
    hle_matrix_t m = hle_object_matrix[HLE_REC_CAMERA];
    hle_translate_to_world_position(&m, hle_record_offset(k));
    hle_rotate_y(&m, angle_of(k, HLE_FIELD_ANGLE_Y));
    const int second = k + 1;
    if (!hle_near_window(&m) && !hle_far_prop(&m, k, 2)) {
        clear_type(k);
        clear_type(second);
        return;
    }
    place(k, m);
    hle_translate_to_local_position(&m, hle_record_offset(second));
    hle_rotate_z(&m, angle_of(second, HLE_FIELD_ANGLE_Z));
    place(second, m);
}

static void place_one_slot_prop(int k)
{
    hle_matrix_t m = hle_object_matrix[HLE_REC_CAMERA];
    hle_translate_to_world_position(&m, hle_record_offset(k));
    hle_rotate_y(&m, angle_of(k, HLE_FIELD_ANGLE_Y));
    // The extra word stretches the prop sideways.
    hle_matrix_scale_column0(&m, word_of(k, HLE_FIELD_EXTRA) * 256, exact_of(k, HLE_FIELD_EXTRA) * 256);
    if (!hle_near_window(&m) && !hle_far_prop(&m, k, 1)) {
        clear_type(k);
        return;
    }
    place(k, m);
}

// The game's prop loop takes 16 steps from slot 59, a two-slot prop taking
// two slots: with two-slot props among them the steps run on past slot 74
// into the records after the props (at most to record 90).
void hle_place_props(void)
{
    int k = HLE_REC_PROPS;
    for (int step = 0; step < HLE_PROP_SLOTS; step++) {
        const int type = record_type(k);
        if (type == TYPE_TWO_SLOT_PROP) {
            place_two_slot_prop(k);
            k += 2;
            continue;
        }
        if (type == 1) place_one_slot_prop(k);
        k++;
    }
}

void hle_place_world_objects(void)
{
    for (int k = HLE_REC_WORLD; k < HLE_REC_WORLD + HLE_WORLD_OBJECTS; k++) {
        if (record_type(k) == 0) continue;
        hle_matrix_t m = hle_object_matrix[HLE_REC_CAMERA];
        hle_translate_to_world_position(&m, hle_record_offset(k));
        if (hle_near_window(&m)) place(k, m);
        else clear_type(k);
    }
}
