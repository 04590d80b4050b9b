// Helpers of the YM2612 tests: register writes through the ports and a
// plain voice set up the way a sound driver would.
#pragma once
#include <vector>

#include "console/ym2612/ym2612.h"

// Address then data through part I (channels 1-3) or part II (4-6).
inline void ym_reg(ym2612_t *ym, int part, int address, int value) {
    ym2612_write(ym, 2 * part, (uint8_t)address);
    ym2612_write(ym, 2 * part + 1, (uint8_t)value);
}

// Register offset of operator n (1-4) of a channel's part: the chip orders
// its slots 1, 3, 2, 4.
inline int ym_slot(int op) {
    static const int offsets[5] = {0, 0, 8, 4, 12};
    return offsets[op];
}

struct ym_voice_t {
    int algorithm = 7, feedback = 0;
    int fnum = 617, block = 4;
    int multiple[4] = {1, 1, 1, 1};
    int total_level[4] = {0, 127, 127, 127};
    int attack = 31, decay = 0, sustain_rate = 0, sustain_level = 0, release = 15;
    int key_scale = 0;
};

// Sets channel c (0-5) to the voice, both outputs on, nothing keyed.
inline void ym_set_voice(ym2612_t *ym, int c, const ym_voice_t &v) {
    int part = c / 3, ch = c % 3;
    for (int op = 1; op <= 4; op++) {
        int base = ym_slot(op) + ch;
        ym_reg(ym, part, 0x30 + base, v.multiple[op - 1]);
        ym_reg(ym, part, 0x40 + base, v.total_level[op - 1]);
        ym_reg(ym, part, 0x50 + base, (v.key_scale << 6) | v.attack);
        ym_reg(ym, part, 0x60 + base, v.decay);
        ym_reg(ym, part, 0x70 + base, v.sustain_rate);
        ym_reg(ym, part, 0x80 + base, (v.sustain_level << 4) | v.release);
    }
    ym_reg(ym, part, 0xB0 + ch, (v.feedback << 3) | v.algorithm);
    ym_reg(ym, part, 0xB4 + ch, 0xC0);
    ym_reg(ym, part, 0xA4 + ch, (v.block << 3) | (v.fnum >> 8));
    ym_reg(ym, part, 0xA0 + ch, v.fnum & 0xFF);
}

// Keys on the operators in mask (bit 0 operator 1) of channel c.
inline void ym_key(ym2612_t *ym, int c, int mask) {
    ym_reg(ym, 0, 0x28, (mask << 4) | (c / 3) * 4 | c % 3);
}

// n samples of channel c's 9-bit output (before the DAC).
inline std::vector<double> ym_channel_samples(ym2612_t *ym, int c, int n) {
    std::vector<double> x(n);
    int16_t l, r;
    for (int i = 0; i < n; i++) {
        ym2612_sample(ym, &l, &r);
        x[i] = ym->channel[c].output;
    }
    return x;
}
