// The scene picture as a stream of GPU triangles. Each polygon of the picture
// becomes one vertex per corner in console pixels from the top-left of the
// 4:3 picture, is optionally grown outwards by a fraction of a pixel (so that
// neighbouring polygons overlap instead of leaving hairline seams between
// them), and is split into a fan of triangles around its first vertex.
//
// Vertex layout (20 bytes, read by hle_vao):
//   offset 0  x, y      float32 x 2  console pixels, (0, 0) the top-left corner
//   offset 8  index     uint32       32X palette index (colour word >> 8)
//   offset 12 dithered  uint32       1 when the polygon is drawn dithered
//   offset 16 depth     float32      world units (0 or less: no depth)
//
// Example: an exact-mode square with corners (-10, 10) (10, 10) (10, -10)
// (-10, -10) around the picture centre, expanded by 0.375, becomes the four
// vertices (149.625, 102.625) (170.375, 102.625) (170.375, 123.375)
// (149.625, 123.375) and the six vertices of the triangles (0 1 2) (0 2 3).
// In rounded mode the same corners land on pixel centres: (150.5, 102.5) ...
#pragma once
#include "hle/scene.h"

#include <cstddef>
#include <cstdint>

struct hle_vertex_t {
    float x, y;
    uint32_t index;
    uint32_t dithered;
    float depth;
};
static_assert(sizeof(hle_vertex_t) == 20, "the HLE vertex is a 20-byte record");
static_assert(offsetof(hle_vertex_t, index) == 8 && offsetof(hle_vertex_t, dithered) == 12 &&
                  offsetof(hle_vertex_t, depth) == 16,
              "attribute offsets of hle_vao");

// A four-cornered polygon bevelled at every corner has 8 vertices and so 6
// fan triangles: 18 vertices is the most one polygon can yield.
constexpr int HLE_POLYGON_MAX_VERTICES = 18;
constexpr int HLE_MAX_VERTICES = HLE_MAX_POLYGONS * HLE_POLYGON_MAX_VERTICES;   // 147456

// The picture's centre in console pixels. Rounded corners are whole pixels
// and are drawn through pixel centres; exact corners are one line lower, as
// the SH2s' fill starts its spans half a line down.
constexpr float HLE_CENTRE_X = 160.0f;
constexpr float HLE_CENTRE_Y_ROUNDED = 112.0f;
constexpr float HLE_CENTRE_Y_EXACT = 113.0f;
constexpr float HLE_PIXEL_CENTRE = 0.5f;

// The seam-closing expansion: three quarters of a target pixel, in console
// pixels, never more than HLE_EXPAND_LIMIT.
constexpr float HLE_EXPAND_TARGET_PIXELS = 0.75f;
constexpr float HLE_EXPAND_LIMIT = 0.375f;
// Below this twice-area a polygon is a line or a point and is not expanded.
constexpr float HLE_DEGENERATE_AREA = 0.001f;
// A corner whose edges turn by less than 120 degrees (1 + cos > 0.5) is
// mitred; a sharper one is bevelled.
constexpr float HLE_MITRE_LIMIT = 0.5f;
// HUD polygons whose element sits beyond these anchors follow the HUD to the
// sides of a wide picture.
constexpr int HLE_HUD_LEFT_BELOW = -20;
constexpr int HLE_HUD_RIGHT_FROM = 21;

// The triangles of the last picture triangulated. Written only by
// hle_triangles; lives for the whole run.
extern hle_vertex_t hle_vertices[HLE_MAX_VERTICES];

// Fills hle_vertices with the triangles of scene (null: none) and returns the
// number of vertices (three per triangle). Exact corners are used when the
// exact_vertices or smooth setting is on, and then grown by expand console
// pixels; HUD polygons move by added_columns when moving_hud is set.
int hle_triangles(const hle_picture_t *scene, float expand);
// The expansion for an image width pixels wide showing console_columns():
// min(0.75 / (width / console_columns), 0.375), in single precision.
float hle_expand_for_width(int width);
// 1 when the exact corners are drawn (exact_vertices or smooth on).
int hle_exact_mode(void);
