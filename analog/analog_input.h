// Analog steering, throttle and brake for a game that reads a digital pad.
// The controls turn a controller's left stick and triggers into three small
// values once per emulated frame (analog_stick_target, analog_trigger_amount)
// and hand them over with analog_set_input; the code patches of
// analog_patches.h put them into the game, and the analog record of
// analog_record.h keeps them per game tick for the game's replays.
//
// Analog input record, 3 bytes (also the layout of one analog record entry):
//   byte 0 steering  signed, -127 to 127, 0 none, positive steers left
//   byte 1 throttle  0 none, 1 (released) to 255 (full)
//   byte 2 brake     as throttle
// Example: with dead zone 8 (d = 8 * 32767 / 100 = 2621), a stick at x = 2622
// gives steering -1 (just outside, to the right), x = -32768 gives 127; a
// trigger at 32767 with dead zone 5 gives 255.
#pragma once
#include <cstdint>

constexpr int ANALOG_AXIS_MAX = 32767;        // largest axis value SDL reports
constexpr int ANALOG_STEERING_MAX = 127;
constexpr int ANALOG_PEDAL_MAX = 255;

struct analog_input_t {
    int8_t steering;
    uint8_t throttle;
    uint8_t brake;
};
static_assert(sizeof(analog_input_t) == 3, "one record entry is three bytes");

// The values given for the current emulated frame. Set only by
// analog_set_input; read by the patches and the record point.
extern analog_input_t live;
// The values used for the current game tick, and whether the record or
// playback point filled them (then both patches read them instead of live).
// Set by on_record and on_playback, cleared by the pedal patch and by
// analog_load_record.
extern analog_input_t tick_controls;
extern int tick_recorded;

// Steering byte of a stick x axis value (-32768 to 32767) with a dead zone in
// percent (0 to 100): 0 inside the dead zone, else 1 to 127 in size, positive
// for a stick to the left.
int analog_stick_target(int x, int dead_zone);
// Throttle or brake byte of a trigger axis value (0 to 32767) with a dead zone
// in percent: 0 inside the dead zone, else 1 to 255.
int analog_trigger_amount(int x, int dead_zone);
// Stores the three values, each cut to 8 bits, in live.
void analog_set_input(int steering, int throttle, int brake);
