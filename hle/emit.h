// Polygon emission and depth sorting: what the SH2 code does with a finished
// polygon (facing test, depth limit, a depth-sort slot of at most 8 polygons
// per slot and SH2, shading by the normal, the charge against its polygon
// buffer), reproduced so that the game's own polygons land in the same slots
// and order as on the console. Polygons that exist only because of an
// extension are kept in 24 more places per slot and never count.
//
// Depth to bucket:
//   depth <= 0xFFFFF    depth >> 11                      (0 to 0x1FF)
//   depth <= 0xFEFFFF   (depth >> 13) + 0x180            (0x200 to 0x977)
//   otherwise           ((depth - 0xFF0000) >> 16) + 0x980
// Counted polygons must land below 0x980, others below 0xC81.
//
// Example: a quad at Z 0x40000 on every corner, depth mode 0: depth 0x40000,
// bucket 0x80; it is counted, so with 8 counted already in bucket 0x80 for its
// SH2 it goes to 0x81, and with 0x81 full too it is lost.
#pragma once
#include <cstdint>
#include "hle/scene.h"
#include "hle/geometry.h"

constexpr int HLE_POOL_SIZE = HLE_MAX_POLYGONS;
constexpr int HLE_BUCKETS = 0xC81;
constexpr int HLE_BUCKET_LAST = 0xC80;
constexpr int HLE_COUNTED_BUCKET_LIMIT = 0x980;
constexpr int HLE_SH2S = 2;
constexpr int HLE_BUCKET_COUNTED = 8;           // the game's limit per slot and SH2
constexpr int HLE_BUCKET_EXTENSION = 24;
constexpr int HLE_BUCKET_ENTRIES = HLE_BUCKET_COUNTED + HLE_BUCKET_EXTENSION;
constexpr uint32_t HLE_QUAD_BUDGET = 20;        // bytes of the SH2's polygon buffer
constexpr uint32_t HLE_TRIANGLE_BUDGET = 16;

// The pool and the depth-bucket table live for the whole run; the builder
// clears them at the start of a scene (hle_emit_clear) and reads them out at
// its end. counted: polygons of a slot that count against the game's limit;
// total: all of them; entry: their pool indexes in insertion order.
extern hle_polygon_t hle_pool[HLE_POOL_SIZE];
extern int32_t hle_pool_count;
extern int32_t hle_bucket_counted[HLE_BUCKETS][HLE_SH2S];
extern int32_t hle_bucket_total[HLE_BUCKETS][HLE_SH2S];
extern int32_t hle_bucket_entry[HLE_BUCKETS][HLE_SH2S][HLE_BUCKET_ENTRIES];

void hle_emit_clear(void);
// Tests, shades and sorts corners first_corner .. first_corner + n - 1.
void hle_emit(hle_geometry_t *g, uint16_t flags, int n);
// Depth of a polygon by depth mode, from its corners' fixed-point z.
int32_t hle_polygon_depth(const hle_geometry_t *g, uint16_t flags, int n);
int hle_depth_bucket(int32_t depth);
// Copies the pool into the picture farthest first (slave before master in a
// bucket); returns the new polygon count.
int32_t hle_emit_output(hle_picture_t *picture);
