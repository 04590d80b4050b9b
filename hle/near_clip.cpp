// Near-plane clipping of one loaded polygon, as the SH2 code does it: by the
// mask D of corners at or in front of the near distance (bit 1 corner 0 ... bit
// 4 corner 3) a fixed recipe replaces hidden corners by points on the near
// plane and emits one or two polygons. The recipes work on the copy in corner
// slots 5-9, so corners 0-3 stay untouched for the next polygon's strip.
//
// Example: a quad with only corner 0 behind (D = 2): P4 on edge 0-1, P0 on
// edge 0-3, then the quad P0 P1 P2 P3 and the triangle P0 P4 P1 are emitted,
// both with the polygon's own flags.
#include "hle/geometry.h"
#include "hle/emit.h"

namespace {

struct near_op { int8_t a, b, c; };          // near_point(a, b, c)

struct clip_recipe {
    int8_t ops;                               // 0 = the polygon is dropped
    near_op op[2];
    int8_t first_count, first[4];
    int8_t second_count, second[3];
};

constexpr int8_t Q = 4, T = 3;               // corner counts

// Indexed by D / 2.
constexpr clip_recipe QUAD_RECIPES[16] = {
    {0, {}, 0, {}, 0, {}},                                            // 0: not clipped
    {2, {{0, 1, 4}, {0, 3, 0}}, Q, {0, 1, 2, 3}, T, {0, 4, 1}},       // 2
    {2, {{1, 2, 4}, {1, 0, 1}}, Q, {0, 1, 2, 3}, T, {1, 4, 2}},       // 4
    {2, {{1, 2, 1}, {0, 3, 0}}, Q, {0, 1, 2, 3}, 0, {}},              // 6
    {2, {{2, 3, 4}, {2, 1, 2}}, Q, {0, 1, 2, 3}, T, {4, 3, 2}},       // 8
    {0, {}, 0, {}, 0, {}},                                            // 10: opposite corners
    {2, {{2, 3, 2}, {1, 0, 1}}, Q, {0, 1, 2, 3}, 0, {}},              // 12
    {2, {{2, 3, 1}, {0, 3, 0}}, T, {0, 1, 3}, 0, {}},                 // 14
    {2, {{3, 0, 4}, {3, 2, 3}}, Q, {0, 1, 2, 3}, T, {0, 3, 4}},       // 16
    {2, {{0, 1, 0}, {3, 2, 3}}, Q, {0, 1, 2, 3}, 0, {}},              // 18
    {0, {}, 0, {}, 0, {}},                                            // 20: opposite corners
    {2, {{1, 2, 1}, {3, 2, 0}}, T, {0, 1, 2}, 0, {}},                 // 22
    {2, {{3, 0, 3}, {2, 1, 2}}, Q, {0, 1, 2, 3}, 0, {}},              // 24
    {2, {{0, 1, 0}, {2, 1, 2}}, T, {0, 1, 2}, 0, {}},                 // 26
    {2, {{3, 0, 2}, {1, 0, 1}}, T, {0, 1, 2}, 0, {}},                 // 28
    {0, {}, 0, {}, 0, {}},                                            // 30: all behind
};

constexpr clip_recipe TRIANGLE_RECIPES[8] = {
    {0, {}, 0, {}, 0, {}},                                            // 0: not clipped
    {2, {{0, 2, 3}, {0, 1, 0}}, Q, {0, 1, 2, 3}, 0, {}},              // 2
    {2, {{1, 2, 4}, {1, 0, 1}}, Q, {0, 1, 4, 2}, 0, {}},              // 4
    {2, {{1, 2, 1}, {0, 2, 0}}, T, {0, 1, 2}, 0, {}},                 // 6
    {2, {{2, 0, 3}, {2, 1, 2}}, Q, {0, 1, 2, 3}, 0, {}},              // 8
    {2, {{0, 1, 0}, {2, 1, 2}}, T, {0, 1, 2}, 0, {}},                 // 10
    {2, {{2, 0, 2}, {1, 0, 1}}, T, {0, 1, 2}, 0, {}},                 // 12
    {0, {}, 0, {}, 0, {}},                                            // 14: all behind
};

// Puts the listed corners (relative to first_corner) into slots 0.. in order.
void arrange(hle_geometry_t *g, const int8_t *list, int count)
{
    hle_vertex_t *slots = g->corners + g->first_corner;
    hle_vertex_t picked[4];
    for (int i = 0; i < count; i++) picked[i] = slots[list[i]];
    for (int i = 0; i < count; i++) slots[i] = picked[i];
}

} // namespace

void hle_near_point(hle_geometry_t *g, int a, int b, int c)
{
    hle_vertex_t *slots = g->corners + g->first_corner;
    const hle_vertex_t &pa = slots[a], &pb = slots[b];
    const int32_t t = hle_divide_saturated(((int64_t)g->near - pb.z) * 65536,
                                           (int64_t)pb.z - pa.z);
    const int32_t x = hle_wrap(pb.x + (int64_t)hle_wrap(((int64_t)hle_wrap((int64_t)pb.x - pa.x) * t) >> 16));
    const int32_t y = hle_wrap(pb.y + (int64_t)hle_wrap(((int64_t)hle_wrap((int64_t)pb.y - pa.y) * t) >> 16));
    const double zn = g->near / 65536.0;
    double s = pb.zd == pa.zd ? 0.0 : (zn - pb.zd) / (pb.zd - pa.zd);
    if (s < -1.0) s = -1.0;
    if (s > 0.0) s = 0.0;
    const double xe = pb.xd + s * (pb.xd - pa.xd);
    const double ye = pb.yd + s * (pb.yd - pa.yd);
    hle_vertex_t &pc = slots[c];
    pc.z = g->near;
    pc.sx = (int16_t)(((int64_t)x * g->near_scale) >> 32);
    pc.sy = (int16_t)(((int64_t)y * g->near_scale) >> 32);
    pc.zd = zn;
    pc.fx = (float)(g->focal * xe / zn);
    pc.fy = (float)(g->focal * ye / zn);
}

void hle_clip_and_emit(hle_geometry_t *g, uint16_t flags, int corners, int d)
{
    const int row = (d >> 1) & (corners == 3 ? 7 : 15);
    const clip_recipe &r = corners == 3 ? TRIANGLE_RECIPES[row] : QUAD_RECIPES[row];
    if (r.ops == 0) return;
    for (int i = 0; i < 5; i++) g->corners[HLE_CLIP_FIRST + i] = g->corners[i];
    g->first_corner = HLE_CLIP_FIRST;
    for (int i = 0; i < r.ops; i++) hle_near_point(g, r.op[i].a, r.op[i].b, r.op[i].c);
    arrange(g, r.first, r.first_count);
    hle_emit(g, flags, r.first_count);
    if (r.second_count) {
        arrange(g, r.second, r.second_count);
        hle_emit(g, flags, r.second_count);
    }
    g->first_corner = 0;
}
