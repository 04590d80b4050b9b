// One video frame of the machine: the lines of the VDP's frame (262 NTSC),
// each started at its MCLK 0 with the 32X's line start (its V blank, swap and
// V interrupt at the line after the displayed ones), the 32X's H blank at the
// VDP's H-blank point, the slices of the processors between, and per line the
// sound chips' share of time; the PWM and the sound chips go into the mixer
// at the end.
//
// The 32X layer is composed over the Mega Drive rows whenever the layer hook
// fires: before a write that changes the picture of lines already drawn (the
// palette, the mode, the shift: x32_needs_compose) and once at the end of the
// displayed area. The hook gets (first 32X line not yet handed over, count of
// lines up to and including the last line drawn, (240 - visible lines) / 2,
// shown) before the composition, so it sees the Mega Drive layer alone.
//
// Example: NTSC, 224 lines, nothing changed mid-frame: one hook call
// (0, 224, 8, shown) as line 224 starts, then rows 8-231 are composed.
#pragma once
#include <cstdint>

#include "console/machine/machine.h"

// The VDP's H-blank point in a line (H counter 0xB3 in 40 columns: 358
// pixels of 8 MCLK).
constexpr int32_t MACHINE_HBLANK_MCLK = 2864;

// Hands over and composes the 32X lines the VDP has drawn by `mclk`.
void machine_layer_catch_up(machine_t *m, int64_t mclk);
// Runs one frame with pad 1's buttons (bit n set = letter n of
// "UDLRBCASZYXM" pressed; machine_pad.h).
void machine_frame(machine_t *m, uint32_t buttons);
