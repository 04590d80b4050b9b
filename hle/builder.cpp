// hle_build: the scene builder's steps in order (header, the detailed
// opponents and the far view's preparations, placement, the HUD matrices,
// tile order, the master's and the slave's pass, the far track and the HUD
// polygons, output); see builder.h for the per-pass settings,
// builder_place.cpp for the object matrices, far_view.h and hud_polygons.h
// for the extension steps.
//
// Tile order example: tile models whose first words (vertex counts) are
// 10, 30, 10, 40 sort to 40, 30, 10, 10 with the two 10s in their old order;
// the master then draws entries 0 and 2 (40 and the first 10), the slave 1
// and 3.
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/emit.h"
#include "hle/far_view.h"
#include "hle/hud_polygons.h"
#include "hle/game_memory.h"
#include "hle/options.h"
#include "hle/scene_block.h"
#include <cstring>

hle_matrix_t hle_object_matrix[HLE_RECORDS];
uint8_t hle_record_placed[HLE_RECORDS];
uint8_t hle_record_extra[HLE_RECORDS + 1];
hle_geometry_t hle_master_geometry;
hle_geometry_t hle_slave_geometry;
hle_geometry_t hle_far_track;
hle_geometry_t hle_build_hud;

constexpr uint16_t EMPTY_LINE_RANGE = 0xFFFF;
constexpr int NEAR_WORD_SCALE = 256;
constexpr int CPU_MASTER = 0, CPU_SLAVE = 1;

static int tile_count(void)
{
    const int n = hle_scene_word(HLE_SCENE_TILE_COUNT);
    if (n < 0) return 0;
    return n < HLE_MAX_TILES ? n : HLE_MAX_TILES;
}

static int32_t scene_near(void)
{
    const int32_t word = hle_scene_word(HLE_SCENE_NEAR);
    if (hle_options.near_limit && word > HLE_NEAR_CAP_ABOVE) return HLE_NEAR_CAP;
    return word * NEAR_WORD_SCALE;
}

static uint32_t tile_model(int i) { return hle_scene_long(HLE_SCENE_TILE_LIST + 4 * i); }

// Bubble sort, largest vertex count first; only a strictly larger later key
// swaps, so equal keys keep their order.
static void sort_tiles(void)
{
    const int n = tile_count();
    uint32_t models[HLE_MAX_TILES];
    int16_t keys[HLE_MAX_TILES];
    for (int i = 0; i < n; i++) {
        models[i] = tile_model(i);
        keys[i] = hle_game_read16(models[i]);
    }
    for (int pass = 0; pass + 1 < n; pass++)
        for (int i = 0; i + 1 < n - pass; i++)
            if (keys[i + 1] > keys[i]) {
                const int16_t k = keys[i];
                keys[i] = keys[i + 1];
                keys[i + 1] = k;
                const uint32_t m = models[i];
                models[i] = models[i + 1];
                models[i + 1] = m;
            }
    for (int i = 0; i < n; i++) hle_scene_set_long(HLE_SCENE_TILE_LIST + 4 * i, models[i]);
}

static int header(int command, hle_picture_t *picture)
{
    picture->polygon_count = 0;
    picture->hud_from = 0;
    picture->camera_t = 1.0;
    picture->command = command;
    picture->scene_number = hle_capture.scenes_taken;
    picture->first_line = HLE_FIRST_LINE;
    picture->last_line = HLE_LAST_LINE;
    if (command != HLE_COMMAND_OTHER_3D) return 1;
    picture->first_line = hle_scene_word(HLE_SCENE_FIRST_LINE);
    picture->last_line = hle_scene_word(HLE_SCENE_LAST_LINE);
    return hle_scene_uword(HLE_SCENE_FIRST_LINE) != EMPTY_LINE_RANGE &&
           picture->first_line != picture->last_line;
}

static void begin_pass(hle_geometry_t *g, int cpu, uint32_t start, uint32_t end)
{
    hle_geometry_begin(g, cpu, hle_scene_word(HLE_SCENE_FOCAL), start, end);
    hle_geometry_set_near(g, scene_near());
}

// Draws a record's single model with its own matrix and extension mark.
static void draw_record(hle_geometry_t *g, int k, int32_t near)
{
    const int offset = hle_record_offset(k);
    if (hle_scene_uword(offset) == 0 || !hle_record_placed[k]) return;
    g->shift = HLE_OBJECT_SHIFT;
    hle_geometry_set_near(g, near);
    g->model_far = hle_record_extra[k];
    g->matrix = hle_object_matrix[k];
    hle_draw_model(g, hle_scene_long(offset + HLE_FIELD_MODEL));
}

static void draw_tiles(hle_geometry_t *g, int first)
{
    g->shift = HLE_TILE_SHIFT;
    hle_geometry_set_near(g, scene_near());
    g->model_far = 0;
    g->matrix = hle_object_matrix[HLE_REC_CAMERA];
    const int n = tile_count();
    for (int i = first; i < n; i += 2) hle_draw_model(g, tile_model(i));
}

static void draw_opponents(hle_geometry_t *g, int first)
{
    for (int i = first; i < HLE_OPPONENTS; i += 2) {
        const int body = HLE_REC_OPPONENTS + HLE_RECORDS_PER_OPPONENT * i;
        for (int r = 0; r < HLE_RECORDS_PER_OPPONENT; r++) draw_record(g, body + r, HLE_OPPONENT_NEAR);
    }
}

static void draw_world_objects(hle_geometry_t *g, int first, int32_t near)
{
    g->shift = HLE_OBJECT_SHIFT;
    hle_geometry_set_near(g, near);
    g->model_far = 0;
    hle_draw_model_lists(g, hle_record_offset(first));
}

static void master_pass(void)
{
    hle_geometry_t *g = &hle_master_geometry;
    begin_pass(g, CPU_MASTER, HLE_MASTER_BUFFER, HLE_MASTER_BUFFER_END);
    draw_tiles(g, 0);
    draw_record(g, HLE_REC_CAR, HLE_CAR_NEAR);
    draw_opponents(g, 0);
    for (int k = HLE_REC_PROPS; k < HLE_REC_PROPS + HLE_PROP_SLOTS; k++) draw_record(g, k, scene_near());
    draw_world_objects(g, HLE_REC_WORLD + 2, scene_near());
}

static void slave_pass(void)
{
    hle_geometry_t *g = &hle_slave_geometry;
    begin_pass(g, CPU_SLAVE, HLE_SLAVE_BUFFER, HLE_SLAVE_BUFFER_END);
    draw_tiles(g, 1);
    for (int k = HLE_REC_CAR_PARTS; k <= HLE_REC_CAR_LAST; k++) draw_record(g, k, HLE_CAR_NEAR);
    draw_opponents(g, 1);
    draw_world_objects(g, HLE_REC_WORLD, HLE_OPPONENT_NEAR);
}

int hle_build(int command, hle_picture_t *picture)
{
    if (!header(command, picture)) return 0;
    hle_emit_clear();
    hle_geometry_forget_memory();
    memset(hle_record_extra, 0, sizeof hle_record_extra);
    memset(hle_record_placed, 0, sizeof hle_record_placed);
    hle_place_detailed_opponents();
    hle_far_view_prepare();
    hle_place_camera();
    hle_place_player_car();
    hle_place_opponents();
    hle_place_props();
    hle_place_world_objects();
    hle_place_hud();
    sort_tiles();
    master_pass();
    slave_pass();
    hle_far_track_pass(scene_near());
    hle_hud_pass(command);
    picture->hud_from = hle_emit_output(picture);
    hle_hud_append(picture);
    return 1;
}
