// The Mega Drive's and the 32X's sound mixed into the program's sound of one
// frame: the YM2612's stereo samples at its own rate (68000 clock / 144), the
// PSG's mono samples (Z80 clock / 16) and the 32X PWM's stereo samples given
// by the caller are each stretched over the frame's output samples at 48000 Hz
// and summed with fixed gains. The output count follows the frame's length
// in 68000 cycles with the fraction carried to the next frame, so 60 frames
// of a sixtieth of a second give 48000 samples.
//
// Gains leave headroom: six FM channels at full scale (6 * 260 after the
// DAC) times 10 is 15600, four PSG voices at full 8192, and full-scale PWM
// (32767) shifted right by 2 is 8191; together 31983, inside 16 bits, so a
// full chord does not clip. Anything louder is clipped at the 16-bit limits.
//
// Example: 68000 clock 7670453 Hz, a frame of 127841 cycles: 127841 * 48000
// / 7670453 = 800.0007, so 800 output samples and a carried 0.0007 that
// adds up, frame by frame, to one more sample about every 1370 frames.
#pragma once
#include <cstdint>

#include "console/psg/psg.h"
#include "console/ym2612/ym2612.h"

constexpr int MIXER_RATE = 48000;
constexpr int MIXER_YM_LIMIT = 2048;     // YM samples kept a frame (1066 at 50 Hz)
constexpr int MIXER_PSG_LIMIT = 8192;    // PSG samples kept a frame (4474 at 50 Hz)
constexpr int MIXER_PWM_LIMIT = 2048;    // PWM samples kept a frame
constexpr int MIXER_OUT_LIMIT = 2048;    // output stereo samples of a frame at most
constexpr int MIXER_YM_GAIN = 10;
constexpr int MIXER_PSG_GAIN = 1;
constexpr int MIXER_PWM_SHIFT = 2;

struct mixer_t {
    int16_t ym[2 * MIXER_YM_LIMIT];      // left, right
    int ym_count;
    int16_t psg[MIXER_PSG_LIMIT];
    int psg_count;
    int16_t pwm[2 * MIXER_PWM_LIMIT];    // left, right
    int pwm_count;
    int32_t m68k_clock;                  // 68000 clock in Hz
    int64_t time_rest;                   // output time carried, in 1/m68k_clock of a sample
    int16_t ym_last[2], psg_last, pwm_last[2];  // held when a source made nothing
    int32_t sum[2 * MIXER_OUT_LIMIT];    // the frame's output before clipping
};

// Empty buffers, silence held, for a machine whose 68000 runs at m68k_clock Hz.
void mixer_init(mixer_t *mixer, int32_t m68k_clock);
// Clocks the YM2612 for the given 68000 cycles into the frame's buffer;
// returns the samples kept (once the buffer is full the rest are lost).
int mixer_run_ym(mixer_t *mixer, ym2612_t *ym, int32_t m68k_cycles);
// Clocks the PSG for the given Z80 cycles into the frame's buffer.
int mixer_run_psg(mixer_t *mixer, psg_t *psg, int32_t z80_cycles);
// Adds PWM samples (left, right pairs); returns how many were kept.
int mixer_add_pwm(mixer_t *mixer, const int16_t *stereo, int count);
// Output samples a frame of the given 68000 cycles makes now (without
// taking them): the carried fraction plus this frame's share.
int mixer_frame_length(const mixer_t *mixer, int32_t frame_cycles);
// Ends a frame of frame_cycles 68000 cycles: writes its stereo samples at
// 48000 Hz into out (left, right; at most capacity pairs), empties the
// buffers and returns the count written.
int mixer_frame(mixer_t *mixer, int32_t frame_cycles, int16_t *out, int capacity);
