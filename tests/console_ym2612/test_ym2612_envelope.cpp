// The YM2612's envelope times against the rate rule: the effective rate r
// (2 R + key code >> (3 - RS)) moves the 10-bit level on every 2^(11 - r/4)-th
// tick of a counter that ticks every 3 samples, on 4-7 of each 8 such ticks
// (r % 4 = 0-3), by 1; from rate 48 on every tick by 2^(r/4 - 12) with 0, 2,
// 4 or 6 of 8 ticks doubled; rates 60-63 by 8. Decay adds the step; attack
// removes ceil((level + 1) * step / 16).
#include <gtest/gtest.h>

#include <cmath>

#include "console/ym2612/ym2612_envelope.h"
#include "console_ym2612/ym_test.h"

namespace {

constexpr int DECAY_TARGET = 960;

// Average level change a tick at rate r (decay), and ticks between moves.
double decay_per_tick(int r) {
    if (r >= 60) return 8;
    if (r >= 48) return std::pow(2.0, r / 4 - 12) * (8 + 2 * (r % 4)) / 8.0;
    return (4 + r % 4) / 8.0 / std::pow(2.0, 11 - r / 4);
}

double decay_samples(int r, int levels) { return levels / decay_per_tick(r) * 3; }

// Attack from 0x3FF to 0 at a rate below 48: moves of
// ceil((level + 1) / 16) each, spread like the decay's moves.
double attack_samples(int r) {
    int level = 0x3FF, moves = 0;
    while (level > 0) {
        level -= (level + 1 + 15) / 16;
        moves++;
    }
    return moves / decay_per_tick(r) * 3;
}

struct env_case_t {
    int rate_register, key_scale, block, fnum, effective_rate;
};

// Samples from the key on until the level of operator 1 of channel 1
// satisfies done; -1 if that takes more than limit samples.
template <typename F>
int samples_until(ym2612_t *ym, int limit, F done) {
    int16_t l, r;
    for (int n = 1; n <= limit; n++) {
        ym2612_sample(ym, &l, &r);
        if (done(ym->channel[0].op[0].level)) return n;
    }
    return -1;
}

void expect_near_time(int got, double want, const char *what, int rate) {
    double tolerance = want * 0.03 + 3 * 3 * std::pow(2.0, std::fmax(0, 11 - rate / 4));
    EXPECT_NEAR(got, want, tolerance) << what << " at rate " << rate;
}

class DecayTime : public ::testing::TestWithParam<env_case_t> {};

TEST_P(DecayTime, FollowsTheRateRule) {
    const env_case_t t = GetParam();
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_voice_t v;
    v.decay = t.rate_register;
    v.sustain_level = 15;
    v.key_scale = t.key_scale;
    v.block = t.block;
    v.fnum = t.fnum;
    ym_set_voice(&ym, 0, v);
    ym_key(&ym, 0, 1);
    int got = samples_until(&ym, 4000000, [](int level) { return level >= DECAY_TARGET; });
    expect_near_time(got, decay_samples(t.effective_rate, DECAY_TARGET), "decay", t.effective_rate);
}

// Key code 0 (block 0) leaves the rate 2 R; block 7 with F-number 0x7FF is
// key code 31, added as 31 >> 3 = 3, >> 2 = 7, >> 1 = 15 or whole for RS 0-3;
// block 3 with F-number 0x400 is key code 14.
INSTANTIATE_TEST_SUITE_P(
    Ym2612, DecayTime,
    ::testing::Values(env_case_t{12, 0, 0, 100, 24}, env_case_t{15, 0, 0, 100, 30},
                      env_case_t{21, 0, 0, 100, 42}, env_case_t{25, 0, 0, 100, 50},
                      env_case_t{27, 0, 0, 100, 54}, env_case_t{28, 0, 0, 100, 56},
                      env_case_t{31, 0, 0, 100, 62}, env_case_t{12, 0, 7, 0x7FF, 27},
                      env_case_t{12, 1, 7, 0x7FF, 31}, env_case_t{12, 2, 7, 0x7FF, 39},
                      env_case_t{12, 3, 7, 0x7FF, 55}, env_case_t{12, 3, 3, 0x400, 38},
                      env_case_t{12, 1, 3, 0x400, 27}, env_case_t{24, 0, 2, 100, 49},
                      env_case_t{25, 0, 2, 100, 51}, env_case_t{26, 0, 2, 100, 53}));

class AttackTime : public ::testing::TestWithParam<env_case_t> {};

TEST_P(AttackTime, FollowsTheRateRule) {
    const env_case_t t = GetParam();
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_voice_t v;
    v.attack = t.rate_register;
    v.key_scale = t.key_scale;
    v.block = t.block;
    v.fnum = t.fnum;
    ym_set_voice(&ym, 0, v);
    ym_key(&ym, 0, 1);
    int got = samples_until(&ym, 4000000, [](int level) { return level == 0; });
    expect_near_time(got, attack_samples(t.effective_rate), "attack", t.effective_rate);
}

INSTANTIATE_TEST_SUITE_P(Ym2612, AttackTime,
                         ::testing::Values(env_case_t{10, 0, 0, 100, 20}, env_case_t{13, 0, 0, 100, 26},
                                           env_case_t{17, 0, 0, 100, 34}, env_case_t{20, 0, 0, 100, 40},
                                           env_case_t{23, 0, 0, 100, 46}, env_case_t{15, 2, 7, 0x7FF, 45}));

TEST(Ym2612Envelope, HighestAttackRatesStartAtFullLevel) {
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_set_voice(&ym, 0, ym_voice_t{});   // AR 31: rate 62 and more
    ym_key(&ym, 0, 1);
    EXPECT_EQ(ym.channel[0].op[0].level, 0);
}

// Release uses 2 RR + 1 as its 5-bit rate: RR 10 is rate 42 at key code 0.
TEST(Ym2612Envelope, ReleaseUsesTwiceRrPlusOne) {
    const int rr[] = {6, 10, 13};
    for (int r : rr) {
        ym2612_t ym;
        ym2612_reset(&ym);
        ym_voice_t v;
        v.block = 0;
        v.release = r;
        ym_set_voice(&ym, 0, v);
        ym_key(&ym, 0, 1);
        ym_key(&ym, 0, 0);
        int got = samples_until(&ym, 4000000, [](int level) { return level >= DECAY_TARGET; });
        expect_near_time(got, decay_samples(2 * (2 * r + 1), DECAY_TARGET), "release", 2 * (2 * r + 1));
    }
}

// Operator 1's level once a fast first decay (D1R 28, D2R 0: hold) has
// run to the sustain level.
static int level_held_at_sustain(int sustain_level) {
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_voice_t v;
    v.decay = 28;
    v.sustain_level = sustain_level;
    ym_set_voice(&ym, 0, v);
    ym_key(&ym, 0, 1);
    int16_t l, r;
    for (int i = 0; i < 20000; i++) ym2612_sample(&ym, &l, &r);
    return ym.channel[0].op[0].level;
}

TEST(Ym2612Envelope, SustainLevelStopsTheFirstDecay) {
    // SL 4 is 12 dB: level 4 * 32 = 128, where D1R hands over to D2R (0: hold).
    const int level = level_held_at_sustain(4);
    EXPECT_GE(level, 128);
    EXPECT_LT(level, 128 + 8);
}

// SL 15 stands for the bottom of the range (as 31 would, 93 dB): the first
// decay hands over there, and D2R 0 holds the level just below silence.
TEST(Ym2612Envelope, SustainLevelFifteenIsNinetyThreeDecibels) {
    const int level = level_held_at_sustain(15);
    EXPECT_GE(level, 31 * 32);
    EXPECT_LT(level, 0x3FF);
}

// A key on after a key off starts the note again: attack from where the
// release left the level, and the phase from 0.
TEST(Ym2612Envelope, KeyOnAgainRestartsTheNote) {
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_voice_t v;
    v.attack = 12;
    v.release = 8;
    ym_set_voice(&ym, 0, v);
    ym_key(&ym, 0, 1);
    int attack = samples_until(&ym, 4000000, [](int level) { return level == 0; });
    ym_key(&ym, 0, 0);
    samples_until(&ym, 4000000, [](int level) { return level >= 0x300; });
    ym_key(&ym, 0, 1);
    EXPECT_EQ(ym.channel[0].op[0].phase, 0u);
    int again = samples_until(&ym, 4000000, [](int level) { return level == 0; });
    EXPECT_GT(again, 0);
    EXPECT_LE(again, attack);
}

// SSG-EG: the decay runs four times as fast and turns at half the range.
struct ssg_case_t {
    int pattern;
    int end_attenuation;   // after several cycles: 0x3FF silent, 0 full, -1 still cycling
};

class SsgEg : public ::testing::TestWithParam<ssg_case_t> {};

TEST_P(SsgEg, PatternEndsAsDocumented) {
    const ssg_case_t t = GetParam();
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_voice_t v;
    v.decay = 21;   // rate 42: 0x200 / (4 * 0.75 / 2) * 3 = 1024 samples a cycle
    v.sustain_level = 15;
    ym_set_voice(&ym, 0, v);
    ym_reg(&ym, 0, 0x90, t.pattern);
    ym_key(&ym, 0, 1);
    int16_t l, r;
    int low = 0x3FF, high = 0;
    for (int i = 0; i < 20000; i++) {
        ym2612_sample(&ym, &l, &r);
        if (i < 10000) continue;
        int a = ym_env_attenuation(&ym.channel[0].op[0], 0);
        low = a < low ? a : low;
        high = a > high ? a : high;
    }
    if (t.end_attenuation < 0) {
        EXPECT_LT(low, 0x40);
        EXPECT_GT(high, 0x1C0);
    } else {
        EXPECT_EQ(low, t.end_attenuation);
        EXPECT_EQ(high, t.end_attenuation);
    }
}

INSTANTIATE_TEST_SUITE_P(Ym2612, SsgEg,
                         ::testing::Values(ssg_case_t{0x8, -1}, ssg_case_t{0x9, 0x3FF}, ssg_case_t{0xA, -1},
                                           ssg_case_t{0xB, 0}, ssg_case_t{0xC, -1}, ssg_case_t{0xD, 0},
                                           ssg_case_t{0xE, -1}, ssg_case_t{0xF, 0x3FF}));

// Without bit 3 the SSG-EG bits do nothing: the decay runs its normal course
// to SL 15 and stays there (D2R 0), where the hold patterns would end at
// silence (0x3FF) or full output (0).
TEST(Ym2612Envelope, SsgBitsWithoutEnableAreIgnored) {
    for (int pattern : {0x1, 0x3, 0x5, 0x7}) {
        ym2612_t ym;
        ym2612_reset(&ym);
        ym_voice_t v;
        v.decay = 25;
        v.sustain_level = 15;
        ym_set_voice(&ym, 0, v);
        ym_reg(&ym, 0, 0x90, pattern);
        ym_key(&ym, 0, 1);
        int16_t l, r;
        for (int i = 0; i < 5000; i++) ym2612_sample(&ym, &l, &r);
        EXPECT_EQ(ym_env_attenuation(&ym.channel[0].op[0], 0), 31 * 32) << "pattern " << pattern;
    }
}

TEST(Ym2612Envelope, SsgDecayRunsFourTimesAsFast) {
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_voice_t v;
    v.decay = 15;
    v.sustain_level = 15;
    v.block = 0;   // key code 0: rate 30
    ym_set_voice(&ym, 0, v);
    ym_reg(&ym, 0, 0x90, 0x9);
    ym_key(&ym, 0, 1);
    int got = samples_until(&ym, 4000000, [](int level) { return level >= 0x1F0; });
    expect_near_time(got, decay_samples(30, 0x1F0) / 4, "SSG decay", 30);
}

}  // namespace
