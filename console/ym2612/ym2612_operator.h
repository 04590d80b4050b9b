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
constexpr int YM_QUARTER_STEPS = 256;         // sine steps in a quarter turn
constexpr int YM_LOG_UNIT = 256;              // log steps per halving
constexpr int YM_SILENT_LOG = 13 * YM_LOG_UNIT;   // past this the output is 0
constexpr int YM_PM_STEPS = 8;                // LFO positions in a quarter cycle
constexpr int YM_PM_SENSITIVITIES = 8;

struct ym_operator_tables_t {
    uint16_t log_sine[YM_QUARTER_STEPS];   // -log2(sin) in 1/256 steps
    uint16_t exponent[YM_LOG_UNIT];        // 2^(-x) with its implied top bit
    uint32_t pm_scale[YM_PM_SENSITIVITIES][YM_PM_STEPS];
};
// Computed from their formulas when the program starts.
extern const ym_operator_tables_t ym_operator_tables;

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
// the phase's top 10 bits), attenuation 0-0x3FF. Inline: it runs 24 times
// a sample.
inline int ym_operator_output(uint32_t phase, int modulation, int attenuation) {
    const ym_operator_tables_t &t = ym_operator_tables;
    int step = ((int)(phase >> (YM_PHASE_BITS - 10)) + modulation) & (YM_SINE_STEPS - 1);
    int quarter = step & (YM_QUARTER_STEPS - 1);
    if (step & YM_QUARTER_STEPS) quarter ^= YM_QUARTER_STEPS - 1;
    int log_level = t.log_sine[quarter] + (attenuation << 2);
    if (log_level >= YM_SILENT_LOG) return 0;
    int magnitude = (t.exponent[log_level & (YM_LOG_UNIT - 1)] << 2) >> (log_level / YM_LOG_UNIT);
    return (step & (2 * YM_QUARTER_STEPS)) ? -magnitude : magnitude;
}
