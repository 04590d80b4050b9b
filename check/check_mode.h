// Check mode: a batch run that plays the game for frames 0 to N in a hidden
// window with scripted buttons and measures, frame by frame, how exactly the
// program's own picture path reproduces the console:
//   1 the composite of the captured layers against the core's own frame,
//     bit for bit (every frame);
//   2 the same composite with the race's 3D put in from the scene picture as
//     the SH2s fill it (check/sh2_fill.h), against the core's frame;
//   3 the program's own plane B against the Mega Drive layer the core drew;
//   4 how much of the GPU's palette-index drawing agrees with the SH2s' pixels.
// Checks 2 to 4 run from frame t on (none when t is negative). It prints the
// first difference of each kind as found, a summary (check_summary.h) and
// writes pictures of the last frame into the working directory:
// "zelk_%06d.ppm" (the core's frame), "composite_%06d.ppm" (the last composite
// read back), "hle_%06d.ppm" (the HLE picture, when a scene is visible) and,
// with -r 2 or more, "hle_%06d_x%d.ppm" at that scale, all named with N.
//
// Example: zelk -d 600 -t 300 -p 0:S -p 100: -p 120:C game.32x checks frames 0
// to 600, the 3D from frame 300, with Start held on frames 0-99 and C from 120.
#pragma once
#include <cstdint>

#include "check/check_compare.h"
#include "hle/scene.h"

// The last composite read back, RGB565, top row first (kept for the
// "composite_%06d.ppm" picture). Written only by check mode.
extern uint16_t ours[CHECK_ROWS * CHECK_COLUMNS];

// The settings check mode compares with, forced instead of the settings file:
// resolution 1, no MSAA, exact vertices as asked (-f), no smooth motion, 4:3,
// PicoDrive's green, dithering as the console dithers, no far view, the
// game's own opponent models; run-length lines read past the frame buffer's
// end as the core reads them.
void check_mode_settings(int exact);

// The pad mask for frame given the mask of the frame before: every entry
// naming this frame sets it, the last one in the arrays winning.
uint16_t check_buttons_at(const int *frames, const uint16_t *buttons, int count, int frame,
                          uint16_t previous);

// Runs frames 0 to n with the checks; t first frame of the 3D checks
// (negative: none), r scale of the extra picture (from 2), b the extra picture
// with play settings. Needs the picture start-up, the core and its hooks.
// Returns 1 when at least one frame's composite differed from the core's
// frame, else 0: the exit status.
int dump(int n, int t, int r, int b, const int *frames, const uint16_t *buttons, int count);

// The parts of dump, for measuring a frame's checks: the check framebuffer
// made (once) and bound and the counters cleared for frames 0 to n, then one
// frame run with its checks.
void check_begin(int n);
void check_frame(int frame, int t, uint16_t buttons);

// Over lines first_line to last_line of the scene picture (kept within the
// 224 lines of the image) and all 320 columns, the pixels compared and those
// whose GPU index equals the SH2s' index. A pixel is compared when either
// index is not 0 and the HUD detection does not keep the SH2s' pixel.
void hlecheck_compare(const hle_picture_t *scene, const uint8_t *gpu_image, int *total, int *matching);
