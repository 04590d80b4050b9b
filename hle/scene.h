// The scene picture: what the scene capture builds from one game tick and what
// the renderer, the SH2-exact rasteriser and the dumps read. A picture is a
// header and up to HLE_MAX_POLYGONS polygon records: the 3D polygons farthest
// first (the order the game's SH2s paint them), then from hud_from on the HUD
// polygons.
//
// Polygon corners are kept twice. x and y are what the SH2 computes: console
// pixels from the centre of the picture, right and up positive, truncated as
// its fixed-point code truncates them. fx, fy and depth are the same corner
// computed exactly in double precision (stored as float). A picture of a
// captured tick has camera_t 1.0; an in-between picture carries its blend
// weight there.
//
// Example: a flat grey triangle near the centre of a race picture,
//   colour 0x4101 (palette index 0x41, not dithered, bit 0: three corners),
//   corners 3, x {-10, 10, 0, 0}, y {0, 0, 12, 12} (corner 3 repeats corner 2),
//   fx {-10.4, 10.2, 0.1, 0.1}, ..., drawn_with 0, hud_anchor 0.
#pragma once
#include <cstdint>

constexpr int HLE_MAX_POLYGONS = 8192;
constexpr int HLE_MAX_CORNERS = 4;

// Colour word bits of a polygon record.
constexpr uint16_t HLE_COLOUR_THREE_CORNERS = 0x0001;
constexpr uint16_t HLE_COLOUR_DITHERED = 0x0002;
constexpr int HLE_COLOUR_INDEX_SHIFT = 8;

// drawn_with: which facing tests passed the polygon.
enum : int32_t {
    HLE_DRAWN_BOTH = 0,        // both tests pass, or the polygon has no test
    HLE_DRAWN_SH2_ONLY = 1,    // only the SH2's integer test: the exact renderer skips it
    HLE_DRAWN_EXACT_ONLY = 2,  // only the exact test: the game would not draw it
};

struct hle_polygon_t {
    uint16_t colour;
    int32_t corners;           // 3 or 4
    int16_t x[HLE_MAX_CORNERS];
    int16_t y[HLE_MAX_CORNERS];
    float fx[HLE_MAX_CORNERS];
    float fy[HLE_MAX_CORNERS];
    float depth[HLE_MAX_CORNERS];   // camera depth zd x 16; 0 for HUD polygons
    int32_t drawn_with;
    int32_t hud_anchor;        // 0 for 3D polygons; the HUD element's x position word
};

struct hle_picture_t {
    int32_t first_line;        // first console line of the 3D area
    int32_t last_line;         // last console line of the 3D area
    double camera_t;
    int32_t command;
    int32_t scene_number;
    int32_t hud_from;
    int32_t polygon_count;
    hle_polygon_t polygons[HLE_MAX_POLYGONS];
};
