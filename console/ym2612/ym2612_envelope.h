// The YM2612's envelope generator: attack, first decay down to the sustain
// level, second decay, release; key scaling; SSG-EG. The envelope is an
// attenuation of 10 bits (0.09375 dB a step, 0x3FF about 96 dB) that moves
// on a global counter ticking every third sample.
//
// Rates: a register rate R (attack, D1R, D2R 5 bits; release 4 bits, used as
// 2 RR + 1) becomes the effective rate min(63, 2 R + key code >> (3 - RS)),
// 0 when R is 0. Rate r moves the envelope on ticks where the counter's low
// (11 - r / 4) bits are 0, by 1 on 4, 5, 6 or 7 of every 8 such ticks for
// r % 4 = 0-3; from rate 48 up it moves every tick by 1, 2, 4, then 8 for
// rates 60-63. Decay adds that step; attack removes (level + 1) * step / 16,
// so it is exponential, and attack rates 62-63 reach 0 at once.
// Example: D1R 10 with RS 0 and key code 13: rate 20 + 13 / 8 = 21, moving
// every 2^(11 - 5) = 64th tick on 5 of 8: 1023 steps take about
// 1023 / (5 / 8) * 64 * 3 samples = 314k samples, 5.9 seconds.
#pragma once
#include <cstdint>

#include "console/ym2612/ym2612.h"
#include "console/ym2612/ym2612_operator.h"

enum ym_env_phase_t : uint8_t { YM_ATTACK, YM_DECAY, YM_SUSTAIN, YM_RELEASE };

constexpr int YM_ENV_SAMPLES_PER_TICK = 3;
constexpr int YM_SSG_HALF = 0x200;           // SSG-EG turns at half the range
constexpr int YM_TOTAL_LEVEL_SHIFT = 3;      // TL counts 0.75 dB = 8 level steps
constexpr uint8_t YM_SSG_ON = 8;

// Effective rate 0-63 from a 5-bit register rate, the key code and RS.
int ym_env_rate(int register_rate, int key_code, int key_scale);
// Envelope step (0, 1, 2, 4 or 8) of a rate at a global counter value;
// 0 when the rate does not move at that counter value.
int ym_env_increment(int rate, uint16_t counter);
void ym_env_key_on(ym_operator_t *op);
void ym_env_key_off(ym_operator_t *op);
// One tick of the envelope counter for one operator.
void ym_env_tick(ym_operator_t *op, uint16_t counter);
// The operator's attenuation now: envelope (SSG-EG applied), total level
// and the LFO's amplitude modulation, 0-0x3FF. Inline: it runs 24 times a
// sample.
inline int ym_env_attenuation(const ym_operator_t *op, int am) {
    int level = op->level;
    if ((op->ssg & YM_SSG_ON) && op->ssg_invert) level = (YM_SSG_HALF - level) & YM_LEVEL_MAX;
    level += op->total_level << YM_TOTAL_LEVEL_SHIFT;
    if (op->am_on) level += am;
    return level > YM_LEVEL_MAX ? YM_LEVEL_MAX : level;
}
