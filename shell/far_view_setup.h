// The scene builder's far view from the settings, given at start-up and again
// each time the settings menu opens (the settings file may have changed).
//
// Distance: fewer than 4 far tiles keep the game's own depth limit (0xFF0
// position units); otherwise 1024 units a tile, at most 16384. Example:
// far_tiles 12 gives 12288, 20 gives 16384, 2 gives 4080.
#pragma once

constexpr int FAR_TILE_UNITS = 1024;
constexpr int FAR_DISTANCE_GAME = 4080;
constexpr int FAR_DISTANCE_MAX = 16384;
constexpr int FAR_TILES_MIN = 4;

int far_view_distance_for(int tiles);
// hle_set_far_view, hle_set_far_view_distance, hle_set_far_view_tiles and
// hle_set_detailed_opponents from far_view, far_tiles and detailed_opponents.
void far_view_apply_settings(void);
