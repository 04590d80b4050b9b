// Which scene picture to draw at a display refresh. With the smooth setting
// off it is the picture the game shows; otherwise an in-between picture of
// the two latest captured scenes at the refresh's moment (falling back to the
// shown picture when none can be built), together with how far the sky must
// shift so that it stays in step with the in-between camera.
//
// The sky shift: plane B scrolls with the camera's heading once per scene.
// For in-between scene s with blend weight t (camera_t), the scroll it needs
// lies between the scrolls recorded for scenes s - 1 and s:
//   d = wrap(cur - prev), p = prev + d x t, offset = wrap(plane B now - p),
// wrap reducing into [-512, 512) on the 1024-pixel plane. Example: prev 1000,
// cur 20 (d = 44), t = 0.25: p = 1011; plane B now at 20 gives an offset of
// wrap(-991) = 33 pixels. An offset of 102 or more pixels (a cut, a turn-round)
// is no smooth motion and becomes 0.
#pragma once
#include "hle/scene.h"

constexpr int SKY_PLANE_WIDTH = 1024;            // plane B's scroll wraps here
constexpr double SKY_OFFSET_LIMIT = 102.0;       // larger shifts are cuts, not motion
constexpr int SKY_SCENES_BEHIND_LIMIT = 2;       // older in-between scenes get no shift

// The picture interval passed to the in-between builder for a smooth setting:
// 1 -> 0 (every refresh), 2 -> 1.5, 3 -> 1, 4 -> 2 frames; anything else 0.
double hle_smooth_step(int smooth_setting);
// A scroll difference reduced modulo 1024 into [-512, 512).
double hle_wrap_scroll(double difference);
// The sky offset in console pixels for an in-between picture (above); 0 for
// none, for scene 0 and for a scene more than 2 behind scenes_seen.
double hle_sky_offset(const hle_picture_t *in_between);
// The scene to draw at fraction (0 to 1, the refresh's moment between
// emulated frames), or null when no scene is on display. *sky_offset gets the
// sky shift (0 unless an in-between picture is drawn).
const hle_picture_t *hle_to_draw(double fraction, double *sky_offset);
