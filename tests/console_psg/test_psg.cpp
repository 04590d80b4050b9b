// The PSG against its rules: a tone of period P repeats every 2 P samples
// (clock / (32 P)); the noise holds each bit for 2 N samples and its bits
// follow a 16-bit shift register model with the Mega Drive's taps (bits 0
// and 3, fed back into bit 15) or, periodic, one 1 in 16; attenuation
// lowers a voice 2 dB a step; the state chunk carries everything.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/psg/psg.h"
#include "console/psg/psg_state.h"

namespace {

std::vector<int> run_samples(psg_t *psg, int n) {
    std::vector<int> x(n);
    for (int i = 0; i < n; i++) x[i] = psg_sample(psg);
    return x;
}

void set_tone(psg_t *psg, int channel, int period, int attenuation) {
    psg_write(psg, (uint8_t)(0x80 | channel << 5 | (period & 15)));
    psg_write(psg, (uint8_t)(period >> 4));
    psg_write(psg, (uint8_t)(0x90 | channel << 5 | attenuation));
}

class ToneFrequency : public ::testing::TestWithParam<int> {};

TEST_P(ToneFrequency, RepeatsEveryTwicePeriodSamples) {
    const int period = GetParam();
    psg_t psg;
    psg_reset(&psg);
    set_tone(&psg, 1, period, 0);
    std::vector<int> x = run_samples(&psg, 40 * period + 100);
    std::vector<int> rises;
    for (size_t i = 1; i < x.size(); i++)
        if (x[i - 1] < 0 && x[i] > 0) rises.push_back((int)i);
    ASSERT_GE(rises.size(), 10u);
    for (size_t k = 1; k < rises.size(); k++) ASSERT_EQ(rises[k] - rises[k - 1], 2 * period);
    // So at the Z80's 3579545 Hz period 254 is 440.4 Hz.
    double hz = 3579545.0 / 16 / (rises[1] - rises[0]);
    EXPECT_NEAR(hz, 3579545.0 / (32.0 * period), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Psg, ToneFrequency, ::testing::Values(2, 57, 100, 254, 1000, 1023));

TEST(PsgTone, PeriodsZeroAndOneHoldTheOutputHigh) {
    for (int period : {0, 1}) {
        psg_t psg;
        psg_reset(&psg);
        set_tone(&psg, 0, period, 3);
        for (int v : run_samples(&psg, 200)) ASSERT_EQ(v, psg_amplitude(3)) << "period " << period;
    }
}

TEST(PsgTone, DataByteSetsTheHighBitsOfTheLatchedTone) {
    psg_t psg;
    psg_reset(&psg);
    psg_write(&psg, 0xC5);   // tone 3, low bits 5
    psg_write(&psg, 0x2A);   // high bits 0x2A
    EXPECT_EQ(psg.period[2], 0x2A5);
    psg_write(&psg, 0xD7);   // tone 3 attenuation 7
    psg_write(&psg, 0x03);   // a data byte now changes the attenuation
    EXPECT_EQ(psg.attenuation[2], 3);
    EXPECT_EQ(psg.period[2], 0x2A5);
}

// The model: bits kept as an array, bit 0 leaving as the output.
struct lfsr_model_t {
    int bit[16] = {0};
    lfsr_model_t() { bit[15] = 1; }
    void shift(bool white) {
        int in = white ? (bit[0] ^ bit[3]) : bit[0];
        for (int i = 0; i < 15; i++) bit[i] = bit[i + 1];
        bit[15] = in;
    }
};

struct noise_case_t {
    int control;      // noise register
    int tone3;        // tone 3's period, for rate 3
    int hold;         // samples each bit lasts
};

class NoiseSequence : public ::testing::TestWithParam<noise_case_t> {};

TEST_P(NoiseSequence, FollowsTheShiftRegisterModel) {
    const noise_case_t t = GetParam();
    psg_t psg;
    psg_reset(&psg);
    set_tone(&psg, 2, t.tone3, 15);
    psg_write(&psg, (uint8_t)(0xE0 | t.control));
    psg_write(&psg, 0xF0);   // noise at full volume
    const int bits = 600;
    std::vector<int> x = run_samples(&psg, (bits + 2) * t.hold);
    // Each bit lasts exactly the hold time: runs are whole multiples of it.
    int run = 1;
    for (size_t i = 1; i < x.size(); i++) {
        if (x[i] == x[i - 1]) {
            run++;
            continue;
        }
        if (i > (size_t)t.hold) {
            ASSERT_EQ(run % t.hold, 0) << "at " << i;
        }
        run = 1;
    }
    // The first shift comes with the first sample; then every hold samples.
    lfsr_model_t model;
    bool white = t.control & 4;
    int ones = 0;
    for (int k = 0; k < bits; k++) {
        model.shift(white);
        int got = x[k * t.hold + t.hold / 2] > 0;
        ASSERT_EQ(got, model.bit[0]) << "bit " << k;
        ones += got;
    }
    if (white) {
        EXPECT_GT(ones, bits / 3);
        EXPECT_LT(ones, 2 * bits / 3);
    } else {
        EXPECT_EQ(ones, bits / 16 + (bits % 16 >= 15));
    }
}

INSTANTIATE_TEST_SUITE_P(Psg, NoiseSequence,
                         ::testing::Values(noise_case_t{4, 0, 32}, noise_case_t{5, 0, 64},
                                           noise_case_t{6, 0, 128}, noise_case_t{7, 100, 200},
                                           noise_case_t{7, 37, 74}, noise_case_t{0, 0, 32},
                                           noise_case_t{3, 50, 100}));

TEST(PsgNoise, WritingTheControlRestartsTheSequence) {
    psg_t a, b;
    psg_reset(&a);
    psg_reset(&b);
    psg_write(&a, 0xE4);
    psg_write(&a, 0xF0);
    run_samples(&a, 5000);
    psg_write(&a, 0xE4);   // restart
    a.counter[PSG_NOISE] = 0;
    a.flip[PSG_NOISE] = 0;
    psg_write(&b, 0xE4);
    psg_write(&b, 0xF0);
    EXPECT_EQ(run_samples(&a, 3000), run_samples(&b, 3000));
}

// Attenuation: 2 dB a step from PSG_FULL, step 15 silent.
TEST(PsgAttenuation, StepsOfTwoDecibels) {
    for (int k = 0; k < 15; k++) {
        double want = PSG_FULL * std::pow(10.0, -2.0 * k / 20.0);
        EXPECT_NEAR(psg_amplitude(k), want, 0.5) << "step " << k;
        psg_t psg;
        psg_reset(&psg);
        set_tone(&psg, 0, 10, k);
        int peak = 0;
        for (int v : run_samples(&psg, 100)) peak = std::max(peak, std::abs(v));
        EXPECT_EQ(peak, psg_amplitude(k));
        if (k > 0) {
            double db = 20 * std::log10((double)psg_amplitude(k - 1) / psg_amplitude(k));
            EXPECT_NEAR(db, 2.0, 0.06) << "step " << k;   // rounding to whole units at the quiet end
        }
    }
    EXPECT_EQ(psg_amplitude(15), 0);
}

// A sample every 16 Z80 clocks; the clocks left over carry to the next run.
TEST(PsgClock, MakesASampleEverySixteenClocks) {
    psg_t psg;
    psg_reset(&psg);
    int16_t out[40];
    out[10] = 0x1234;
    EXPECT_EQ(psg_run(&psg, 10 * 16 + 9, out, 40), 10);
    EXPECT_EQ(out[10], 0x1234);
    EXPECT_EQ(psg_run(&psg, 6, out, 40), 0);
    EXPECT_EQ(psg_run(&psg, 1, out, 40), 1);
    out[5] = 0x1234;
    EXPECT_EQ(psg_run(&psg, 30 * 16, out, 5), 5);   // only what fits is kept
    EXPECT_EQ(out[5], 0x1234);
}

TEST(PsgPower, StartsSilent) {
    psg_t psg;
    psg_reset(&psg);
    for (int v : run_samples(&psg, 1000)) ASSERT_EQ(v, 0);
}

TEST(PsgState, SavedChipGoesOnTheSame) {
    psg_t a, b;
    psg_reset(&a);
    set_tone(&a, 0, 254, 2);
    set_tone(&a, 1, 301, 5);
    set_tone(&a, 2, 77, 9);
    psg_write(&a, 0xE7);
    psg_write(&a, 0xF4);
    run_samples(&a, 12345);
    int16_t buffer[4];
    psg_run(&a, 7, buffer, 4);   // a clock remainder to carry
    uint8_t chunk[PSG_STATE_SIZE];
    psg_state_save(&a, chunk);
    psg_reset(&b);
    ASSERT_EQ(psg_state_load(&b, chunk, PSG_STATE_SIZE), 1);
    std::vector<int16_t> out_a(4000), out_b(4000);
    ASSERT_EQ(psg_run(&a, 4000 * 16, out_a.data(), 4000), psg_run(&b, 4000 * 16, out_b.data(), 4000));
    EXPECT_EQ(out_a, out_b);
    EXPECT_EQ(psg_state_load(&b, chunk, PSG_STATE_SIZE - 4), 0);
}

TEST(PsgState, AZeroShiftRegisterIsNotLoaded) {
    psg_t psg;
    psg_reset(&psg);
    uint8_t chunk[PSG_STATE_SIZE] = {0};
    ASSERT_EQ(psg_state_load(&psg, chunk, PSG_STATE_SIZE), 1);
    EXPECT_EQ(psg.shift, PSG_NOISE_START);
}

}  // namespace
