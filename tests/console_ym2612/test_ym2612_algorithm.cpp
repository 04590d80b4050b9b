// The YM2612's eight algorithms, connection by connection: for every
// carrier c and every other operator m of every algorithm, keying m beside
// c either changes c's sound as phase modulation by m would (a sine of
// amplitude A at the modulator adds A/2 sine steps of 1024 a turn to c's
// phase), when the algorithm connects m to c, or leaves the channel at c's
// output plus m's own (m a carrier too) or c's alone (m a modulator of
// something silent), sample for sample.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console_ym2612/sound_measure.h"
#include "console_ym2612/ym_test.h"

namespace {

const double PI = std::acos(-1.0);
constexpr int PERIOD = 256;            // the carrier's samples a turn
constexpr int MODULATOR_MULTIPLE = 3;  // sidebands at 2 and 4 turns a period
constexpr int CARRIER_TL = 8;          // 6 dB down: two carriers never clip
constexpr int MODULATOR_TL = 40;       // 30 dB down: 256 at its output

// Which operators each algorithm outputs, and which operator feeds which
// (bit m - 1 of FEEDS[a][c - 1] set when m modulates c directly).
const int CARRIERS[8] = {0b1000, 0b1000, 0b1000, 0b1000, 0b1010, 0b1110, 0b1110, 0b1111};
const int FEEDS[8][4] = {
    {0, 0b0001, 0b0010, 0b0100}, {0, 0, 0b0011, 0b0100}, {0, 0, 0b0010, 0b0101},
    {0, 0b0001, 0, 0b0110},      {0, 0b0001, 0, 0b0100}, {0, 0b0001, 0b0001, 0b0001},
    {0, 0b0001, 0, 0},           {0, 0, 0, 0},
};

struct connection_t {
    int algorithm, modulator, carrier;
};

std::vector<double> play(const connection_t &t, int keys, int n) {
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_voice_t v;
    v.algorithm = t.algorithm;
    v.fnum = 1024;   // block 3: 4096 a sample, 256 samples a turn
    v.block = 3;
    for (int i = 0; i < 4; i++) {
        v.multiple[i] = i + 1 == t.modulator ? MODULATOR_MULTIPLE : 1;
        v.total_level[i] = i + 1 == t.carrier ? CARRIER_TL : MODULATOR_TL;
    }
    bool both_carriers = CARRIERS[t.algorithm] & (1 << (t.modulator - 1));
    if (both_carriers) v.total_level[t.modulator - 1] = CARRIER_TL;
    ym_set_voice(&ym, 0, v);
    ym_key(&ym, 0, keys);
    return ym_channel_samples(&ym, 0, n);
}

// The carrier modulated by a sine of the modulator's amplitude, in the
// chip's units: 8192 * 2^(-TL / 8) at the modulator, half of it in steps of
// 1/1024 turn.
std::vector<double> model(int n) {
    double amplitude = 8192 * std::exp2(-MODULATOR_TL / 8.0);
    std::vector<double> y(n);
    for (int i = 0; i < n; i++) {
        double m = amplitude * std::sin(2 * PI * MODULATOR_MULTIPLE * i / PERIOD);
        y[i] = std::sin(2 * PI * i / PERIOD + 2 * PI * (m / 2) / 1024);
    }
    return y;
}

double ratio(const std::vector<double> &x, int k) {
    return dft_magnitude(x, (double)k / PERIOD) / dft_magnitude(x, 1.0 / PERIOD);
}

class Algorithm : public ::testing::TestWithParam<connection_t> {};

TEST_P(Algorithm, ConnectsItsOperatorsAsDrawn) {
    const connection_t t = GetParam();
    const int n = 16 * PERIOD;
    int c = 1 << (t.carrier - 1), m = 1 << (t.modulator - 1);
    std::vector<double> both = play(t, c | m, n), alone = play(t, c, n), other = play(t, m, n);
    if (FEEDS[t.algorithm][t.carrier - 1] & m) {
        std::vector<double> want = model(n);
        for (int k : {2, 4})
            EXPECT_NEAR(ratio(both, k), ratio(want, k), 0.02) << "sideband " << k;
        return;
    }
    for (int i = 0; i < n; i++) ASSERT_EQ(both[i], alone[i] + other[i]) << "sample " << i;
}

std::vector<connection_t> all_connections() {
    std::vector<connection_t> list;
    for (int a = 0; a < 8; a++)
        for (int c = 1; c <= 4; c++)
            for (int m = 1; m <= 4; m++)
                if ((CARRIERS[a] & (1 << (c - 1))) && m != c) list.push_back({a, m, c});
    return list;
}

INSTANTIATE_TEST_SUITE_P(Ym2612, Algorithm, ::testing::ValuesIn(all_connections()),
                         [](const ::testing::TestParamInfo<connection_t> &info) {
                             const connection_t &t = info.param;
                             return "alg" + std::to_string(t.algorithm) + "_op" + std::to_string(t.modulator) +
                                    "_to_op" + std::to_string(t.carrier);
                         });

// A modulator alone is silent: only carriers reach the output.
TEST(Ym2612Algorithms, OnlyCarriersSound) {
    for (int a = 0; a < 8; a++)
        for (int op = 1; op <= 4; op++) {
            connection_t t{a, op == 1 ? 2 : 1, op};
            std::vector<double> x = play(t, 1 << (op - 1), 1000);
            double peak = 0;
            for (double v : x) peak = std::fmax(peak, std::fabs(v));
            bool carrier = CARRIERS[a] & (1 << (op - 1));
            EXPECT_EQ(peak > 100, carrier) << "algorithm " << a << " operator " << op;
            if (!carrier) {
                EXPECT_EQ(peak, 0) << "algorithm " << a << " operator " << op;
            }
        }
}

}  // namespace
