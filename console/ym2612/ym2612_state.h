// The YM2612's two save-state chunks: the chip (registers and every
// running value of its channels, operators, LFO and envelope counter) and
// its timers. Both are little-endian byte layouts of their own, starting
// with a format byte, so a state written by one build loads in another.
//
// Chip chunk (YM_STATE_SIZE bytes):
//   0        format (1)
//   1        registers of part I (256 bytes), then part II (256)
//   513      six channels of 49 bytes: F-number (2), block (1), operator 1's
//            last two outputs (2 + 2), last output (2), then operators 1-4 of
//            10 bytes: phase (4), level (2), envelope phase, key, SSG-EG
//            inverted, SSG-EG held (1 each)
//   807      address latches (2), F-number latches (2), channel 3's
//            F-numbers (3 x 2) and blocks (3), channel 3's register keys,
//            CSM keys, LFO step, LFO divider (1 each), envelope counter (2),
//            envelope divider (1), clock remainder (4)
// Timer chunk (YM_TIMER_STATE_SIZE bytes): format (1), timer A period and
//   count (2 + 2), timer B period (1) and count (2), timer B divider,
//   control bits, status flags (1 each), busy clocks (4).
// Example: a chip whose channel 1 plays F-number 617 in block 4 has bytes
// 0x69 0x02 0x04 at offset 513.
#pragma once
#include <cstdint>

#include "console/ym2612/ym2612.h"

constexpr int YM_STATE_CHUNK = 60;          // ids in the machine's state file
constexpr int YM_TIMER_STATE_CHUNK = 59;
constexpr int YM_STATE_SIZE = 831;
constexpr int YM_TIMER_STATE_SIZE = 15;
constexpr uint8_t YM_STATE_FORMAT = 1;

// Writes the chip chunk into out (YM_STATE_SIZE bytes).
void ym2612_state_save(const ym2612_t *ym, uint8_t *out);
// Replaces the chip's state (not its timers) from a chunk; 0 when the
// length or format is wrong, the chip then unchanged. Values are cut to
// their fields' widths, so any bytes give a chip that runs.
int ym2612_state_load(ym2612_t *ym, const uint8_t *data, int length);
void ym2612_timer_state_save(const ym2612_t *ym, uint8_t *out);
int ym2612_timer_state_load(ym2612_t *ym, const uint8_t *data, int length);
