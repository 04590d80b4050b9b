// The HUD pass; see hud_polygons.h for the records and a worked example.
// The HUD has no near plane and no depth sort: every vertex is projected and
// every polygon kept in the order the model lists it, as the game's HUD code
// draws it.
#include "hle/hud_polygons.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/game_memory.h"
#include "hle/scene_block.h"
#include <climits>

hle_polygon_t hle_hud[HLE_HUD_MAX];
int32_t hle_hud_count;

constexpr uint32_t HUD_VERTEX_COUNT_AT = 2;
constexpr uint32_t MODEL_VERTICES_AT = 4;
constexpr uint32_t VERTEX_BYTES = 6;
constexpr int HUD_SHIFT = 6;
constexpr int MAP_SHIFT = 11;
constexpr double XZ_EXACT = 4096.0 / 65536.0;
constexpr double Y_EXACT = 256.0 / 65536.0;
constexpr double MARKER_HALF_EXACT = HLE_MARKER_HALF / 65536.0;
constexpr int32_t SCALE_WORD_UNIT = 256;        // the flat model's scale word: 0x100 is 1.0
constexpr int OPPONENT_BYTES = HLE_RECORDS_PER_OPPONENT * HLE_RECORD_BYTES;
constexpr int MAP = hle_record_offset(HLE_REC_HUD_MAP);
constexpr int FLAT = hle_record_offset(HLE_REC_HUD_FLAT);
constexpr int PERSPECTIVE = hle_record_offset(HLE_REC_HUD_PERSPECTIVE);
constexpr int CAR = hle_record_offset(HLE_REC_CAR);
constexpr int CAMERA = hle_record_offset(HLE_REC_CAMERA);

static int record_empty(int offset) { return hle_scene_uword(offset) == 0; }

static void place(int k, const hle_matrix_t &m)
{
    hle_object_matrix[k] = m;
    hle_record_placed[k] = 1;
}

// The map lies flat (a quarter turn about x), turns with the camera and is
// centred on the player's car; mirrored with the picture. Its record's z word
// sets its depth (the height it is seen from).
static void place_map(void)
{
    hle_matrix_t m;
    hle_matrix_view_start(&m, hle_scene_byte(HLE_SCENE_MIRROR) != 0);
    hle_rotate_x(&m, hle_angle_t{HLE_QUARTER_TURN, (double)HLE_QUARTER_TURN});
    hle_rotate_y(&m, hle_scene_angle(CAMERA + HLE_FIELD_ANGLE_Y));
    const int32_t t[3] = {
        -hle_scene_word(CAR + HLE_FIELD_X) * (1 << HLE_WORLD_SHIFT),
        hle_scene_word(MAP + HLE_FIELD_Z) * (1 << HLE_HEIGHT_SHIFT),
        -hle_scene_word(CAR + HLE_FIELD_Z) * (1 << HLE_WORLD_SHIFT),
    };
    const double te[3] = {
        -hle_scene_exact(CAR + HLE_FIELD_X) * XZ_EXACT,
        hle_scene_exact(MAP + HLE_FIELD_Z) * Y_EXACT,
        -hle_scene_exact(CAR + HLE_FIELD_Z) * XZ_EXACT,
    };
    hle_translate(&m, t, te);
    place(HLE_REC_HUD_MAP, m);
}

static void place_flat(void)
{
    hle_matrix_t m;
    hle_matrix_identity(&m);
    m.m[11] = HLE_ONE;
    m.d[11] = 1.0;
    hle_rotate_z(&m, hle_scene_angle(FLAT + HLE_FIELD_ANGLE_Z));
    const int32_t s = hle_scene_word(FLAT + HLE_FIELD_EXTRA) * SCALE_WORD_UNIT;
    const double se = hle_scene_exact(FLAT + HLE_FIELD_EXTRA) * SCALE_WORD_UNIT / 65536.0;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            m.m[4 * r + c] = hle_wrap(((int64_t)m.m[4 * r + c] * s) >> 16);
            m.d[4 * r + c] *= se;
        }
    place(HLE_REC_HUD_FLAT, m);
}

static void place_perspective(void)
{
    hle_matrix_t m;
    hle_matrix_identity(&m);
    const int fields[3] = {HLE_FIELD_X, HLE_FIELD_Y, HLE_FIELD_Z};
    for (int r = 0; r < 3; r++) {
        m.m[4 * r + 3] = hle_scene_word(PERSPECTIVE + fields[r]) * (1 << HLE_HEIGHT_SHIFT);
        m.d[4 * r + 3] = hle_scene_exact(PERSPECTIVE + fields[r]) * Y_EXACT;
    }
    hle_rotate_x(&m, hle_scene_angle(PERSPECTIVE + HLE_FIELD_ANGLE_X));
    place(HLE_REC_HUD_PERSPECTIVE, m);
}

void hle_place_hud(void)
{
    if (!record_empty(MAP)) place_map();
    if (!record_empty(FLAT)) place_flat();
    if (!record_empty(PERSPECTIVE)) place_perspective();
}

void hle_hud_polygons(hle_geometry_t *g, uint32_t address)
{
    uint32_t cursor = address;
    for (int i = 0; i < HLE_MAX_MODEL_POLYGONS; i++) {
        if (!hle_game_mapped(cursor)) return;      // data running off memory reads 0 forever
        const uint16_t flags = hle_game_read16u(cursor);
        if ((flags & HLE_FLAG_END_MASK) == HLE_FLAG_END_MARK) return;
        cursor += 2;
        hle_load_polygon(g, flags, &cursor, 0);
        if (hle_hud_count >= HLE_HUD_MAX) continue;
        hle_polygon_t &p = hle_hud[hle_hud_count++];
        const int n = (flags & HLE_FLAG_TRIANGLE) ? 3 : 4;
        p.colour = g->colour;
        p.corners = n;
        p.drawn_with = HLE_DRAWN_BOTH;
        p.hud_anchor = 0;
        for (int c = 0; c < HLE_MAX_CORNERS; c++) {
            // A triangle's fourth corner repeats its third.
            const hle_vertex_t &v = g->corners[c < n ? c : n - 1];
            p.x[c] = v.sx;
            p.y[c] = v.sy;
            p.fx[c] = v.fx;
            p.fy[c] = v.fy;
            p.depth[c] = 0.0f;
        }
    }
}

// Vertex count of a HUD model (polygons follow all of its vertices).
static int hud_vertex_count(uint32_t model) { return hle_game_read16u(model + HUD_VERTEX_COUNT_AT); }

static uint32_t hud_polygons_at(uint32_t model)
{
    return model + MODEL_VERTICES_AT + VERTEX_BYTES * (uint32_t)hud_vertex_count(model);
}

static int32_t shifted_word(uint32_t at, int shift) { return hle_shifted_word(hle_game_read16(at), shift); }

// Flat projection of a point, given in fixed point (p) and exactly (e), with
// the context's matrix and focal: one scale for the whole element, then its
// position. The point's depth plays no part.
static void project_flat(const hle_geometry_t *g, const int32_t p[3], const double e[3], int32_t position,
                         hle_vertex_t *v)
{
    const int32_t x = p[0], y = p[1], z = p[2];
    const int32_t *m = g->matrix.m;
    const double *d = g->matrix.d;
    const int32_t scale = hle_divide_saturated((int64_t)g->focal * ((int64_t)1 << 32), m[11]);
    const double exact_scale = d[11] != 0.0 ? g->focal / d[11] : 0.0;
    const int16_t px = (int16_t)(position >> 16), py = (int16_t)position;
    v->x = hle_wrap(m[3] + (int64_t)hle_wrap(((int64_t)m[0] * x + (int64_t)m[1] * y + (int64_t)m[2] * z) >> 16));
    v->y = hle_wrap(m[7] + (int64_t)hle_wrap(((int64_t)m[4] * x + (int64_t)m[5] * y + (int64_t)m[6] * z) >> 16));
    v->z = 0;
    v->sx = (int16_t)((((int64_t)scale * v->x) >> 32) + px);
    v->sy = (int16_t)((((int64_t)scale * v->y) >> 32) + py);
    v->xd = d[0] * e[0] + d[1] * e[1] + d[2] * e[2] + d[3];
    v->yd = d[4] * e[0] + d[5] * e[1] + d[6] * e[2] + d[7];
    v->zd = d[8] * e[0] + d[9] * e[1] + d[10] * e[2] + d[11];
    v->fx = (float)(v->xd * exact_scale + px);
    v->fy = (float)(v->yd * exact_scale + py);
}

void hle_hud_model_flat(hle_geometry_t *g, uint32_t model, int32_t position)
{
    if (!hle_game_mapped(model)) return;
    const int count = hud_vertex_count(model);
    const int used = count < HLE_MAX_VERTICES ? count : HLE_MAX_VERTICES;
    uint32_t at = model + MODEL_VERTICES_AT;
    for (int i = 0; i < used; i++, at += VERTEX_BYTES) {
        const int32_t p[3] = {shifted_word(at, g->shift), shifted_word(at + 2, g->shift),
                              shifted_word(at + 4, g->shift)};
        const double e[3] = {p[0] / 65536.0, p[1] / 65536.0, p[2] / 65536.0};
        project_flat(g, p, e, position, &g->vertices[i]);
    }
    hle_geometry_vertices_written(g, used);
    hle_hud_polygons(g, hud_polygons_at(model));
}

// The perspective model: every vertex projected by its own depth, with no
// near plane (the model always sits in front of the eye).
static void perspective_model(hle_geometry_t *g, uint32_t model)
{
    if (!hle_game_mapped(model)) return;
    g->near = INT32_MIN;
    const int count = hud_vertex_count(model);
    const int used = count < HLE_MAX_VERTICES ? count : HLE_MAX_VERTICES;
    uint32_t at = model + MODEL_VERTICES_AT;
    for (int i = 0; i < used; i++, at += VERTEX_BYTES)
        hle_transform_vertex(g, shifted_word(at, g->shift), shifted_word(at + 2, g->shift),
                             shifted_word(at + 4, g->shift), &g->vertices[i]);
    hle_geometry_vertices_written(g, used);
    hle_hud_polygons(g, hud_polygons_at(model));
}

static void set_anchor(int from, int16_t anchor)
{
    for (int i = from; i < hle_hud_count; i++) hle_hud[i].hud_anchor = anchor;
}

static int32_t element_position(int offset)
{
    return (int32_t)(((uint32_t)hle_scene_uword(offset + HLE_FIELD_X) << 16) +
                     (uint32_t)(int32_t)hle_scene_word(offset + HLE_FIELD_Y));
}

// An opponent's marker: a square around its position at height 0, projected
// like the map's vertices.
static void marker(hle_geometry_t *g, int body, uint16_t colour, int32_t position)
{
    const int32_t x = hle_scene_word(body + HLE_FIELD_X) * (1 << HLE_WORLD_SHIFT);
    const int32_t z = hle_scene_word(body + HLE_FIELD_Z) * (1 << HLE_WORLD_SHIFT);
    const double xe = hle_scene_exact(body + HLE_FIELD_X) * XZ_EXACT;
    const double ze = hle_scene_exact(body + HLE_FIELD_Z) * XZ_EXACT;
    // (x - h, z + h), (x + h, z + h), (x + h, z - h), (x - h, z - h)
    const int sx[4] = {-1, 1, 1, -1}, sz[4] = {1, 1, -1, -1};
    hle_polygon_t &p = hle_hud[hle_hud_count++];
    p.colour = colour;
    p.corners = 4;
    p.drawn_with = HLE_DRAWN_BOTH;
    p.hud_anchor = 0;
    for (int c = 0; c < 4; c++) {
        const int32_t pf[3] = {hle_wrap((int64_t)x + sx[c] * HLE_MARKER_HALF), 0,
                               hle_wrap((int64_t)z + sz[c] * HLE_MARKER_HALF)};
        // The exact corner comes from the exact position, not the rounded one.
        const double pe[3] = {xe + sx[c] * MARKER_HALF_EXACT, 0.0, ze + sz[c] * MARKER_HALF_EXACT};
        hle_vertex_t v;
        project_flat(g, pf, pe, position, &v);
        p.x[c] = v.sx;
        p.y[c] = v.sy;
        p.fx[c] = v.fx;
        p.fy[c] = v.fy;
        p.depth[c] = 0.0f;
    }
}

static void course_map(hle_geometry_t *g)
{
    g->focal = HLE_MAP_FOCAL;
    g->shift = MAP_SHIFT;
    g->matrix = hle_object_matrix[HLE_REC_HUD_MAP];
    const int32_t position = element_position(MAP);
    hle_hud_model_flat(g, hle_scene_long(MAP + HLE_FIELD_MODEL), position);
    for (int i = 0; i < HLE_OPPONENTS && hle_hud_count < HLE_HUD_MAX; i++) {
        const int body = hle_record_offset(HLE_REC_OPPONENTS) + OPPONENT_BYTES * i;
        const uint16_t colour = hle_scene_uword(body + HLE_FIELD_EXTRA);
        if (colour != 0) marker(g, body, colour, position);
    }
}

void hle_hud_pass(int command)
{
    hle_hud_count = 0;
    if (command != HLE_COMMAND_RACE) return;
    hle_geometry_t *g = &hle_build_hud;
    hle_geometry_begin(g, 0, HLE_HUD_FOCAL, 0, 0);
    g->shift = HUD_SHIFT;
    if (!record_empty(PERSPECTIVE)) {
        g->matrix = hle_object_matrix[HLE_REC_HUD_PERSPECTIVE];
        perspective_model(g, hle_scene_long(PERSPECTIVE + HLE_FIELD_MODEL));
    }
    set_anchor(0, 0);
    if (!record_empty(FLAT)) {
        const int from = hle_hud_count;
        g->matrix = hle_object_matrix[HLE_REC_HUD_FLAT];
        hle_hud_model_flat(g, hle_scene_long(FLAT + HLE_FIELD_MODEL), element_position(FLAT));
        set_anchor(from, hle_scene_word(FLAT + HLE_FIELD_X));
    }
    if (!record_empty(MAP)) {
        const int from = hle_hud_count;
        course_map(g);
        set_anchor(from, hle_scene_word(MAP + HLE_FIELD_X));
    }
}

void hle_hud_append(hle_picture_t *picture)
{
    for (int i = 0; i < hle_hud_count && picture->polygon_count < HLE_MAX_POLYGONS; i++)
        picture->polygons[picture->polygon_count++] = hle_hud[i];
}
