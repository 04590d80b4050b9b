// Vertex transform, polygon loading and the model loop; see geometry.h for the
// model layout. Near clipping is in near_clip.cpp, emission in emit.cpp.
#include "hle/geometry.h"
#include "hle/emit.h"
#include "hle/game_memory.h"
#include "hle/model_memory.h"
#include "hle/options.h"
#include "hle/builder.h"
#include "hle/scene_block.h"
#include <cstdio>
#include <cstring>
#include <cstddef>
#include <cstdint>

constexpr uint32_t MODEL_VERTICES_AT = 4;
constexpr uint32_t VERTEX_BYTES = 6;
constexpr int32_t SIDE_REACH_SCALE = 128;      // |X| x 128 / side_reach against Z

int32_t hle_divide_saturated(int64_t numerator, int64_t denominator)
{
    if (denominator == 0) return 0;
    // INT64_MIN / -1 is the one quotient int64 cannot hold: saturate it.
    if (denominator == -1 && numerator == INT64_MIN) return INT32_MAX;
    const int64_t q = numerator / denominator;
    if (q > INT32_MAX) return INT32_MAX;
    if (q < INT32_MIN) return INT32_MIN;
    return (int32_t)q;
}

int32_t hle_near_scale(int32_t focal, int32_t near)
{
    return hle_divide_saturated((int64_t)focal * ((int64_t)1 << 32), near);
}

void hle_geometry_begin(hle_geometry_t *g, int32_t cpu, int32_t focal,
                        uint32_t budget_start, uint32_t budget_end)
{
    int dirty = g->vertices_dirty;
    if (dirty < 0 || dirty > HLE_MAX_VERTICES) dirty = HLE_MAX_VERTICES;
    memset(&g->matrix, 0, offsetof(hle_geometry_t, vertices) - offsetof(hle_geometry_t, matrix));
    memset(g->vertices, 0, sizeof g->vertices[0] * (size_t)dirty);
    memset(g->corners, 0, sizeof *g - offsetof(hle_geometry_t, corners));
    g->vertices_dirty = 0;
    g->cpu = cpu;
    g->focal = focal;
    g->budget_used = budget_start;
    g->budget_end = budget_end;
    g->work_left = HLE_WORK_UNBOUNDED;
}

void hle_geometry_set_near(hle_geometry_t *g, int32_t near)
{
    g->near = near;
    g->near_scale = hle_near_scale(g->focal, near);
}

// Below this |focal| the projection's quotient may be taken in double
// precision (see projection_scale).
constexpr int32_t EXACT_DOUBLE_FOCAL = 1 << 21;

// (focal << 32) / z as the SH2 code's 64-bit division gives it: truncated,
// saturated to int32, 0 for z = 0. With |focal| < 2^21 the numerator has
// under 53 significant bits, so a double division rounds the true quotient
// once, by at most |quotient| x 2^-53 < 1 / |z|. A quotient that is not whole
// lies at least 1 / |z| from the nearest whole number, so the rounding never
// reaches it and truncating the double gives the integer quotient exactly,
// for a fraction of the cost of a 64-bit division.
static inline int32_t projection_scale(int32_t focal, int32_t z)
{
    const int64_t numerator = (int64_t)focal * ((int64_t)1 << 32);
    if (focal >= EXACT_DOUBLE_FOCAL || focal <= -EXACT_DOUBLE_FOCAL || z == 0)
        return hle_divide_saturated(numerator, z);
    const double q = (double)numerator / (double)z;
    if (q >= (double)INT32_MAX) return INT32_MAX;
    if (q <= (double)INT32_MIN) return INT32_MIN;
    return (int32_t)q;
}

// Two doubles handled side by side. Each lane is rounded exactly as the
// same operation on one double would be, so the exact x and y of a vertex
// (and their projections) are computed together at no cost in accuracy.
typedef double double_pair __attribute__((vector_size(2 * sizeof(double))));

// A model's transform, set up once for all its vertices: the fixed-point
// matrix, the exact rows of x and y by column in pairs, the exact z row, and
// the pass's focal and near. Held locally by the model loop, so the compiler
// can keep it in registers across the vertices (the vertex table's stores
// could otherwise overwrite a matrix in the context, as far as it can tell).
struct vertex_transform {
    int32_t m[12];
    double_pair xy[4];
    double z[4];
    double focal_exact;
    int32_t focal, near;
};

static vertex_transform transform_of(const hle_geometry_t *g)
{
    vertex_transform t;
    const double *d = g->matrix.d;
    for (int i = 0; i < 12; i++) t.m[i] = g->matrix.m[i];
    for (int c = 0; c < 4; c++) {
        t.xy[c] = double_pair{d[c], d[4 + c]};
        t.z[c] = d[8 + c];
    }
    t.focal_exact = g->focal;
    t.focal = g->focal;
    t.near = g->near;
    return t;
}

__attribute__((always_inline)) static inline void transform_one(const vertex_transform &t, int32_t x, int32_t y,
                                                                int32_t z, hle_vertex_t *v)
{
    const int32_t *m = t.m;
    const int32_t cx = hle_wrap(m[3] + (int64_t)hle_wrap(((int64_t)m[0] * x + (int64_t)m[1] * y + (int64_t)m[2] * z) >> 16));
    const int32_t cy = hle_wrap(m[7] + (int64_t)hle_wrap(((int64_t)m[4] * x + (int64_t)m[5] * y + (int64_t)m[6] * z) >> 16));
    const int32_t cz = hle_wrap(m[11] + (int64_t)hle_wrap(((int64_t)m[8] * x + (int64_t)m[9] * y + (int64_t)m[10] * z) >> 16));
    const double xe = x / 65536.0, ye = y / 65536.0, ze = z / 65536.0;
    // Row by row: d0 xe + d1 ye + d2 ze + d3, summed left to right.
    const double_pair xy = t.xy[0] * xe + t.xy[1] * ye + t.xy[2] * ze + t.xy[3];
    const double zd = t.z[0] * xe + t.z[1] * ye + t.z[2] * ze + t.z[3];
    v->x = cx;
    v->y = cy;
    v->z = cz;
    v->xd = xy[0];
    v->yd = xy[1];
    v->zd = zd;
    if (cz < t.near) return;     // behind: clipping makes the corners it needs
    const int32_t scale = projection_scale(t.focal, cz);
    const int16_t sx = (int16_t)(((int64_t)scale * cx) >> 32);
    const int16_t sy = (int16_t)(((int64_t)scale * cy) >> 32);
    v->sx = sx;
    v->sy = sy;
    if (zd > 0) {
        const double_pair f = xy * t.focal_exact / zd;
        v->fx = (float)f[0];
        v->fy = (float)f[1];
    } else {
        v->fx = sx;
        v->fy = sy;
    }
}

void hle_transform_vertex(const hle_geometry_t *g, int32_t x, int32_t y, int32_t z,
                          hle_vertex_t *v)
{
    transform_one(transform_of(g), x, y, z, v);
}

void hle_geometry_forget_memory(void) { hle_model_memory_forget(); }

// 1 when the point lies beyond the SH2 renderer's side or depth limit:
// |X| <= limit is X + limit within [0, 2 limit] unsigned.
static inline uint8_t point_beyond(const hle_vertex_t &v)
{
    return !(((uint32_t)v.x + (uint32_t)HLE_SIDE_LIMIT <= 2u * HLE_SIDE_LIMIT) & (v.z <= HLE_GAME_DEPTH_LIMIT));
}

void hle_geometry_vertices_written(hle_geometry_t *g, int count)
{
    if (count > HLE_MAX_VERTICES) count = HLE_MAX_VERTICES;
    hle_geometry_note_vertices(g, count);
    for (int i = 0; i < count; i++) g->vertex_beyond[i] = point_beyond(g->vertices[i]);
}

static void transform_vertices(hle_geometry_t *g, uint32_t model, int count)
{
    const vertex_transform t = transform_of(g);
    const int shift = g->shift;
    hle_vertex_t *v = g->vertices;
    hle_geometry_note_vertices(g, count);
    uint32_t at = model + MODEL_VERTICES_AT;
    const uint8_t *run = hle_model_run(at, VERTEX_BYTES * (uint32_t)count);
    if (run) {
        for (int i = 0; i < count; i++, run += VERTEX_BYTES) {
            transform_one(t, hle_shifted_word((int16_t)hle_big_endian16(run), shift),
                          hle_shifted_word((int16_t)hle_big_endian16(run + 2), shift),
                          hle_shifted_word((int16_t)hle_big_endian16(run + 4), shift), &v[i]);
            g->vertex_beyond[i] = point_beyond(v[i]);
        }
        return;
    }
    for (int i = 0; i < count; i++, at += VERTEX_BYTES) {
        transform_one(t, hle_shifted_word((int16_t)hle_model_word(at), shift),
                      hle_shifted_word((int16_t)hle_model_word(at + 2), shift),
                      hle_shifted_word((int16_t)hle_model_word(at + 4), shift), &v[i]);
        g->vertex_beyond[i] = point_beyond(v[i]);
    }
}

static inline uint32_t vertex_index(const uint8_t *word)
{
    return (hle_big_endian16(word) >> 4) & HLE_VERTEX_INDEX_MASK;
}

// Corner slot k takes vertex record i, with its flag.
static inline void take_vertex(hle_geometry_t *g, int k, uint32_t i)
{
    g->corners[k] = g->vertices[i];
    g->corner_beyond[k] = g->vertex_beyond[i];
}

// Corner slot k takes what slot j held, with its flag.
static inline void take_corner(hle_geometry_t *g, int k, int j)
{
    g->corners[k] = g->corners[j];
    g->corner_beyond[k] = g->corner_beyond[j];
}

// Loads the polygon whose words (after the flags) start at p; returns the
// number of bytes it takes.
static uint32_t parse_polygon(hle_geometry_t *g, uint16_t flags, const uint8_t *p, int with_normal)
{
    const uint8_t *at = p;
    g->colour = hle_big_endian16(at);
    at += 2;
    const int strip = (flags >> 8) & 0x0E;
    if (strip == 0) {
        take_vertex(g, 0, vertex_index(at));
        take_vertex(g, 1, vertex_index(at + 2));
        at += 4;
    } else if (strip == 2) {
        take_corner(g, 1, 3);
    } else if (strip == 4) {
        const hle_vertex_t old2 = g->corners[2];
        const uint8_t old2_beyond = g->corner_beyond[2];
        take_corner(g, 0, 3);
        g->corners[1] = old2;
        g->corner_beyond[1] = old2_beyond;
    } else {
        take_corner(g, 0, 2);
    }
    take_vertex(g, 2, vertex_index(at));
    at += 2;
    if (!(g->colour & HLE_COLOUR_NO_FOURTH)) {
        take_vertex(g, 3, vertex_index(at));
        at += 2;
    }
    if (with_normal && (flags & HLE_FLAG_NORMAL)) {
        for (int i = 0; i < 3; i++, at += 2) g->normal[i] = (int16_t)hle_big_endian16(at) * 4;
    }
    return (uint32_t)(at - p);
}

void hle_load_polygon(hle_geometry_t *g, uint16_t flags, uint32_t *cursor, int with_normal)
{
    uint8_t spare[HLE_FLAGS_AND_POLYGON_MAX_BYTES];
    *cursor += parse_polygon(g, flags, hle_polygon_words(*cursor, HLE_POLYGON_MAX_BYTES, spare), with_normal);
}

// The SH2 renderer takes no corner beyond its side and depth limits; the far
// view lets such a corner through within its depth and side cone, and then
// the whole polygon is an extension polygon.
static int corner_within_limits(hle_geometry_t *g, const hle_vertex_t &v)
{
    const int64_t ax = v.x < 0 ? -(int64_t)v.x : v.x;
    if (ax <= HLE_SIDE_LIMIT && v.z <= HLE_GAME_DEPTH_LIMIT) return 1;
    if (!hle_options.far_view || v.z > hle_options.far_view_limit) return 0;
    // The setter keeps side_reach at 512 or more; a zero would only divide by it.
    const int64_t reach = hle_options.side_reach > 0 ? hle_options.side_reach : HLE_SIDE_REACH_MIN;
    if (ax > HLE_SIDE_LIMIT && ax * SIDE_REACH_SCALE / reach > v.z) return 0;
    g->polygon_far = 1;
    return 1;
}

static void draw_polygon(hle_geometry_t *g, uint16_t flags)
{
    const hle_vertex_t *c = g->corners;
    const uint8_t *beyond = g->corner_beyond;
    const int n = (flags & HLE_FLAG_TRIANGLE) ? 3 : 4;
    g->polygon_far = g->model_far;
    // The common case, every corner within the SH2 renderer's limits, by the
    // flags; a corner beyond them gets the full test.
    if (beyond[0] | beyond[1] | beyond[2] | (n == 4 ? beyond[3] : 0))
        for (int i = 0; i < n; i++)
            if (!corner_within_limits(g, c[i])) return;
    const int32_t near = g->near;
    int d = (near >= c[0].z) << 1 | (near >= c[1].z) << 2 | (near >= c[2].z) << 3;
    if (n == 4) d |= (near >= c[3].z) << 4;
    if (d == 0) {
        hle_emit(g, flags, n);
        return;
    }
    hle_clip_and_emit(g, flags, n, d);
}

// The polygon loop from the cursor: at most `limit` records, while the game's
// budget lasts. Returns the number of records read.
static int draw_polygons(hle_geometry_t *g, uint32_t cursor, int limit)
{
    int i = 0;
    for (; i < limit && g->budget_used < g->budget_end; i++) {
        uint8_t spare[HLE_FLAGS_AND_POLYGON_MAX_BYTES];
        const uint8_t *words = hle_model_run(cursor, HLE_FLAGS_AND_POLYGON_MAX_BYTES);
        if (!words) {
            // Data running off the end of memory reads 0 forever: stop there.
            if (!hle_model_mapped(cursor)) return i;
            words = hle_polygon_words(cursor, HLE_FLAGS_AND_POLYGON_MAX_BYTES, spare);
        }
        const uint16_t flags = hle_big_endian16(words);
        if ((flags & HLE_FLAG_END_MASK) == HLE_FLAG_END_MARK) return i;
        cursor += 2 + parse_polygon(g, flags, words + 2, 1);
        draw_polygon(g, flags);
    }
    return i;
}

void hle_draw_model(hle_geometry_t *g, uint32_t model)
{
    if (!hle_game_mapped(model) || g->work_left <= 0) return;
    hle_geometry_forget_memory();
    // The game reads the count before its polygon loop tests the budget, so
    // an oversized model is reported even when nothing more can be drawn.
    const int count = hle_model_word(model);
    int used = count;
    if (count > HLE_MAX_VERTICES) {
        fprintf(stderr, "hle: model with %d vertices\n", count);
        used = HLE_MAX_VERTICES;
    }
    if (g->budget_used >= g->budget_end) return;
    transform_vertices(g, model, used);
    g->work_left = g->work_left > used ? g->work_left - used : 0;
    // Corners an earlier model (or another writer) left in slots 0-3, for a
    // strip that starts without loading them.
    for (int i = 0; i < HLE_MAX_CORNERS; i++) g->corner_beyond[i] = point_beyond(g->corners[i]);
    // The polygons still follow all the model's vertices.
    const uint32_t cursor = model + MODEL_VERTICES_AT + VERTEX_BYTES * (uint32_t)count;
    const int limit = g->work_left < HLE_MAX_MODEL_POLYGONS ? g->work_left : HLE_MAX_MODEL_POLYGONS;
    g->work_left -= draw_polygons(g, cursor, limit);
}

constexpr int MODEL_LIST_ENTRIES = 4;

void hle_draw_model_lists(hle_geometry_t *g, int record_offset)
{
    for (int r = 0; r < 2; r++) {
        const int offset = record_offset + r * HLE_RECORD_BYTES;
        const int k = hle_record_index(offset);
        if (k < 0 || k >= HLE_RECORDS || hle_scene_uword(offset) == 0) continue;
        g->matrix = hle_object_matrix[k];
        const uint32_t list = hle_scene_long(offset + HLE_FIELD_MODEL);
        for (int i = 0; i < MODEL_LIST_ENTRIES; i++) {
            const uint32_t model = hle_game_read32(list + 4 * i);
            if (model) hle_draw_model(g, model);
        }
    }
}
