// Smooth motion between the game's ticks: an in-between scene picture built
// from the two latest captured scene blocks, blended word by word for every
// object that moved plausibly between them, at the display's moment. The
// builder runs on the blended block, so culling, clipping, the far view and
// the HUD all follow the blended positions; the exact words carry the
// unrounded blend, so exact corners move continuously while the SH2-rounded
// ones move in whole units. The picture lags one game tick behind the newest
// capture: t = 0 shows the older snapshot, t = 1 the newer one.
//
// Blend of one word, N newer, O older, t the weight:
//   positions (+2, +4, +6)   d = N - O as a 16-bit signed difference
//   angles (+8, +10, +12)    d = (N - O) in 13 bits, signed: the short way
//                            round the 8192-unit circle
//   v = N - d (1 - t); exact word = v; scene word = v rounded, halves away
//   from zero.
//
// Example: snapshots taken at frames 6 and 9 (gap 3), frame_count 10, the
// display 0.5 frames past the last frame and a new picture every refresh
// (step 0): pos = 0.5 + 10 - 1 = 9.5, t = (9.5 - 9) / 3 = 1/6. A camera angle
// going from 8100 to 50 has d = 142 and blends to 50 - 142 * 5/6 = -68.33
// (word -68, i.e. 8124 round the circle).
#pragma once
#include <cstdint>
#include "hle/scene.h"

constexpr int HLE_SMOOTH_RECORDS = 82;          // records 0 to 81 may be blended
constexpr int HLE_SMOOTH_MAX_GAP = 8;           // frames between snapshots
constexpr int32_t HLE_SMOOTH_CAMERA_JUMP = 1600;
constexpr int32_t HLE_SMOOTH_CAMERA_TURN = 700;
constexpr int32_t HLE_SMOOTH_OBJECT_JUMP = 1024;

// The cached in-between picture and its key: rebuilt only when the capture,
// t or the settings version differ. Written by hle_interpolated, the valid
// mark cleared by hle_smooth_forget (from hle_reset); live for the whole run.
struct hle_smooth_key_t {
    uint8_t valid;
    int32_t scenes_taken;
    int32_t settings_version;
    int32_t built;              // the build's result: nonzero when a picture exists
    double t;
};
extern hle_picture_t hle_smooth_frame;
extern hle_smooth_key_t hle_smooth_built;

// The in-between picture for a display moment `fraction` frames past the last
// emulated frame, or null. `visible` (may be null) lends its line range;
// `step` 0 asks for a new picture each call, else only at multiples of step
// frames.
const hle_picture_t *hle_interpolated(double fraction, const hle_picture_t *visible, double step);
// 1 when the object record at that offset may be blended between the snapshots.
int hle_moves_smoothly(int record_offset);
void hle_smooth_forget(void);
