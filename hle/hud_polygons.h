// HUD polygons: the race's course map with a marker per opponent, a flat
// model and a perspective model, which the game draws with its SH2 polygon
// code over the 3D picture, rebuilt as 2D polygons that follow the 3D ones in
// the scene picture. Each carries in hud_anchor the x position word of its
// element, so that a wide picture can move the element to its edge.
//
// Records (scene block): 79 at 0x72C course map, 80 at 0x740 flat model, 81
// at 0x754 perspective model. For 79 and 80 the x and y words are the
// element's screen position, packed as position = (x << 16) + y.
// HUD model data: like a 3D model but the vertex count is the u16 at +2,
// vertices from +4, and polygons never carry normal words.
//
// Example: a flat model (record 80) at x word -100, y word 40, no turn, scale
// word 0x100 (1.0): its matrix is the identity with z translation 1.0, so G =
// 0x70 << 32 / 0x10000 = 0x700000 and a vertex word (10, 0) shifted left 6
// lands at sx = (0x700000 * 640) >> 32 + (-100) = 1 - 100 = -99 (exactly
// 640 / 65536 * 112 - 100 = -98.906); its polygon's hud_anchor is -100.
#pragma once
#include <cstdint>
#include "hle/scene.h"
#include "hle/geometry.h"

constexpr int HLE_HUD_MAX = 256;
constexpr int32_t HLE_HUD_FOCAL = 0x70;
constexpr int32_t HLE_MAP_FOCAL = 1;
constexpr int32_t HLE_MARKER_HALF = 0x100000;   // half-size of an opponent's map marker

// The HUD polygons of the last race build, in drawing order. Written by
// hle_hud_pass, read by hle_hud_append; live for the whole run.
extern hle_polygon_t hle_hud[HLE_HUD_MAX];
extern int32_t hle_hud_count;

// Build step 11: the matrices of records 79 to 81 that are not empty.
void hle_place_hud(void);
// Build step 15: rebuilds the HUD polygons (none unless command is 2).
void hle_hud_pass(int command);
// Build step 16: appends the HUD polygons while the picture has room.
void hle_hud_append(hle_picture_t *picture);

// One projection scale for the whole model, from the matrix's depth, plus the
// element's position; then its polygons.
void hle_hud_model_flat(hle_geometry_t *g, uint32_t model, int32_t position);
// Reads polygons from the address to the end mark into hle_hud (the ones
// past HLE_HUD_MAX are read and dropped).
void hle_hud_polygons(hle_geometry_t *g, uint32_t address);
