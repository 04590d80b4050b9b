// The YM2612's phase generator and operator output: see ym2612_operator.h.
#include "console/ym2612/ym2612_operator.h"

#include <cmath>

namespace {

constexpr int EXP_IMPLIED = 1024;           // the exponent table's top bit
constexpr int PM_FRACTION_BITS = 16;

// Largest frequency swing of each PM sensitivity, in cents (the chip's
// documented 0, 3.4, 6.7, 10, 14, 20, 40 and 80 cents).
constexpr double PM_CENTS[YM_PM_SENSITIVITIES] = {0, 3.4, 6.7, 10, 14, 20, 40, 80};

// Detune in phase-increment steps by key code for detune 1-3 (detune 0 is
// none; 5-7 are 1-3 subtracted), the chip's documented table.
constexpr uint8_t DETUNE[4][32] = {
    {0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2,
     2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5,
     5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7,
     8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};

ym_operator_tables_t make_tables() {
    ym_operator_tables_t t{};
    const double pi = std::acos(-1.0);
    for (int i = 0; i < YM_QUARTER_STEPS; i++) {
        double s = std::sin((2 * i + 1) * pi / (4.0 * YM_QUARTER_STEPS));
        t.log_sine[i] = (uint16_t)std::lround(-std::log2(s) * YM_LOG_UNIT);
    }
    for (int i = 0; i < YM_LOG_UNIT; i++)
        t.exponent[i] = (uint16_t)std::lround(std::exp2((YM_LOG_UNIT - 1 - i) / (double)YM_LOG_UNIT) * EXP_IMPLIED);
    for (int s = 0; s < YM_PM_SENSITIVITIES; s++) {
        double swing = std::exp2(PM_CENTS[s] / 1200.0) - 1.0;
        for (int p = 0; p < YM_PM_STEPS; p++)
            t.pm_scale[s][p] = (uint32_t)std::lround(swing * p / (YM_PM_STEPS - 1) * (1 << PM_FRACTION_BITS));
    }
    return t;
}

}  // namespace

const ym_operator_tables_t ym_operator_tables = make_tables();

uint8_t ym_key_code(uint16_t fnum, uint8_t block) {
    // The note's two bits: F11, and F11 AND (F10 OR F9 OR F8) OR NOT F11 AND
    // F10 AND F9 AND F8 (F11 the F-number's top bit, bit 10).
    int f11 = (fnum >> 10) & 1, f10 = (fnum >> 9) & 1, f9 = (fnum >> 8) & 1, f8 = (fnum >> 7) & 1;
    int n3 = (f11 & (f10 | f9 | f8)) | ((f11 ^ 1) & f10 & f9 & f8);
    return (uint8_t)((block << 2) | (f11 << 1) | n3);
}

uint32_t ym_phase_increment(uint16_t fnum, uint8_t block, uint8_t detune,
                            uint8_t multiple, uint8_t key_code) {
    uint32_t base = ((uint32_t)fnum << block) >> 1;
    int shift = DETUNE[detune & 3][key_code & 31];
    base = (detune & 4) ? base - shift : base + shift;
    base &= 0x1FFFF;   // the adder is 17 bits wide: a negative detune of 0 wraps
    return multiple ? base * multiple : base >> 1;
}

uint16_t ym_pm_fnum(uint16_t fnum, int pm_step, int pms) {
    int quarter = pm_step & (YM_PM_STEPS - 1);
    if (pm_step & YM_PM_STEPS) quarter = YM_PM_STEPS - 1 - quarter;
    uint32_t swing = (fnum * ym_operator_tables.pm_scale[pms][quarter]) >> PM_FRACTION_BITS;
    int moved = (pm_step & (2 * YM_PM_STEPS)) ? fnum - (int)swing : fnum + (int)swing;
    return (uint16_t)(moved & 0xFFF);
}

