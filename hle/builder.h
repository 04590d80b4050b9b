// The scene builder: turns the captured block in hle_scene into a scene
// picture. It places the camera and every object the game listed (and culls
// what the game culls), splits the drawing between the master's and the
// slave's pass as the game does, draws the models through geometry.h and
// emit.h, and copies the sorted polygons into the picture farthest first.
//
// Per-pass settings (shift of model words, near distance, extension mark):
//   track tiles, even / odd entries   master / slave   11  scene near  0
//   player's car body                 master            6  0x1000      record mark
//   player's car records 2 to 13      slave             6  0x1000      record mark
//   opponents, even / odd             master / slave    6  0x8000      record mark
//   props                             master            6  scene near  record mark
//   world objects 77, 78 / 75, 76     master / slave    6  scene / 0x8000  0
//
// Example: a command 2 scene whose camera (record 0) has type 2 and sits at
// the origin with no angles, an empty car and one tile: the view matrix is the
// identity, and the tile's polygons come out alone, farthest first, between
// lines 16 and 207.
#pragma once
#include <cstdint>
#include "hle/scene.h"
#include "hle/matrix.h"
#include "hle/geometry.h"
#include "hle/scene_block.h"

constexpr int HLE_MAX_TILES = 64;
constexpr int32_t HLE_NEAR_WINDOW_DEPTH = 0xC80000;
constexpr int32_t HLE_NEAR_WINDOW_SIDE = 100;   // high half of X, exclusive
constexpr int32_t HLE_CAR_NEAR = 0x1000;
constexpr int32_t HLE_OPPONENT_NEAR = 0x8000;
constexpr int32_t HLE_NEAR_CAP = 0x4000;        // near_limit's cap of the scene near
constexpr int32_t HLE_NEAR_CAP_ABOVE = 64;      // ... for near words above this
constexpr int HLE_TILE_SHIFT = 11;
constexpr int HLE_OBJECT_SHIFT = 6;
constexpr uint32_t HLE_MASTER_BUFFER = 0x06010000, HLE_MASTER_BUFFER_END = 0x06012FEC;
constexpr uint32_t HLE_SLAVE_BUFFER = 0x06013000, HLE_SLAVE_BUFFER_END = 0x06015FEC;
constexpr int32_t HLE_FIRST_LINE = 16, HLE_LAST_LINE = 207;

// One matrix per object record; entries of records not placed this build
// keep older contents. hle_record_placed marks the records placed this
// build; hle_record_extra the records whose polygons are extension polygons
// (one spare byte past the records). All three are written by the builder
// (and the far view and HUD steps it calls) and live for the whole run.
extern hle_matrix_t hle_object_matrix[HLE_RECORDS];
extern uint8_t hle_record_placed[HLE_RECORDS];
extern uint8_t hle_record_extra[HLE_RECORDS + 1];

// The four drawing passes' contexts; set up by the builder before each pass.
extern hle_geometry_t hle_master_geometry;
extern hle_geometry_t hle_slave_geometry;
extern hle_geometry_t hle_far_track;
extern hle_geometry_t hle_build_hud;

// 1 when a picture was built, 0 when there is nothing to draw (command 5 with
// an empty line range).
int hle_build(int command, hle_picture_t *picture);

// Object placement (builder_place.cpp), steps of hle_build.
void hle_place_detailed_opponents(void);
void hle_place_camera(void);
void hle_place_player_car(void);
void hle_place_opponents(void);
void hle_place_props(void);
void hle_place_world_objects(void);
int hle_near_window(const hle_matrix_t *m);
