// One sample of the YM2612's channels: the eight algorithms that connect the
// four operators, operator 1's feedback, the LFO's amplitude and frequency
// modulation, channel 3's own operator frequencies, the DAC in place of
// channel 6, and the chip's 9-bit output with its left and right enables.
//
// Algorithms (operators 1-4; "a > b" a modulates b, "+" outputs summed):
//   0: 1 > 2 > 3 > 4          4: 1 > 2, 3 > 4; out 2 + 4
//   1: (1 + 2) > 3 > 4        5: 1 > 2, 1 > 3, 1 > 4; out 2 + 3 + 4
//   2: (1 + (2 > 3)) > 4      6: 1 > 2; out 2 + 3 + 4
//   3: ((1 > 2) + 3) > 4      7: out 1 + 2 + 3 + 4
// A modulator's 14-bit output, halved, is added to the phase's top 10 bits
// (a full-scale modulator moves the phase 4 turns). Operator 1 modulates
// itself with the sum of its last two outputs shifted right by 10 - FB
// (FB 1: at most pi/16, doubling per step to 4 pi at FB 7).
// Output: each carrier keeps its top 9 bits (>> 5); the channel's sum is
// clipped to 9 bits signed (-256 to 255), the DAC value replaces channel 6 as
// (sample - 128) * 2. The DAC's ladder pushes every non-zero value one
// further step of YM_DAC_GAP away from zero, which is what makes quiet notes
// sound rough on the first Mega Drive.
// Example: algorithm 7, four carriers each at 1000 after attenuation: 31 each
// after the shift, 124 for the channel, 124 + 4 = 128 from the DAC.
#pragma once
#include <cstdint>

#include "console/ym2612/ym2612.h"

constexpr int YM_OUTPUT_SHIFT = 5;        // 14-bit operator to 9-bit DAC
constexpr int YM_CHANNEL_MAX = 255;
constexpr int YM_CHANNEL_MIN = -256;
constexpr int YM_DAC_GAP = 4;             // the ladder's step at zero, in 9-bit units
constexpr int YM_LFO_STEPS = 128;

// Recomputes the phase increments and key codes of a channel's operators
// after a frequency, detune or multiple change.
void ym_channel_update_frequency(ym2612_t *ym, int channel);
// Advances the LFO by one sample.
void ym_lfo_step(ym2612_t *ym);
// Computes one sample of a channel (9-bit, before the enables and the
// ladder) and advances its operators' phases.
int ym_channel_sample(ym2612_t *ym, int channel);
// The DAC's output of a 9-bit channel value.
int ym_dac_output(int value);
