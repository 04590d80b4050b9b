// The YM2612's tone: an operator's frequency from block, F-number and
// multiple (measured with a DFT), operator 1's feedback against a model of
// phase modulation, algorithm 7's sum, channel 3's own frequencies, the DAC
// on channel 6 and the output enables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "console_ym2612/sound_measure.h"
#include "console_ym2612/ym_test.h"

namespace {

const double PI = std::acos(-1.0);

// f / rate = F-number * 2^block * multiple / 2^21, multiple 0 counting 1/2.
double expected_cycles(int fnum, int block, int multiple) {
    double m = multiple ? multiple : 0.5;
    return fnum * std::pow(2.0, block) * m / std::pow(2.0, 21);
}

struct tone_case_t {
    int fnum, block, multiple;
};

class OperatorFrequency : public ::testing::TestWithParam<tone_case_t> {};

TEST_P(OperatorFrequency, FollowsBlockFnumAndMultiple) {
    const tone_case_t t = GetParam();
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_voice_t v;
    v.fnum = t.fnum;
    v.block = t.block;
    v.multiple[0] = t.multiple;
    ym_set_voice(&ym, 0, v);
    ym_key(&ym, 0, 1);
    std::vector<double> x = ym_channel_samples(&ym, 0, 8192);
    double want = expected_cycles(t.fnum, t.block, t.multiple);
    double got = dft_peak(x, want / 1.5, want * 1.5);
    EXPECT_NEAR(got, want, want * 0.002) << "fnum " << t.fnum << " block " << t.block;
    EXPECT_GT(dft_magnitude(x, got), 200);   // a full-scale sine, 255 at the 9-bit output
}

INSTANTIATE_TEST_SUITE_P(Ym2612, OperatorFrequency,
                         ::testing::Values(tone_case_t{617, 4, 1}, tone_case_t{1000, 3, 2},
                                           tone_case_t{300, 5, 0}, tone_case_t{1500, 2, 3},
                                           tone_case_t{700, 6, 1}, tone_case_t{1200, 7, 1},
                                           tone_case_t{845, 4, 7}));

// Harmonic k's magnitude over the fundamental, over whole periods.
double harmonic_ratio(const std::vector<double> &x, int period, int k) {
    return dft_magnitude(x, (double)k / period) / dft_magnitude(x, 1.0 / period);
}

// Operator 1 modulating itself: y[n] = sin(2 pi n / P + b (y[n-1] + y[n-2]))
// with b = pi 2^(FB - 6): the sum of the last two outputs, at full scale,
// moves the phase by pi/16 at FB 1 and twice as much at each step up.
std::vector<double> feedback_model(int period, int fb, int skip, int n) {
    std::vector<double> y(skip + n);
    double b = PI * std::pow(2.0, fb - 6), y1 = 0, y2 = 0;
    for (int i = 0; i < skip + n; i++) {
        y[i] = std::sin(2 * PI * i / period + b * (y1 + y2));
        y2 = y1;
        y1 = y[i];
    }
    return std::vector<double>(y.begin() + skip, y.end());
}

class Feedback : public ::testing::TestWithParam<int> {};

TEST_P(Feedback, ShapesTheWaveLikePhaseModulation) {
    const int fb = GetParam(), period = 256, skip = 2 * period, n = 40 * period;
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_voice_t v;
    v.fnum = 1024;   // (1024 << 3) >> 1 = 4096 a sample: 2^20 / 4096 = 256 samples a turn
    v.block = 3;
    v.feedback = fb;
    ym_set_voice(&ym, 0, v);
    ym_key(&ym, 0, 1);
    std::vector<double> x = ym_channel_samples(&ym, 0, skip + n);
    x.erase(x.begin(), x.begin() + skip);
    std::vector<double> model = feedback_model(period, fb, skip, n);
    for (int k = 2; k <= 4; k++)
        EXPECT_NEAR(harmonic_ratio(x, period, k), harmonic_ratio(model, period, k), 0.02)
            << "FB " << fb << " harmonic " << k;
}

// FB 6 and 7 (2 pi and 4 pi) turn the wave into near-noise, where the
// chip's 10-bit phase and 9-bit output part from any smooth model.
INSTANTIATE_TEST_SUITE_P(Ym2612, Feedback, ::testing::Values(1, 2, 3, 4, 5));

// Algorithm 7 outputs all four operators: with each alone the channel gives
// s_i, with all four keyed it gives their sum, sample by sample.
TEST(Ym2612Algorithm, SevenSumsFourOperators) {
    const int levels[4] = {20, 20, 20, 20}, multiples[4] = {1, 2, 3, 5};
    const int n = 2000;
    std::vector<double> sum(n, 0.0);
    for (int op = 0; op < 4; op++) {
        ym2612_t ym;
        ym2612_reset(&ym);
        ym_voice_t v;
        for (int i = 0; i < 4; i++) v.multiple[i] = multiples[i], v.total_level[i] = levels[i];
        ym_set_voice(&ym, 0, v);
        ym_key(&ym, 0, 1 << op);
        std::vector<double> x = ym_channel_samples(&ym, 0, n);
        for (int i = 0; i < n; i++) sum[i] += x[i];
    }
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_voice_t v;
    for (int i = 0; i < 4; i++) v.multiple[i] = multiples[i], v.total_level[i] = levels[i];
    ym_set_voice(&ym, 0, v);
    ym_key(&ym, 0, 15);
    std::vector<double> all = ym_channel_samples(&ym, 0, n);
    double peak = 0;
    for (int i = 0; i < n; i++) {
        ASSERT_EQ(all[i], sum[i]) << "sample " << i;
        peak = std::fmax(peak, std::fabs(all[i]));
    }
    EXPECT_GT(peak, 100);   // four operators of about 45 each, reaching together
}

TEST(Ym2612Algorithm, SevenAtEqualLevelsIsFourTimesOne) {
    ym2612_t one, four;
    ym2612_reset(&one);
    ym2612_reset(&four);
    ym_voice_t v;
    for (int i = 0; i < 4; i++) v.total_level[i] = 24;
    ym_set_voice(&one, 0, v);
    ym_set_voice(&four, 0, v);
    ym_key(&one, 0, 1);
    ym_key(&four, 0, 15);
    std::vector<double> a = ym_channel_samples(&one, 0, 1000), b = ym_channel_samples(&four, 0, 1000);
    for (int i = 0; i < 1000; i++) ASSERT_EQ(b[i], 4 * a[i]) << "sample " << i;
}

// Channel 3 in special mode: operators 1, 2 and 3 take their frequencies
// from A9/AD, AA/AE and A8/AC, operator 4 keeps the channel's A2/A6; in
// normal mode all four use A2/A6.
struct special_case_t {
    int op, low_register, fnum, block;
};

class Channel3 : public ::testing::TestWithParam<special_case_t> {};

TEST_P(Channel3, SpecialModeGivesOperatorsTheirOwnFrequency) {
    const special_case_t t = GetParam();
    for (int special = 0; special <= 1; special++) {
        ym2612_t ym;
        ym2612_reset(&ym);
        ym_voice_t v;   // channel 3 at F-number 617, block 4
        for (int i = 0; i < 4; i++) v.total_level[i] = i == t.op - 1 ? 0 : 127;
        ym_set_voice(&ym, 2, v);
        const int others[3][2] = {{0xA9, 300}, {0xAA, 450}, {0xA8, 900}};
        for (const auto &o : others) {   // every special register set, so a mix-up shows
            ym_reg(&ym, 0, o[0] + 4, (2 << 3) | (o[1] >> 8));
            ym_reg(&ym, 0, o[0], o[1] & 0xFF);
        }
        ym_reg(&ym, 0, t.low_register + 4, (t.block << 3) | (t.fnum >> 8));
        ym_reg(&ym, 0, t.low_register, t.fnum & 0xFF);
        ym_reg(&ym, 0, 0x27, special ? 0x40 : 0x00);
        ym_key(&ym, 2, 1 << (t.op - 1));
        std::vector<double> x = ym_channel_samples(&ym, 2, 8192);
        double want = special && t.op < 4 ? expected_cycles(t.fnum, t.block, 1) : expected_cycles(617, 4, 1);
        EXPECT_NEAR(dft_peak(x, want / 1.5, want * 1.5), want, want * 0.002)
            << "operator " << t.op << " special " << special;
    }
}

INSTANTIATE_TEST_SUITE_P(Ym2612, Channel3,
                         ::testing::Values(special_case_t{1, 0xA9, 1000, 5}, special_case_t{2, 0xAA, 1300, 3},
                                           special_case_t{3, 0xA8, 800, 5}, special_case_t{4, 0xA8, 800, 5}));

// The DAC: an unsigned 8-bit sample becomes channel 6's 9-bit output
// (sample - 128) * 2, and the ladder moves non-zero values 4 further from 0.
TEST(Ym2612Dac, SamplePassesThroughChannelSix) {
    const int samples[] = {0, 37, 127, 128, 129, 200, 255};
    for (int s : samples) {
        ym2612_t ym;
        ym2612_reset(&ym);
        ym_reg(&ym, 0, 0x2B, 0x80);
        ym_reg(&ym, 0, 0x2A, s);
        ym_reg(&ym, 1, 0xB6, 0x80);   // channel 6 left only
        int16_t l, r;
        ym2612_sample(&ym, &l, &r);
        int d = (s - 128) * 2;
        int want = d > 0 ? d + 4 : d < 0 ? d - 4 : 0;
        EXPECT_EQ(l, want) << "sample " << s;
        EXPECT_EQ(r, 0) << "sample " << s;
    }
}

TEST(Ym2612Dac, OffLetsChannelSixPlayFm) {
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_set_voice(&ym, 5, ym_voice_t{});
    ym_key(&ym, 5, 1);
    ym_reg(&ym, 0, 0x2A, 255);
    std::vector<double> x = ym_channel_samples(&ym, 5, 2000);
    double want = expected_cycles(617, 4, 1);
    EXPECT_GT(dft_magnitude(x, dft_peak(x, want / 1.5, want * 1.5)), 200);
}

TEST(Ym2612Output, EnablesChooseTheSides) {
    const int pans[] = {0x00, 0x40, 0x80, 0xC0};
    for (int pan : pans) {
        ym2612_t ym;
        ym2612_reset(&ym);
        ym_set_voice(&ym, 1, ym_voice_t{});
        ym_reg(&ym, 0, 0xB5, pan);
        ym_key(&ym, 1, 1);
        int left = 0, right = 0;
        for (int i = 0; i < 500; i++) {
            int16_t l, r;
            ym2612_sample(&ym, &l, &r);
            left += std::abs(l);
            right += std::abs(r);
            ASSERT_TRUE(l == 0 || l == r || !(pan & 0x40)) << "pan " << pan;
        }
        EXPECT_EQ(left > 0, (pan & 0x80) != 0) << "pan " << pan;
        EXPECT_EQ(right > 0, (pan & 0x40) != 0) << "pan " << pan;
    }
}

}  // namespace
