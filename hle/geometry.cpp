// Vertex transform, polygon loading and the model loop; see geometry.h for the
// model layout. Near clipping is in near_clip.cpp, emission in emit.cpp.
#include "hle/geometry.h"
#include "hle/emit.h"
#include "hle/game_memory.h"
#include "hle/options.h"
#include "hle/builder.h"
#include "hle/scene_block.h"
#include <cstdio>
#include <cstring>
#include <cstddef>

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
    memset(&g->matrix, 0, sizeof *g - offsetof(hle_geometry_t, matrix));
    g->cpu = cpu;
    g->focal = focal;
    g->budget_used = budget_start;
    g->budget_end = budget_end;
}

void hle_geometry_set_near(hle_geometry_t *g, int32_t near)
{
    g->near = near;
    g->near_scale = hle_near_scale(g->focal, near);
}

void hle_transform_vertex(const hle_geometry_t *g, int32_t x, int32_t y, int32_t z,
                          hle_vertex_t *v)
{
    const int32_t *m = g->matrix.m;
    const double *d = g->matrix.d;
    v->x = hle_wrap(m[3] + (int64_t)hle_wrap(((int64_t)m[0] * x + (int64_t)m[1] * y + (int64_t)m[2] * z) >> 16));
    v->y = hle_wrap(m[7] + (int64_t)hle_wrap(((int64_t)m[4] * x + (int64_t)m[5] * y + (int64_t)m[6] * z) >> 16));
    v->z = hle_wrap(m[11] + (int64_t)hle_wrap(((int64_t)m[8] * x + (int64_t)m[9] * y + (int64_t)m[10] * z) >> 16));
    const double xe = x / 65536.0, ye = y / 65536.0, ze = z / 65536.0;
    v->xd = d[0] * xe + d[1] * ye + d[2] * ze + d[3];
    v->yd = d[4] * xe + d[5] * ye + d[6] * ze + d[7];
    v->zd = d[8] * xe + d[9] * ye + d[10] * ze + d[11];
    if (v->z < g->near) return;     // behind: clipping makes the corners it needs
    const int32_t scale = hle_divide_saturated((int64_t)g->focal * ((int64_t)1 << 32), v->z);
    v->sx = (int16_t)(((int64_t)scale * v->x) >> 32);
    v->sy = (int16_t)(((int64_t)scale * v->y) >> 32);
    if (v->zd > 0) {
        v->fx = (float)(v->xd * g->focal / v->zd);
        v->fy = (float)(v->yd * g->focal / v->zd);
    } else {
        v->fx = v->sx;
        v->fy = v->sy;
    }
}

// The model loop reads through the memory view's stretch holding the last
// word read, and asks the view again only when it leaves it.
static struct {
    const uint8_t *base;
    uint32_t start, end;
} stretch;

// Leaving the stretch: find the next one, or read the word by the rule.
__attribute__((noinline)) static uint16_t model_word_elsewhere(uint32_t address)
{
    stretch.base = hle_game_region(address, &stretch.start, &stretch.end);
    const uint32_t at = (address & HLE_CACHE_THROUGH_FOLD & ~1u) - stretch.start;
    if (at >= stretch.end - stretch.start) return hle_game_read16u(address);
    return (uint16_t)((stretch.base[at] << 8) | stretch.base[at + 1]);
}

static inline uint16_t model_word(uint32_t address)
{
    const uint32_t at = (address & HLE_CACHE_THROUGH_FOLD & ~1u) - stretch.start;
    if (at >= stretch.end - stretch.start) return model_word_elsewhere(address);
    return (uint16_t)((stretch.base[at] << 8) | stretch.base[at + 1]);
}

void hle_geometry_forget_memory(void)
{
    stretch.base = nullptr;
    stretch.start = stretch.end = 0;
}

static int model_mapped(uint32_t address)
{
    const uint32_t at = (address & HLE_CACHE_THROUGH_FOLD & ~1u) - stretch.start;
    return at < stretch.end - stretch.start || hle_game_mapped(address);
}

static void transform_vertices(hle_geometry_t *g, uint32_t model, int count)
{
    uint32_t at = model + MODEL_VERTICES_AT;
    for (int i = 0; i < count; i++, at += VERTEX_BYTES) {
        const int32_t x = (int16_t)model_word(at) * (1 << g->shift);
        const int32_t y = (int16_t)model_word(at + 2) * (1 << g->shift);
        const int32_t z = (int16_t)model_word(at + 4) * (1 << g->shift);
        hle_transform_vertex(g, x, y, z, &g->vertices[i]);
    }
}

static const hle_vertex_t &vertex_at(const hle_geometry_t *g, uint32_t *cursor)
{
    const uint16_t word = model_word(*cursor);
    *cursor += 2;
    return g->vertices[(word >> 4) & HLE_VERTEX_INDEX_MASK];
}

void hle_load_polygon(hle_geometry_t *g, uint16_t flags, uint32_t *cursor, int with_normal)
{
    hle_vertex_t *c = g->corners;
    g->colour = model_word(*cursor);
    *cursor += 2;
    const int strip = (flags >> 8) & 0x0E;
    if (strip == 0) {
        c[0] = vertex_at(g, cursor);
        c[1] = vertex_at(g, cursor);
    } else if (strip == 2) {
        c[1] = c[3];
    } else if (strip == 4) {
        const hle_vertex_t old2 = c[2];
        c[0] = c[3];
        c[1] = old2;
    } else {
        c[0] = c[2];
    }
    c[2] = vertex_at(g, cursor);
    if (!(g->colour & HLE_COLOUR_NO_FOURTH)) c[3] = vertex_at(g, cursor);
    if (with_normal && (flags & HLE_FLAG_NORMAL)) {
        for (int i = 0; i < 3; i++, *cursor += 2)
            g->normal[i] = (int16_t)model_word(*cursor) * 4;
    }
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
    const int n = (flags & HLE_FLAG_TRIANGLE) ? 3 : 4;
    g->polygon_far = g->model_far;
    for (int i = 0; i < n; i++)
        if (!corner_within_limits(g, g->corners[i])) return;
    int d = 0;
    for (int i = 0; i < n; i++)
        if (g->near >= g->corners[i].z) d |= 2 << i;
    if (d == 0) {
        hle_emit(g, flags, n);
        return;
    }
    hle_clip_and_emit(g, flags, n, d);
}

void hle_draw_model(hle_geometry_t *g, uint32_t model)
{
    if (!hle_game_mapped(model) || g->budget_used >= g->budget_end) return;
    hle_geometry_forget_memory();
    const int count = model_word(model);
    int used = count;
    if (count > HLE_MAX_VERTICES) {
        fprintf(stderr, "hle: model with %d vertices\n", count);
        used = HLE_MAX_VERTICES;
    }
    transform_vertices(g, model, used);
    // The polygons still follow all the model's vertices.
    uint32_t cursor = model + MODEL_VERTICES_AT + VERTEX_BYTES * (uint32_t)count;
    for (int i = 0; i < HLE_MAX_MODEL_POLYGONS && g->budget_used < g->budget_end; i++) {
        // Data running off the end of memory reads 0 forever: stop there.
        if (!model_mapped(cursor)) return;
        const uint16_t flags = model_word(cursor);
        if ((flags & HLE_FLAG_END_MASK) == HLE_FLAG_END_MARK) return;
        cursor += 2;
        hle_load_polygon(g, flags, &cursor, 1);
        draw_polygon(g, flags);
    }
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
