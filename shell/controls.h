// The player's controls: the keyboard and one game controller, read once per
// emulated frame into the console's pad 1 (the button mask of core/core.h)
// and, with a controller, the raw stick position and the three analog amounts
// handed to the analog steering (analog/analog_input.h).
//
// Keys by position (scancodes):      Controller by position:
//   arrows  U D L R                    D-pad and left stick (beyond 12000) U D L R
//   A S D F  A B C Start               A B X Y (bottom, right, left, top)  B C A Z
//   Z X C V  X Y Z Mode                left / right shoulder  X Y;  Start  Start
//                                      left / right trigger beyond 12000  A B
//                                      (only with the `analog` setting 0)
// Opposites: up wins over down and left over right, so holding Left and Right
// gives L alone, and the stick up-left with the D-pad down gives U and L.
// Example: keys A and Right with the controller's Y: A R Z = 0x0148.
#pragma once
#include <SDL.h>
#include <cstdint>

constexpr int CONTROLS_AXIS_PRESS = 12000;   // a stick or trigger beyond this presses
constexpr int ANALOG_INPUT_COUNT = 4;
enum : int { ANALOG_RAW_X = 0, ANALOG_STEERING = 1, ANALOG_THROTTLE = 2, ANALOG_BRAKE = 3 };

// The one open game controller, or null. Opened and closed only by
// controls_read (controller upkeep); lives until it is detached.
extern SDL_GameController *controller;
// Rewritten every emulated frame by controls_read: the raw left-stick x (0
// without a controller), then the steering target, throttle and brake
// amounts (0 unless analog control applies). Read by the statistics overlay.
extern int analog_input[ANALOG_INPUT_COUNT];

// Pad bits of a keyboard state (SDL_GetKeyboardState layout), before the
// opposite-direction rule.
uint16_t controls_keyboard_mask(const Uint8 *keys);
// Pad bits of a controller, before the opposite-direction rule; the triggers
// press A and B only when analog_setting is 0.
uint16_t controls_controller_mask(SDL_GameController *c, int analog_setting);
// Up over down, left over right.
uint16_t controls_resolve_opposites(uint16_t mask);
// Closes a detached controller; with none open, opens the first joystick
// that SDL takes as a game controller and prints "controller: %s (SDL type
// %d)\n" on standard error.
void controls_upkeep(void);
// One emulated frame's input: keyboard and controller into the pad mask, the
// release wait, analog_input, the input record's lines for the frame (and
// its frame count), and analog_set_input. Returns the pad mask for run_frame.
uint16_t controls_read(void);
