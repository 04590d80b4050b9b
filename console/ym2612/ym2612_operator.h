// The YM2612's phase generator and operator output. The chip works in
// logarithms: a quarter-wave table of -log2(sin) and a table of 2^-x turn a
// phase plus an attenuation into a 14-bit signed sample, so volume is an
// addition. Both tables are computed once from their defining formulas.
//
// Phase: a 20-bit counter advances each sample by ((F-number << block) >> 1),
// plus detune, times the multiple (0 means one half); its top 10 bits index a
// sine of 1024 steps. So one operator sounds
//   f = F-number * 2^block * multiple * (clock / 144) / 2^21.
// Example: F-number 617, block 4, multiple 1 at 53267 Hz: the counter gains
// 4936 a sample and wraps every 212.4 samples: 250.7 Hz.
#pragma once
#include <cstdint>

constexpr int YM_PHASE_BITS = 20;
constexpr int YM_SINE_STEPS = 1024;           // phase steps in a turn
constexpr int YM_LEVEL_MAX = 0x3FF;           // 10-bit attenuation, about 96 dB
constexpr int YM_OPERATOR_MAX = 8191;         // 14-bit signed output

// Key code (0-31): block and the F-number's top bits, which select detune
// and key scaling.
uint8_t ym_key_code(uint16_t fnum, uint8_t block);
// Phase increment a sample for an F-number, block, detune (3 bits, bit 2 the
// sign), multiple and key code.
uint32_t ym_phase_increment(uint16_t fnum, uint8_t block, uint8_t detune,
                            uint8_t multiple, uint8_t key_code);
// F-number moved by the LFO's frequency modulation: pm_step is the LFO's
// position (0-31) in its cycle, pms the channel's sensitivity (0-7).
uint16_t ym_pm_fnum(uint16_t fnum, int pm_step, int pms);
// One operator's output: phase counter, modulation in sine steps (added to
// the phase's top 10 bits), attenuation 0-0x3FF.
int ym_operator_output(uint32_t phase, int modulation, int attenuation);
