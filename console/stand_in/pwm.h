// The 32X PWM sound as the stand-in machine plays it. A program writes pulse
// widths into the PWM registers of the 32X system register block (SH2 0x4030
// on, 68000 0xA15130 on): the cycle register sets the period, and a width is
// turned into a sample by its distance from half the period. Each write of the
// right channel or of the mono register completes one stereo sample (a left
// write waits for its right half). At the end of every frame the machine
// stretches the frame's samples over the stereo frames the sound rate asks for
// (nearest sample) and hands them to the adapter; a frame without a sample is
// silence.
//
// Example: cycle 1000 (half 500); widths 750 left and 250 right give the
// sample (+16383, -16384) (a quarter of the period either side of the middle
// is half the full swing).
#pragma once
#include <cstdint>

constexpr uint32_t PWM_FIRST = 0x30;            // register offsets in the block
constexpr uint32_t PWM_CONTROL = 0x30;
constexpr uint32_t PWM_CYCLE = 0x32;
constexpr uint32_t PWM_LEFT = 0x34;
constexpr uint32_t PWM_RIGHT = 0x36;
constexpr uint32_t PWM_MONO = 0x38;
constexpr uint32_t PWM_END = 0x3A;
constexpr uint32_t PWM_CYCLE_MASK = 0x0FFF;
// Samples kept per frame; later ones in the same frame are dropped, as a full
// FIFO drops them.
constexpr int PWM_FRAME_SAMPLES = 2048;

// Power-on: no samples, cycle 0 (silence).
void pwm_reset(void);
// A 16-bit register write at an offset of the block (PWM_FIRST to PWM_END).
void pwm_write(uint32_t offset, uint32_t value);
uint32_t pwm_read(uint32_t offset);
// Writes `frames` stereo frames of the frame's sound into out (interleaved
// left, right) and starts the next frame's collection.
void pwm_mix(int16_t *out, int frames);
