// The text drawn over the picture after the menu: the statistics overlay
// (four lines from text line 0, shown while `debug_info` is set) and the
// one-second notice (one line, at text line 4 under the statistics, else at
// line 0; hidden while the menu is open).
//
// Example statistics lines at 60 Hz with a race drawn 1308 x 672 with MSAA,
// the stick half right, target 64, the car's steering word 0x4000,
// full throttle:
//   "60 fps  game 20"
//   "resolution 1308x672 msaa"
//   "stick 50% target 64 car 64"
//   "throttle 255/255 brake 0/0"
#pragma once
#include <cstdint>

constexpr int OVERLAY_LINES = 4;
constexpr int OVERLAY_LINE_LIMIT = 64;    // longer lines are cut
constexpr int NOTICE_LINE_WITH_OVERLAY = 4;

// 68000 work RAM words of the player's car (offsets from 0xFF0000).
constexpr uint32_t CAR_STEERING_WORD = 0x908E;
constexpr uint32_t CAR_THROTTLE_WORD = 0x900E;
constexpr uint32_t CAR_BRAKE_WORD = 0x9010;
constexpr int STICK_FULL = 32767;

struct overlay_inputs_t {
    double fps, game_fps;
    int drawn_w, drawn_h;       // 0 x 0 when no 3D was drawn
    int msaa_on;
    int stick_raw, target, throttle, brake;
    int16_t car_steering, car_throttle, car_brake;
};

// The four statistics lines.
void overlay_format(const overlay_inputs_t &in, char lines[OVERLAY_LINES][OVERLAY_LINE_LIMIT]);
// The inputs as the program has them now.
overlay_inputs_t overlay_inputs_now(void);
// The overlay steps of one refresh over a dw x dh drawable: the statistics
// when `debug_info` is set, then the notice when the menu is closed and the
// notice has not run out at time now.
void draw_overlays(int dw, int dh, double now);
