// The YM2612's envelope generator: see ym2612_envelope.h.
#include "console/ym2612/ym2612_envelope.h"

#include "console/ym2612/ym2612_operator.h"

namespace {

constexpr int RATE_MAX = 63;
constexpr int INSTANT_ATTACK = 62;        // attack rates from here jump to 0
constexpr int FAST_RATES = 48;            // from here the envelope moves every tick
constexpr int COUNTER_SHIFT_TOP = 11;
constexpr int SSG_SPEED = 4;              // SSG-EG decays four times as fast
constexpr int SUSTAIN_STEP_SHIFT = 5;     // SL counts 3 dB = 32 level steps
constexpr int ATTACK_SHIFT = 4;

constexpr uint8_t SSG_ATTACK = 4, SSG_ALTERNATE = 2, SSG_HOLD = 1;

// Which of 8 ticks move, by rate % 4, below rate 48; and the steps at rates
// 48-51 (52-55 double them, 56-59 double again, 60-63 are 8 throughout).
constexpr uint8_t SLOW_PATTERN[4][8] = {
    {0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 1, 0, 1},
    {0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1},
};
constexpr uint8_t FAST_PATTERN[4][8] = {
    {1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 2},
    {1, 2, 1, 2, 1, 2, 1, 2},
    {1, 2, 2, 2, 1, 2, 2, 2},
};
constexpr int FASTEST_RATES = 60;
constexpr int FASTEST_STEP = 8;

int sustain_level(const ym_operator_t *op) {
    // SL 15 means the bottom of the range, as if it were 31.
    int sl = op->sustain_level == 15 ? 31 : op->sustain_level;
    return sl << SUSTAIN_STEP_SHIFT;
}

int phase_rate(const ym_operator_t *op) {
    switch (op->env_phase) {
    case YM_ATTACK: return ym_env_rate(op->attack_rate, op->key_code, op->key_scale);
    case YM_DECAY: return ym_env_rate(op->decay_rate, op->key_code, op->key_scale);
    case YM_SUSTAIN: return ym_env_rate(op->sustain_rate, op->key_code, op->key_scale);
    default: return ym_env_rate(op->release_rate * 2 + 1, op->key_code, op->key_scale);
    }
}

void start_attack(ym_operator_t *op) {
    op->env_phase = YM_ATTACK;
    if (ym_env_rate(op->attack_rate, op->key_code, op->key_scale) >= INSTANT_ATTACK) {
        op->level = 0;
        op->env_phase = YM_DECAY;
    }
}

// SSG-EG at the end of a cycle (the level has passed half the range):
// hold patterns stop on silence or full output, the others start again,
// alternating patterns turned over.
void ssg_cycle_end(ym_operator_t *op) {
    if (op->ssg & SSG_HOLD) {
        op->ssg_invert = ((op->ssg & SSG_ATTACK) != 0) ^ ((op->ssg & SSG_ALTERNATE) != 0);
        op->ssg_held = 1;
        op->level = op->ssg_invert ? YM_SSG_HALF : YM_LEVEL_MAX;
        return;
    }
    if (op->ssg & SSG_ALTERNATE) op->ssg_invert ^= 1;
    start_attack(op);
}

}  // namespace

int ym_env_rate(int register_rate, int key_code, int key_scale) {
    if (register_rate == 0) return 0;
    int rate = 2 * register_rate + (key_code >> (3 - key_scale));
    return rate > RATE_MAX ? RATE_MAX : rate;
}

int ym_env_increment(int rate, uint16_t counter) {
    if (rate < 2) return 0;
    int shift = COUNTER_SHIFT_TOP - rate / 4;
    if (shift < 0) shift = 0;
    if (counter & ((1u << shift) - 1)) return 0;
    int tick = (counter >> shift) & 7;
    if (rate < FAST_RATES) return SLOW_PATTERN[rate & 3][tick];
    if (rate >= FASTEST_RATES) return FASTEST_STEP;
    return FAST_PATTERN[rate & 3][tick] << (rate / 4 - FAST_RATES / 4);
}

void ym_env_key_on(ym_operator_t *op) {
    if (op->key) return;
    op->key = 1;
    op->phase = 0;
    op->ssg_held = 0;
    op->ssg_invert = (op->ssg & YM_SSG_ON) && (op->ssg & SSG_ATTACK);
    start_attack(op);
}

void ym_env_key_off(ym_operator_t *op) {
    if (!op->key) return;
    op->key = 0;
    if ((op->ssg & YM_SSG_ON) && op->ssg_invert)
        op->level = (YM_SSG_HALF - op->level) & YM_LEVEL_MAX;
    op->ssg_invert = 0;
    op->ssg_held = 0;
    op->env_phase = YM_RELEASE;
}

void ym_env_tick(ym_operator_t *op, uint16_t counter) {
    bool ssg = (op->ssg & YM_SSG_ON) && op->env_phase != YM_RELEASE;
    if (ssg && op->level >= YM_SSG_HALF) {
        if (op->ssg_held) return;
        ssg_cycle_end(op);
        if (op->ssg_held) return;
    }
    int step = ym_env_increment(phase_rate(op), counter);
    if (op->env_phase == YM_ATTACK) {
        if (step) op->level = (uint16_t)(op->level + ((~(int)op->level * step) >> ATTACK_SHIFT));
        if (op->level == 0) op->env_phase = YM_DECAY;
        return;
    }
    if (ssg && op->level < YM_SSG_HALF) step *= SSG_SPEED;
    int level = op->level + step;
    op->level = (uint16_t)(level > YM_LEVEL_MAX ? YM_LEVEL_MAX : level);
    if (op->env_phase == YM_DECAY && op->level >= sustain_level(op)) op->env_phase = YM_SUSTAIN;
}

