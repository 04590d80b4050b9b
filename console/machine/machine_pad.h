// Pad 1, a six-button pad on port 1 (68000 A10003 data, A10009 control; TH
// is bit 6, an output of the console when control bit 6 is set, else pulled
// high). The caller's buttons (bit set = pressed) are letter n of
// "UDLRBCASZYXM" at bit n: bits 8-11 are Z, Y, X, MODE. A pressed button
// reads 0. The pad counts TH's falls (high to low); what it shows depends on
// TH and that count:
//   TH  falls    bits 5-0
//   1   0-2, 4   C B R L D U      (three-button)
//   0   1-2      S A 0 0 D U      (three-button)
//   0   3        S A 0 0 0 0      (the six-button pad's identification)
//   1   3        C B M X Y Z      (the extra buttons)
//   0   4        S A 1 1 1 1
// A fifth fall counts as the first again (choice: the sources describe
// reads within one round of four). The count starts again from 0 when TH
// has not changed for MACHINE_PAD_TIMEOUT_MCLK (1.5 ms); the machine's time
// (the 68000's, MCLK) measures it, so runs stay deterministic. Bit 6 reads
// TH; bits written with their control bit set read back as written; bit 7
// reads 0.
//
// Chunk 61 "devices" of the state file (variable length; this machine
// writes MACHINE_PAD_STATE_SIZE bytes, little-endian):
//   0     layout (MACHINE_PAD_STATE_LAYOUT)
//   1     pad 1: TH falls counted (0-4)
//   2-9   pad 1: MCLK time of TH's last change (signed 64-bit, not negative)
// A state without chunk 61 leaves the pad as after power-on (count 0).
//
// Example: buttons U, R, B, A, Z and X pressed (0x559), control 0x40. Data
// 0x40 reads 0x66; then data written 0, 0x40, 0, 0x40, 0, 0x40, 0 reads
// 0x22, 0x66, 0x22, 0x66, 0x20, 0x6A, 0x2F. In chunk 61 after the third
// fall at MCLK 1000: 01 03 E8 03 00 00 00 00 00 00.
#pragma once
#include <cstdint>

#include "console/machine/machine.h"

constexpr int MACHINE_PAD_CHUNK = 61;
constexpr uint32_t MACHINE_PAD_STATE_SIZE = 10;
constexpr uint8_t MACHINE_PAD_STATE_LAYOUT = 1;
constexpr int64_t MACHINE_PAD_TIMEOUT_MCLK = 80540;   // 1.5 ms of 53.693175 MHz
constexpr uint8_t MACHINE_PAD_TH = 0x40;

// The data port's byte now.
uint8_t machine_pad_read(machine_t *m);
// The data register (A10003) or the control register (A10009, control = 1).
void machine_pad_write(machine_t *m, int control, uint8_t value);
// The count and its time as after power-on.
void machine_pad_reset(machine_t *m);
void machine_pad_state_save(const machine_t *m, uint8_t *out);
// 0 (pad unchanged) for a wrong size or layout, a count past 4 or a negative time.
int machine_pad_state_load(machine_t *m, const uint8_t *data, uint32_t size);
