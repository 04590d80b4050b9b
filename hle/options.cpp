// Setters of the scene builder's options; see options.h.
#include "hle/options.h"

hle_options_t hle_options = {
    0, HLE_FAR_VIEW_LIMIT_DEFAULT, HLE_FAR_VIEW_TILES_DEFAULT, HLE_SIDE_REACH_MIN, 0, 0, 0,
};

// The far view distance arrives in position units; a tile is 1024 of them and
// fixed-point z is the position shifted left 12.
constexpr int FAR_DISTANCE_SHIFT = 12;

void hle_set_far_view(int on)
{
    hle_options.far_view = on != 0;
    hle_options.settings_version++;
}

void hle_set_far_view_distance(int distance)
{
    int64_t limit = (int64_t)distance * (1 << FAR_DISTANCE_SHIFT);
    if (limit < HLE_GAME_DEPTH_LIMIT) limit = HLE_GAME_DEPTH_LIMIT;
    if (limit > HLE_FAR_VIEW_LIMIT_MAX) limit = HLE_FAR_VIEW_LIMIT_MAX;
    hle_options.far_view_limit = (int32_t)limit;
    hle_options.settings_version++;
}

void hle_set_far_view_tiles(int tiles)
{
    hle_options.far_view_tiles = tiles;
    hle_options.settings_version++;
}

void hle_set_side_reach(int reach)
{
    hle_options.side_reach = reach < HLE_SIDE_REACH_MIN ? HLE_SIDE_REACH_MIN : reach;
    hle_options.settings_version++;
}

void hle_set_detailed_opponents(int on)
{
    hle_options.detailed_opponents = on != 0;
    hle_options.settings_version++;
}

void hle_set_near_limit(int on) { hle_options.near_limit = on != 0; }
