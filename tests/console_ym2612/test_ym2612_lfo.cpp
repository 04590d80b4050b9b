// The YM2612's LFO: its cycle for each rate against the documented
// frequencies (given for the chip's 8 MHz rating: 55556 samples a second),
// the amplitude modulation's depth for each AM sensitivity (0, 1.4, 5.9 and
// 11.8 dB) and the frequency modulation's swing for PM sensitivity 7
// (80 cents each way).
#include <gtest/gtest.h>

#include <cmath>

#include "console_ym2612/ym_test.h"

namespace {

constexpr double RATED_SAMPLE_RATE = 8e6 / 144;
constexpr double LFO_HZ[8] = {3.98, 5.56, 6.02, 6.37, 6.88, 9.63, 48.1, 72.2};

class LfoRate : public ::testing::TestWithParam<int> {};

TEST_P(LfoRate, CycleMatchesTheDocumentedFrequency) {
    const int rate = GetParam();
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_reg(&ym, 0, 0x22, 0x08 | rate);
    int16_t l, r;
    int wraps = 0, first = -1, n = 0;
    while (wraps < 3) {
        int before = ym.lfo_counter;
        ym2612_sample(&ym, &l, &r);
        n++;
        if (ym.lfo_counter < before) {
            if (first < 0) first = n;
            wraps++;
        }
    }
    double cycle = (n - first) / 2.0;
    EXPECT_NEAR(RATED_SAMPLE_RATE / cycle, LFO_HZ[rate], LFO_HZ[rate] * 0.01) << "rate " << rate;
}

INSTANTIATE_TEST_SUITE_P(Ym2612, LfoRate, ::testing::Range(0, 8));

// Operator 1 at about 2 kHz with AM on: the loudest and the quietest peak
// over one slow LFO cycle differ by the sensitivity's depth.
TEST(Ym2612Lfo, AmDepthBySensitivity) {
    const double depth_db[4] = {0, 1.4, 5.9, 11.8};
    for (int ams = 0; ams < 4; ams++) {
        ym2612_t ym;
        ym2612_reset(&ym);
        ym_voice_t v;
        v.fnum = 1260;
        v.block = 6;
        ym_set_voice(&ym, 0, v);
        ym_reg(&ym, 0, 0x60, 0x80);           // operator 1 of channel 1: AM on
        ym_reg(&ym, 0, 0xB4, 0xC0 | ams << 4);
        ym_reg(&ym, 0, 0x22, 0x08);           // LFO on, slowest: 109 samples a step
        ym_key(&ym, 0, 1);
        std::vector<double> x = ym_channel_samples(&ym, 0, 128 * 109 + 200);
        double loudest = 0, quietest = 1e9;
        for (size_t w = 0; w + 109 <= x.size(); w += 109) {
            double peak = 0;
            for (size_t i = w; i < w + 109; i++) peak = std::fmax(peak, std::fabs(x[i]));
            loudest = std::fmax(loudest, peak);
            quietest = std::fmin(quietest, peak);
        }
        EXPECT_NEAR(20 * std::log10(loudest / quietest), depth_db[ams], 0.35) << "AMS " << ams;
    }
}

// PM sensitivity 7 moves the frequency up to 80 cents: the F-number swings
// by the same amount up and down, (2^(80/1200) - 1) of itself.
TEST(Ym2612Lfo, PmSwingsEightyCentsAtSensitivitySeven) {
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_voice_t v;
    v.fnum = 1800;
    ym_set_voice(&ym, 0, v);
    ym_reg(&ym, 0, 0xB4, 0xC7);
    ym_reg(&ym, 0, 0x22, 0x0F);
    ym_key(&ym, 0, 1);
    int16_t l, r;
    uint32_t low = ~0u, high = 0;
    for (int i = 0; i < 2000; i++) {
        ym2612_sample(&ym, &l, &r);
        low = std::min(low, ym.channel[0].op[0].increment);
        high = std::max(high, ym.channel[0].op[0].increment);
    }
    uint32_t centre = (1800u << 4) >> 1;
    double swing = std::exp2(80 / 1200.0) - 1;
    EXPECT_NEAR((double)high / centre - 1, swing, swing * 0.03);
    EXPECT_NEAR(1 - (double)low / centre, swing, swing * 0.03);
}

}  // namespace
