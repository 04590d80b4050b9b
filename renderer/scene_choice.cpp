// Scene choice for each display refresh: the shown picture or an in-between
// one, and the sky offset that keeps the widened sky with it.
#include "renderer/scene_choice.h"

#include "hle/smooth.h"
#include "renderer/picture_facts.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"

#include <cmath>

double hle_smooth_step(int smooth_setting)
{
    switch (smooth_setting) {
    case 2:
        return 1.5;    // 40 pictures a second
    case 3:
        return 1.0;    // 60
    case 4:
        return 2.0;    // 30
    default:
        return 0.0;    // 1: one per display refresh
    }
}

double hle_wrap_scroll(double difference)
{
    double v = std::fmod(difference, static_cast<double>(SKY_PLANE_WIDTH));
    if (v >= SKY_PLANE_WIDTH / 2)
        v -= SKY_PLANE_WIDTH;
    else if (v < -SKY_PLANE_WIDTH / 2)
        v += SKY_PLANE_WIDTH;
    return v;
}

double hle_sky_offset(const hle_picture_t *in_between)
{
    if (!in_between)
        return 0.0;
    const int s = in_between->scene_number;
    // The ring holds the scrolls of the last SKY_SCROLL_RING scenes seen; a
    // scene not yet seen, or too old, has no recorded pair.
    const int behind = scenes_seen - s;
    if (s < 1 || behind < 0 || behind > SKY_SCENES_BEHIND_LIMIT)
        return 0.0;
    const double prev = sky_scrolls[(s - 1) % SKY_SCROLL_RING];
    const double cur = sky_scrolls[s % SKY_SCROLL_RING];
    const double scroll = prev + hle_wrap_scroll(cur - prev) * in_between->camera_t;
    const double offset = hle_wrap_scroll(plane_b_hscroll_now - scroll);
    return std::fabs(offset) >= SKY_OFFSET_LIMIT ? 0.0 : offset;
}

const hle_picture_t *hle_to_draw(double fraction, double *sky_offset)
{
    *sky_offset = 0.0;
    if (!hle_visible)
        return nullptr;
    if (smooth == 0)
        return hle_visible;
    const hle_picture_t *in_between = hle_interpolated(fraction, hle_visible, hle_smooth_step(smooth));
    if (!in_between)
        return hle_visible;
    *sky_offset = hle_sky_offset(in_between);
    return in_between;
}
