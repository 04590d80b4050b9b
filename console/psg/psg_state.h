// The PSG's save-state chunk: 28 little-endian words of 4 bytes (112 bytes).
//   words 0-2    tone periods          word 16   noise shift register
//   word 3       noise control         word 17   latched register
//   words 4-7    attenuations          word 18   clock remainder
//   words 8-11   counters              words 19-27  0, kept for later use
//   words 12-15  output flip-flops
// Example: tone 1 at period 254 starts the chunk with FE 00 00 00.
#pragma once
#include <cstdint>

#include "console/psg/psg.h"

constexpr int PSG_STATE_CHUNK = 10;         // id in the machine's state file ("PSG")
constexpr int PSG_STATE_WORDS = 28;
constexpr int PSG_STATE_SIZE = 4 * PSG_STATE_WORDS;

// Writes the chunk into out (PSG_STATE_SIZE bytes).
void psg_state_save(const psg_t *psg, uint8_t *out);
// Replaces the chip's state from a chunk: 0 (chip unchanged) when length is
// not PSG_STATE_SIZE. Values are cut to their fields' widths.
int psg_state_load(psg_t *psg, const uint8_t *data, int length);
