// Models and polygons: one of the game's models, placed by a matrix, becomes
// screen polygons the way the SH2 code makes them, and side by side exactly.
//
// Model data (game memory view, big-endian):
//   +0         u16 vertex count n (at most 1024 are used)
//   +2         u16 (the HUD's vertex count; not read for 3D models)
//   +4         n vertices of three s16 words x, y, z
//   +4 + 6n    polygons until a flags word with (flags & 0x0E00) == 0x0C00:
//              u16 flags, u16 colour, [u16 A, u16 B if strip mode 0], u16 C,
//              [u16 D if colour bit 0 is 0], [3 x s16 normal if flags bit 5]
//   Vertex index words hold the vertex number in bits 4-13.
//   Flags: bit 0 triangle, bits 1-3 depth mode, bit 4 facing test, bit 5
//   normal, bits 9-11 strip mode (0: A B read; 2: corner 1 = old 3; 4: corner
//   0 = old 3, corner 1 = old 2; others: corner 0 = old 2).
//
// Example: the polygon words 0011 4101 0000 0010 0020 are flags 0x0011
// (triangle, facing test on, strip mode 0), colour 0x4101 (palette index 0x41,
// no fourth index) and the corners vertex 0, 1 and 2; a model holding only it
// ends with the mark 0C00.
#pragma once
#include <cstdint>
#include "hle/matrix.h"
#include "hle/scene.h"

constexpr int HLE_MAX_VERTICES = 1024;
constexpr uint32_t HLE_VERTEX_INDEX_MASK = 0x3FF;
constexpr int HLE_CORNER_SLOTS = 10;            // 0-3 polygon, 4 spare, 5-9 clipping copy
constexpr int HLE_CLIP_FIRST = 5;
// A model is read polygon by polygon until its end mark. Data that never ends
// would keep the loop going, so a model stops after this many polygon records,
// far more than any of the game's models has.
constexpr int HLE_MAX_MODEL_POLYGONS = 4096;
constexpr int32_t HLE_WORK_UNBOUNDED = INT32_MAX;

// Flags word.
constexpr uint16_t HLE_FLAG_TRIANGLE = 0x0001;
constexpr uint16_t HLE_FLAG_DEPTH_MODE = 0x000E;
constexpr uint16_t HLE_FLAG_FACING = 0x0010;
constexpr uint16_t HLE_FLAG_NORMAL = 0x0020;
constexpr uint16_t HLE_FLAG_END_MASK = 0x0E00;
constexpr uint16_t HLE_FLAG_END_MARK = 0x0C00;
constexpr uint16_t HLE_COLOUR_NO_FOURTH = 0x0001;

// Limits of the SH2 renderer.
constexpr int32_t HLE_SIDE_LIMIT = 0x800000;    // |X| beyond this is dropped

struct hle_vertex_t {
    int32_t x, y, z;            // fixed point, camera space
    int16_t sx, sy;             // SH2 screen position from the centre, y up
    double xd, yd, zd;          // exact camera space, fixed-point units / 65536
    float fx, fy;               // exact screen position
};

struct hle_geometry_t {
    int32_t cpu;                // 0 master's share, 1 slave's: bucket column
    int32_t focal;
    int32_t near;
    int32_t near_scale;         // (focal << 32) / near, saturated; 0 when near is 0
    int32_t shift;              // left shift of every model coordinate word
    uint32_t budget_used;       // running address in the game's polygon buffer
    uint32_t budget_end;
    // The pass's own bound on its work, in vertices transformed plus polygon
    // records read; a model is not started once it is used up, and one that
    // uses it up stops there. Passes of the game's own lists are bounded by
    // their lists (and get HLE_WORK_UNBOUNDED); the far track pass, whose
    // polygons never charge the game's budget, by HLE_FAR_TRACK_WORK.
    int32_t work_left;
    // Vertex records 0 to vertices_dirty - 1 may have been written since the
    // context was last cleared; the ones above are still zero. Kept by the
    // writers through hle_geometry_note_vertices, so that clearing a pass
    // touches only those (a context starts zeroed in static storage).
    int32_t vertices_dirty;
    // Everything from here on is cleared before a pass.
    hle_matrix_t matrix;
    uint16_t colour;
    int32_t normal[3];
    hle_vertex_t vertices[HLE_MAX_VERTICES];
    hle_vertex_t corners[HLE_CORNER_SLOTS];
    int32_t first_corner;
    int32_t model_far;          // polygons of the next model are extension polygons
    int32_t polygon_far;        // mark of the current polygon
    // 1 where vertex record i, or corner slot i (0-3), lies beyond the SH2
    // renderer's side or depth limit (HLE_SIDE_LIMIT, HLE_GAME_DEPTH_LIMIT),
    // so the model loop tests a polygon's corners by four flags and looks
    // closer only when one is set. Kept in step with the records by
    // geometry.cpp (and by hle_geometry_vertices_written for other writers).
    uint8_t vertex_beyond[HLE_MAX_VERTICES];
    uint8_t corner_beyond[HLE_MAX_CORNERS];
};

// Saturating 64-bit division as the builder needs it: the quotient clamped to
// int32, 0 for a zero divisor.
int32_t hle_divide_saturated(int64_t numerator, int64_t denominator);
// (focal << 32) / near, saturated.
int32_t hle_near_scale(int32_t focal, int32_t near);

// Clears the fields after budget_end and sets up a pass.
void hle_geometry_begin(hle_geometry_t *g, int32_t cpu, int32_t focal,
                        uint32_t budget_start, uint32_t budget_end);
void hle_geometry_set_near(hle_geometry_t *g, int32_t near);
// Every writer of vertex records 0 to count - 1 calls this.
inline void hle_geometry_note_vertices(hle_geometry_t *g, int count)
{
    if (count > g->vertices_dirty) g->vertices_dirty = count;
}
// For writers other than the model loop, after writing vertex records 0 to
// count - 1: notes them and brings their flags up to date.
void hle_geometry_vertices_written(hle_geometry_t *g, int count);

// Transforms one vertex (model words already shifted) into v.
void hle_transform_vertex(const hle_geometry_t *g, int32_t x, int32_t y, int32_t z,
                          hle_vertex_t *v);
void hle_draw_model(hle_geometry_t *g, uint32_t model);
// Draws the model lists of the record at that offset and of the next one.
void hle_draw_model_lists(hle_geometry_t *g, int record_offset);
// The model reads keep the memory stretch they last read from; a build starts
// by forgetting it, since the cartridge image may have changed in between.
void hle_geometry_forget_memory(void);
// Reads one polygon at the cursor into the corners; advances the cursor.
void hle_load_polygon(hle_geometry_t *g, uint16_t flags, uint32_t *cursor, int with_normal);
// Into corner c: where the edge from corner a to corner b crosses the near plane.
void hle_near_point(hle_geometry_t *g, int a, int b, int c);
// Clips the loaded polygon (near mask d, bits 1-4 for corners 0-3) and emits
// what is left.
void hle_clip_and_emit(hle_geometry_t *g, uint16_t flags, int corners, int d);
