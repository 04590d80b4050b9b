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

struct outline_t {
    float x[OUTLINE_LIMIT], y[OUTLINE_LIMIT], depth[OUTLINE_LIMIT];
    int count;
};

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

// The polygon's corners in console pixels from the top-left of the 4:3 picture.
static void corners_of(const hle_polygon_t &p, int corners, int exact, float shift, outline_t *out)
{
    for (int j = 0; j < corners; j++) {
        if (exact) {
            out->x[j] = p.fx[j] + HLE_CENTRE_X + shift;
            out->y[j] = HLE_CENTRE_Y_EXACT - p.fy[j];
        } else {
            out->x[j] = static_cast<float>(p.x[j]) + HLE_CENTRE_X + HLE_PIXEL_CENTRE + shift;
            out->y[j] = HLE_CENTRE_Y_ROUNDED - static_cast<float>(p.y[j]) + HLE_PIXEL_CENTRE;
        }
        out->depth[j] = p.depth[j];
    }
    out->count = corners;
}

// Moves every edge of the polygon outwards by expand: a mitred corner where
// the edges turn gently, two bevel corners where they turn sharply. A polygon
// without area keeps its corners.
static void expand_outline(const outline_t &in, float expand, outline_t *out)
{
    const int n = in.count;
    float area = 0;
    for (int j = 0; j < n; j++) {
        int k = j + 1 == n ? 0 : j + 1;
        area += in.x[j] * in.y[k] - in.x[k] * in.y[j];
    }
    if (std::fabs(area) < HLE_DEGENERATE_AREA) {
        *out = in;
        return;
    }
    const float s = area > 0 ? 1.0f : -1.0f;
    float nx[HLE_MAX_CORNERS], ny[HLE_MAX_CORNERS];   // outward normal of the edge from corner k
    for (int k = 0; k < n; k++) {
        int next = k + 1 == n ? 0 : k + 1;
        float dx = in.x[next] - in.x[k], dy = in.y[next] - in.y[k];
        float length = std::sqrt(dx * dx + dy * dy);
        nx[k] = length > 0 ? s * dy / length : 0.0f;
        ny[k] = length > 0 ? -s * dx / length : 0.0f;
    }
    int m = 0;
    for (int j = 0; j < n; j++) {
        int before = j == 0 ? n - 1 : j - 1;
        float px = nx[before], py = ny[before], qx = nx[j], qy = ny[j];
        float t = 1.0f + px * qx + py * qy;
        if (t > HLE_MITRE_LIMIT) {
            float f = expand / t;
            out->x[m] = in.x[j] + (px + qx) * f;
            out->y[m] = in.y[j] + (py + qy) * f;
            out->depth[m++] = in.depth[j];
        } else {
            out->x[m] = in.x[j] + px * expand;
            out->y[m] = in.y[j] + py * expand;
            out->depth[m++] = in.depth[j];
            out->x[m] = in.x[j] + qx * expand;
            out->y[m] = in.y[j] + qy * expand;
            out->depth[m++] = in.depth[j];
        }
    }
    out->count = m;
}

static void put_vertex(hle_vertex_t *v, const outline_t &o, int j, uint32_t index, uint32_t dithered)
{
    v->x = o.x[j];
    v->y = o.y[j];
    v->index = index;
    v->dithered = dithered;
    v->depth = o.depth[j];
}

// The fan around the first corner; returns the vertices written.
static int fan(const outline_t &o, uint32_t index, uint32_t dithered, hle_vertex_t *out)
{
    int written = 0;
    for (int k = 1; k + 1 < o.count; k++) {
        put_vertex(out + written++, o, 0, index, dithered);
        put_vertex(out + written++, o, k, index, dithered);
        put_vertex(out + written++, o, k + 1, index, dithered);
    }
    return written;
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

int hle_triangles(const hle_picture_t *scene, float expand)
{
    if (!scene)
        return 0;
    const int exact = hle_exact_mode();
    const int32_t skipped = exact ? HLE_DRAWN_SH2_ONLY : HLE_DRAWN_EXACT_ONLY;
    const int added = moving_hud ? added_columns() : 0;
    int count = scene->polygon_count;
    if (count > HLE_MAX_POLYGONS)
        count = HLE_MAX_POLYGONS;
    int written = 0;
    outline_t corners, grown;
    for (int i = 0; i < count; i++) {
        const hle_polygon_t &p = scene->polygons[i];
        if (p.drawn_with == skipped || p.corners < 3)
            continue;
        const int n = p.corners > HLE_MAX_CORNERS ? HLE_MAX_CORNERS : p.corners;
        const float shift = added != 0 && i >= scene->hud_from ? hud_shift(p, added) : 0.0f;
        corners_of(p, n, exact, shift, &corners);
        const outline_t *outline = &corners;
        if (exact) {
            expand_outline(corners, expand, &grown);
            outline = &grown;
        }
        const uint32_t index = p.colour >> HLE_COLOUR_INDEX_SHIFT;
        const uint32_t dithered = (p.colour & HLE_COLOUR_DITHERED) ? 1u : 0u;
        written += fan(*outline, index, dithered, hle_vertices + written);
    }
    return written;
}
