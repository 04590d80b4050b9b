// The game's steering and pedal code replaced by native code (68000 code
// patches, core/patches.h), so that analog input steers and presses the pedals
// by degree. Whenever no analog value is given the patches hand back to the
// game's own code, so the digital pad works as before.
//
// The game's 68000 state the patches read and write (words big-endian):
//   0xFFC971 byte  the game's copy of pad 1 (bit 2 left, 3 right, 4 B, 6 A)
//   0xFFC300/1     current and previous pad byte of the steering code
//   0xFFFDA8 byte  negative: left and right swapped
//   0xFFC006 word  steering direction, +1 left, -1 right, 0 none
//   0xFFC000 word  steering value, -127 to 127
//   0xFFC0AC word  compared with the car's word at +0x92
// A0 holds the player's car record (0xFF9000) at both patches: +0x0E throttle
// word (-51 to 255), +0x10 brake word (0 to 255), +0x6A and +0x8C (either
// non-zero: the game's own pedal code runs), +0x92.
//
// Example of the pedal ramp: throttle at -51, throttle button held, no analog
// throttle: the target is 255 and each tick moves at most 48 toward it, so the
// word reads -3, 45, 93, 141, 189, 237, 255.
#pragma once
#include "core/patches.h"

#include <cstdint>

// Patch addresses in the game's code, in the order analog_install adds them.
constexpr uint32_t ANALOG_RECORD_POINT = 0x884D3A;
constexpr uint32_t ANALOG_PLAYBACK_POINT = 0x88568A;
constexpr uint32_t ANALOG_STEERING_POINT = 0x8894FA;
constexpr uint32_t ANALOG_PEDALS_POINT = 0x88961E;
// Where the game goes on after the replaced stretches, and their cost.
constexpr uint32_t ANALOG_STEERING_RESUME = 0x8895BC;
constexpr uint32_t ANALOG_PEDALS_RESUME = 0x889686;
constexpr int32_t ANALOG_STEERING_CYCLES = 334;
constexpr int32_t ANALOG_PEDALS_CYCLES = 270;

// The game's memory and the player's car record.
constexpr uint32_t GAME_PAD = 0xFFC971;
constexpr uint32_t GAME_PAD_NOW = 0xFFC300;
constexpr uint32_t GAME_PAD_BEFORE = 0xFFC301;
constexpr uint32_t GAME_MIRRORED = 0xFFFDA8;
constexpr uint32_t GAME_STEER_DIRECTION = 0xFFC006;
constexpr uint32_t GAME_STEER_VALUE = 0xFFC000;
constexpr uint32_t GAME_RACE_GATE = 0xFFC0AC;
constexpr uint32_t GAME_STEER_STEPS = 0x8894F4;        // ROM words for direction -1, 0, +1
constexpr uint32_t GAME_STEER_STEP_NONE = GAME_STEER_STEPS + 2;
constexpr uint32_t CAR_THROTTLE = 0x0E;
constexpr uint32_t CAR_BRAKE = 0x10;
constexpr uint32_t CAR_OWN_PEDALS_1 = 0x6A;
constexpr uint32_t CAR_OWN_PEDALS_2 = 0x8C;
constexpr uint32_t CAR_GATE = 0x92;

constexpr int PEDAL_STEP = 48;                // most a pedal word moves in a tick
constexpr int THROTTLE_OFF = -51;             // the throttle word's rest value
constexpr uint32_t PEDALS_BRAKING = 0x30;     // D0 after the update
constexpr uint32_t PEDALS_NOT_BRAKING = 0xFFD0;

// The steering patch at ANALOG_STEERING_POINT and the pedal patch at
// ANALOG_PEDALS_POINT (handlers of core/patches.h).
uint32_t analog_steering(m68k_context_t *context, uint32_t address);
uint32_t analog_pedals(m68k_context_t *context, uint32_t address);
// The pedal update for throttle and brake bytes, on the car record at A0.
void run_pedals(m68k_context_t *context, int throttle, int brake);
// Adds the four patches: record point, playback point, steering, pedals. The
// shell calls it once, after the ROM check, and never in check mode.
void analog_install(void);
