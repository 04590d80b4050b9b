// Triangulation of the scene picture: corners to console pixels, the HUD's
// move to the sides, the seam-closing expansion and the fan split.
#include "renderer/hle_triangles.h"

#include "renderer/picture_facts.h"
#include "renderer/widescreen.h"
#include "shell/settings.h"

#include <cmath>

hle_vertex_t hle_vertices[HLE_MAX_VERTICES];

// Corners after expansion: one per corner, or two at a bevelled corner.
constexpr int OUTLINE_LIMIT = 2 * HLE_MAX_CORNERS;

int hle_exact_mode(void)
{
    return exact_vertices != 0 || smooth != 0;
}

float hle_expand_for_width(int width)
{
    if (width <= 0)
        return HLE_EXPAND_LIMIT;
    float target_pixel = static_cast<float>(width) / static_cast<float>(console_columns());
    float expand = HLE_EXPAND_TARGET_PIXELS / target_pixel;
    return expand < HLE_EXPAND_LIMIT ? expand : HLE_EXPAND_LIMIT;
}

// One polygon's outline on its way to the fan: positions and depths of up
// to OUTLINE_LIMIT vertices, and what every vertex of it carries.
struct outline_t {
    float x[OUTLINE_LIMIT], y[OUTLINE_LIMIT], depth[OUTLINE_LIMIT];
    uint32_t index, dithered;
};

// The polygon's N corners in console pixels from the top-left of the 4:3
// picture. N and the vertex mode are constants so that every loop below
// unrolls into straight code (the triangulation runs at every refresh).
template <int N, bool EXACT>
static void corners_of(const hle_polygon_t &p, float shift, outline_t *o)
{
#pragma GCC unroll 4
    for (int j = 0; j < N; j++) {
        if (EXACT) {
            o->x[j] = p.fx[j] + (HLE_CENTRE_X + shift);
            o->y[j] = HLE_CENTRE_Y_EXACT - p.fy[j];
        } else {
            o->x[j] = static_cast<float>(p.x[j]) + (HLE_CENTRE_X + HLE_PIXEL_CENTRE + shift);
            o->y[j] = (HLE_CENTRE_Y_ROUNDED + HLE_PIXEL_CENTRE) - static_cast<float>(p.y[j]);
        }
        o->depth[j] = p.depth[j];
    }
}

// Twice the signed area of the N-cornered outline, taken relative to corner
// 0 and in double precision: on screen coordinates of a few hundred pixels the
// float products round by more than HLE_DEGENERATE_AREA, which would make the
// degenerate test (and the winding of a sliver) a matter of chance. Relative
// to corner 0 the differences are exact and their products fit a double.
template <int N>
static double twice_area(const outline_t &in)
{
    double area = 0;
#pragma GCC unroll 4
    for (int j = 1; j + 1 < N; j++) {
        const double ax = static_cast<double>(in.x[j]) - in.x[0], ay = static_cast<double>(in.y[j]) - in.y[0];
        const double bx = static_cast<double>(in.x[j + 1]) - in.x[0], by = static_cast<double>(in.y[j + 1]) - in.y[0];
        area += ax * by - bx * ay;
    }
    return area;
}

// Moves every edge of the N-cornered outline outwards by expand: a mitred
// corner where the edges turn gently, two bevel corners where they turn
// sharply. A polygon without area keeps its corners. Returns the outline's
// vertex count, written to out. The normals of a sliver's short edges are as
// fine as its area, so they are worked in double too; each vertex is rounded
// to float once, at the end.
template <int N>
static int expand_outline(const outline_t &in, float expand, outline_t *out)
{
    const double area = twice_area<N>(in);
    if (std::fabs(area) < HLE_DEGENERATE_AREA) {
        *out = in;
        return N;
    }
    const double s = area > 0 ? 1.0 : -1.0;
    const double e = expand;
    double nx[N], ny[N];   // outward normal of the edge from corner k
#pragma GCC unroll 4
    for (int k = 0; k < N; k++) {
        const int next = (k + 1) % N;
        const double dx = static_cast<double>(in.x[next]) - in.x[k];
        const double dy = static_cast<double>(in.y[next]) - in.y[k];
        const double length = std::sqrt(dx * dx + dy * dy);
        const double f = length > 0 ? s / length : 0.0;
        nx[k] = dy * f;
        ny[k] = -dx * f;
    }
    int m = 0;
#pragma GCC unroll 4
    for (int j = 0; j < N; j++) {
        const int before = (j + N - 1) % N;
        const double px = nx[before], py = ny[before], qx = nx[j], qy = ny[j];
        const double t = 1.0 + px * qx + py * qy;
        if (t > HLE_MITRE_LIMIT) {
            const double f = e / t;
            out->x[m] = static_cast<float>(in.x[j] + (px + qx) * f);
            out->y[m] = static_cast<float>(in.y[j] + (py + qy) * f);
            out->depth[m++] = in.depth[j];
        } else {
            out->x[m] = static_cast<float>(in.x[j] + px * e);
            out->y[m] = static_cast<float>(in.y[j] + py * e);
            out->depth[m++] = in.depth[j];
            out->x[m] = static_cast<float>(in.x[j] + qx * e);
            out->y[m] = static_cast<float>(in.y[j] + qy * e);
            out->depth[m++] = in.depth[j];
        }
    }
    return m;
}

static inline void put_vertex(hle_vertex_t *v, const outline_t &o, int j)
{
    v->x = o.x[j];
    v->y = o.y[j];
    v->index = o.index;
    v->dithered = o.dithered;
    v->depth = o.depth[j];
}

// The fan around the first vertex of count; returns the vertices written.
static int fan(const outline_t &o, int count, hle_vertex_t *out)
{
    int written = 0;
    for (int k = 1; k + 1 < count; k++) {
        put_vertex(out + written, o, 0);
        put_vertex(out + written + 1, o, k);
        put_vertex(out + written + 2, o, k + 1);
        written += 3;
    }
    return written;
}

// One polygon of N corners into out; returns the vertices written.
template <int N, bool EXACT>
static int polygon_triangles(const hle_polygon_t &p, float shift, float expand, hle_vertex_t *out)
{
    outline_t corners, grown;
    corners.index = p.colour >> HLE_COLOUR_INDEX_SHIFT;
    corners.dithered = (p.colour & HLE_COLOUR_DITHERED) ? 1u : 0u;
    corners_of<N, EXACT>(p, shift, &corners);
    if (!EXACT)
        return fan(corners, N, out);
    grown.index = corners.index;
    grown.dithered = corners.dithered;
    return fan(grown, expand_outline<N>(corners, expand, &grown), out);
}

// Columns a HUD polygon moves by: its element's side of the wide picture.
static float hud_shift(const hle_polygon_t &p, int added)
{
    if (p.hud_anchor < HLE_HUD_LEFT_BELOW)
        return static_cast<float>(-added);
    if (p.hud_anchor >= HLE_HUD_RIGHT_FROM)
        return static_cast<float>(added);
    return 0.0f;
}

// Every polygon of the picture in one vertex mode.
template <bool EXACT>
static int picture_triangles(const hle_picture_t *scene, float expand)
{
    const int32_t skipped = EXACT ? HLE_DRAWN_SH2_ONLY : HLE_DRAWN_EXACT_ONLY;
    const int added = moving_hud ? added_columns() : 0;
    int count = scene->polygon_count;
    if (count > HLE_MAX_POLYGONS)
        count = HLE_MAX_POLYGONS;
    int written = 0;
    for (int i = 0; i < count; i++) {
        const hle_polygon_t &p = scene->polygons[i];
        if (p.drawn_with == skipped || p.corners < 3)
            continue;
        const float shift = added != 0 && i >= scene->hud_from ? hud_shift(p, added) : 0.0f;
        // More than HLE_MAX_CORNERS corners cannot be stored: take the four.
        if (p.corners == 3)
            written += polygon_triangles<3, EXACT>(p, shift, expand, hle_vertices + written);
        else
            written += polygon_triangles<HLE_MAX_CORNERS, EXACT>(p, shift, expand, hle_vertices + written);
    }
    return written;
}

int hle_triangles(const hle_picture_t *scene, float expand)
{
    if (!scene)
        return 0;
    return hle_exact_mode() ? picture_triangles<true>(scene, expand) : picture_triangles<false>(scene, expand);
}
