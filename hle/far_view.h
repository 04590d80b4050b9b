// The far view: the track and its props drawn well beyond the few tiles the
// game sends its SH2s. The track's layout is a 32 x 32 grid of tile models in
// the ROM; the far view finds the grid holding the scene's first tile, walks
// it outward from the player's tile (8 neighbours, diagonals cost sqrt 2),
// and draws every reachable tile the game left out in a pass of its own. A
// prop beyond the game's near window is kept when it stands next to a
// reachable tile. Everything added is an extension polygon, so the game's own
// polygons land in the same depth slots and order as without it.
//
// Grid layout (ROM, big-endian longwords, cell i at grid + 4 i):
//   cell i = row i / 32, column i % 32; the SH2 address of the tile's model,
//   or 0x2207FFFE for an empty cell.
//   column c covers x words (c - 16) * 1024 .. (c - 15) * 1024,
//   row r covers z words (15 - r) * 1024 .. (16 - r) * 1024.
//
// Example: the player's car at x word 1500, z word -700 lies in column
// (1500 >> 10) + 16 = 17 and row 15 - (-700 >> 10) = 15 - (-1) = 16, cell
// 16 * 32 + 17 = 529. With far_view_tiles 1 the walk reaches cells 497, 528,
// 530 and 561 (one step each) but not 496 (a diagonal, 1.4142135 steps).
#pragma once
#include <cstdint>
#include "hle/matrix.h"

constexpr int HLE_GRID_SIDE = 32;
constexpr int HLE_GRID_CELLS = HLE_GRID_SIDE * HLE_GRID_SIDE;
constexpr int HLE_GRID_HALF = 16;               // the grid's centre column / row offset
constexpr int HLE_TILE_SIZE_SHIFT = 10;         // a tile is 1024 position units
constexpr uint32_t HLE_EMPTY_CELL = 0x2207FFFE;
constexpr int HLE_TRACK_GRIDS = 5;
// ROM offsets of the five tracks' grids (there is none at 0x160000).
constexpr uint32_t HLE_TRACK_GRID[HLE_TRACK_GRIDS] = {0x15C000, 0x15D000, 0x15E000, 0x15F000, 0x161000};
constexpr float HLE_UNREACHED = 1e9f;
constexpr float HLE_DIAGONAL_STEP = 1.4142135f;
constexpr int32_t HLE_FAR_PROP_SIDE_MARGIN = 0x400000;   // one tile either side of the cone
// The far track pass's work per build (vertices transformed plus polygon
// records read, see hle_geometry_t::work_left). Its polygons never charge the
// game's budget, so without a bound crafted scene data (every cell a model of
// 1024 vertices and 4096 polygon records) would cost tens of milliseconds. The
// game's tiles are small models: the reach of 16 tiles over a course of them
// takes a small part of this, so no picture of the game's own data changes.
constexpr int32_t HLE_FAR_TRACK_WORK = 131072;

// The tile walk's result. tile_steps[i] is cell i's path distance from the
// player's tile in tile steps (HLE_UNREACHED when not reached); the key
// (grid, from, tiles) says what it was computed for, so a build recomputes it
// only when one of them changes. walked is 1 when this build ran the walk over
// a real grid; without it no cell counts as reachable. Written by
// hle_far_view_prepare (and hle_far_view_forget), read by the far tests.
struct hle_tile_walk_t {
    float tile_steps[HLE_GRID_CELLS];
    uint8_t done[HLE_GRID_CELLS];
    uint32_t steps_grid;
    int32_t steps_from;
    int32_t steps_tiles;
    int32_t walked;
};
extern hle_tile_walk_t hle_tile_walk;

// ROM offset of the grid holding the model, or 0. The last answer is cached.
uint32_t hle_grid_of(uint32_t model);
// Cell i's longword (i masked into the grid).
uint32_t hle_grid_cell(uint32_t grid, int i);
// The cell holding position words (x, z), or -1 outside the grid.
int hle_grid_start_cell(int16_t x, int16_t z);
// Distances from the start cell (-1: none reachable), redone only when the
// grid, the start or far_view_tiles differ from the last walk.
void hle_walk_tiles(uint32_t grid, int start);
// Forgets the grid cache and the last walk (a different ROM was loaded).
void hle_far_view_forget(void);

// Build step 4: the walk and the added props, when the far view is on and the
// scene lists tiles of a known grid.
void hle_far_view_prepare(void);
// 1 when a cell of the 3 x 3 block around the record's position was reached.
int hle_in_far_window(int record_offset);
// Build step 9: the test for a prop outside the game's near window, with the
// matrix placing it; on success its slots (1 or 2, from record k) become
// extension records.
int hle_far_prop(const hle_matrix_t *m, int k, int slots);
// Build step 15: draws the reachable tiles the game did not send, with the
// scene's near distance.
void hle_far_track_pass(int32_t scene_near);
