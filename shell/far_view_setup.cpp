// The far view of the scene builder from the settings (see far_view_setup.h).
#include "shell/far_view_setup.h"

#include "hle/options.h"
#include "shell/settings.h"

int far_view_distance_for(int tiles)
{
    if (tiles < FAR_TILES_MIN)
        return FAR_DISTANCE_GAME;
    return tiles >= FAR_DISTANCE_MAX / FAR_TILE_UNITS ? FAR_DISTANCE_MAX : tiles * FAR_TILE_UNITS;
}

void far_view_apply_settings(void)
{
    hle_set_far_view(far_view != 0);
    hle_set_far_view_distance(far_view_distance_for(far_tiles));
    hle_set_far_view_tiles(far_tiles);
    hle_set_detailed_opponents(detailed_opponents);
}
