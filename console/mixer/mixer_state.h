// The mixer's state between frames: what one frame's sound carries into the
// next, so that a machine restored from a state makes the same sound as the
// one that saved it. The frame buffers are empty between frames and are not
// kept; the 68000 clock is the machine's and not kept either.
//
// Layout (MIXER_STATE_SIZE bytes, little-endian):
//   0      format (MIXER_STATE_FORMAT)
//   1-8    carried output time, signed 64-bit, in 1/m68k_clock of a sample
//          (0 up to the clock, exclusive)
//   9-10   YM2612 left held     11-12 YM2612 right held    13-14 PSG held
//   15-16  PWM left held        17-18 PWM right held       (signed 16-bit)
// Example: carry 7000, YM held (-2, 5), the rest 0:
//   01 58 1B 00 00 00 00 00 00 FE FF 05 00 00 00 00 00 00 00
#pragma once
#include <cstdint>

#include "console/mixer/mixer.h"

constexpr int MIXER_STATE_SIZE = 19;
constexpr uint8_t MIXER_STATE_FORMAT = 1;

// Writes the state into out (MIXER_STATE_SIZE bytes).
void mixer_state_save(const mixer_t *mixer, uint8_t *out);
// Takes a state: 0 (mixer unchanged) for a wrong length or format or a
// carry outside 0 up to the clock; 1 with the frame buffers emptied.
int mixer_state_load(mixer_t *mixer, const uint8_t *data, int length);
