// The scene builder's options, as the shell, the settings menu and check mode
// pass them in through the setters below. The builder reads hle_options
// directly; nothing else writes it. settings_version grows at every setter
// call (but the near limit's) so that a cached in-between picture knows to be
// rebuilt.
//
// Example: hle_set_far_view_distance(12 * 1024) makes far_view_limit
// 12 * 1024 << 12 = 0x3000000; hle_set_far_view_distance(0xFF0) makes it
// 0xFF0000, the game's own depth limit, so no polygon depth is extended.
#pragma once
#include <cstdint>

constexpr int32_t HLE_GAME_DEPTH_LIMIT = 0xFF0000;      // deepest z the SH2 renderer takes
constexpr int32_t HLE_FAR_VIEW_LIMIT_MAX = 0x4000000;
constexpr int32_t HLE_FAR_VIEW_LIMIT_DEFAULT = 0x2000000;
constexpr int32_t HLE_FAR_VIEW_TILES_DEFAULT = 8;
constexpr int32_t HLE_SIDE_REACH_MIN = 512;              // 256 x the x/z slope of the cone

struct hle_options_t {
    int32_t far_view;            // extensions of the far view on
    int32_t far_view_limit;      // deepest fixed-point z of an extension polygon
    int32_t far_view_tiles;      // tile steps along the course the far view reaches
    int32_t side_reach;          // width of the side cone, 256 x slope, at least 512
    int32_t detailed_opponents;  // swap opponents' models for the detailed ones
    int32_t near_limit;          // cap the scene near distance at 0x4000
    int32_t settings_version;    // grows with every setter call but the near limit's
};

// Lives for the whole run; changed only by the setters below.
extern hle_options_t hle_options;

void hle_set_far_view(int on);
void hle_set_far_view_distance(int distance);
void hle_set_far_view_tiles(int tiles);
void hle_set_side_reach(int reach);
void hle_set_detailed_opponents(int on);
void hle_set_near_limit(int on);
