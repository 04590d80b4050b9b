// The mixer against its rules: the frames of one second of machine time make
// 48000 output samples (within one); a silent machine gives zeros; a
// constant level passes with its gain; a tone keeps its pitch; all six FM
// channels and the PSG at full volume do not reach the 16-bit limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "console/mixer/mixer.h"
#include "console_ym2612/sound_measure.h"
#include "console_ym2612/ym_test.h"

namespace {

constexpr int32_t NTSC_68K = 7670453;   // 53.693175 MHz / 7
constexpr int32_t PAL_68K = 7600489;    // 53.203424 MHz / 7

struct machine_t {
    ym2612_t ym;
    psg_t psg;
    mixer_t mixer;
    int64_t z80_rest = 0;
    int16_t out[2 * MIXER_OUT_LIMIT];
};

void machine_start(machine_t *m, int32_t clock) {
    ym2612_reset(&m->ym);
    psg_reset(&m->psg);
    mixer_init(&m->mixer, clock);
}

// One frame of the given 68000 cycles; the Z80 runs 7/15 as many.
int machine_frame(machine_t *m, int32_t cycles) {
    mixer_run_ym(&m->mixer, &m->ym, cycles);
    int64_t z80 = (int64_t)cycles * 7 + m->z80_rest;
    mixer_run_psg(&m->mixer, &m->psg, (int32_t)(z80 / 15));
    m->z80_rest = z80 % 15;
    return mixer_frame(&m->mixer, cycles, m->out, MIXER_OUT_LIMIT);
}

// Cycles of frame k when a second of clock cycles is cut into n frames.
int32_t frame_cycles(int32_t clock, int n, int k) {
    return (int32_t)((int64_t)clock * (k + 1) / n - (int64_t)clock * k / n);
}

struct rate_case_t {
    int32_t clock;
    int frames;
};

class SamplesASecond : public ::testing::TestWithParam<rate_case_t> {};

TEST_P(SamplesASecond, Are48000) {
    const rate_case_t t = GetParam();
    static machine_t m;
    machine_start(&m, t.clock);
    int total = 0;
    for (int k = 0; k < t.frames; k++) {
        int n = machine_frame(&m, frame_cycles(t.clock, t.frames, k));
        EXPECT_NEAR(n, MIXER_RATE / t.frames, 1) << "frame " << k;
        total += n;
    }
    EXPECT_NEAR(total, MIXER_RATE, 1);
}

INSTANTIATE_TEST_SUITE_P(Mixer, SamplesASecond,
                         ::testing::Values(rate_case_t{NTSC_68K, 60}, rate_case_t{PAL_68K, 50},
                                           rate_case_t{NTSC_68K, 59}, rate_case_t{PAL_68K, 61}));

TEST(Mixer, UnevenFramesStillMakeASecond) {
    static machine_t m;
    machine_start(&m, NTSC_68K);
    std::mt19937 rng(48);
    std::uniform_int_distribution<int32_t> len(60000, 200000);
    int64_t cycles = 0;
    int total = 0;
    for (int seconds = 1; seconds <= 3; seconds++) {
        while (cycles < (int64_t)NTSC_68K * seconds) {
            int32_t c = (int32_t)std::min<int64_t>(len(rng), (int64_t)NTSC_68K * seconds - cycles);
            cycles += c;
            total += machine_frame(&m, c);
        }
        EXPECT_NEAR(total, MIXER_RATE * seconds, 1) << seconds << " s";
    }
}

TEST(Mixer, SilentMachineGivesZeros) {
    static machine_t m;
    machine_start(&m, NTSC_68K);
    for (int k = 0; k < 30; k++) {
        int n = machine_frame(&m, frame_cycles(NTSC_68K, 60, k));
        for (int i = 0; i < 2 * n; i++) ASSERT_EQ(m.out[i], 0) << "frame " << k;
    }
}

// A steady DAC value on channel 6, left only: every output is the DAC's
// level (with its ladder step) times the FM gain; a steady PWM pair passes
// at a quarter.
TEST(Mixer, SteadyLevelsPassWithTheirGains) {
    static machine_t m;
    machine_start(&m, NTSC_68K);
    ym_reg(&m.ym, 0, 0x2B, 0x80);
    ym_reg(&m.ym, 0, 0x2A, 0xC0);    // (0xC0 - 128) * 2 = 128, 132 after the ladder
    ym_reg(&m.ym, 1, 0xB6, 0x80);
    int16_t pwm[2 * 700];
    for (int i = 0; i < 700; i++) pwm[2 * i] = 400, pwm[2 * i + 1] = -2000;
    for (int k = 0; k < 5; k++) {
        mixer_add_pwm(&m.mixer, pwm, 700);
        int n = machine_frame(&m, frame_cycles(NTSC_68K, 60, k));
        for (int i = 0; i < n; i++) {
            ASSERT_EQ(m.out[2 * i], 132 * MIXER_YM_GAIN + 100) << "frame " << k << " sample " << i;
            ASSERT_EQ(m.out[2 * i + 1], -500) << "frame " << k << " sample " << i;
        }
    }
}

// A source that makes nothing in a frame holds its last sample, on each
// side, so stopping a chip's clock does not click.
TEST(Mixer, SourcesWithoutSamplesHoldTheirLast) {
    static machine_t m;
    machine_start(&m, NTSC_68K);
    ym_reg(&m.ym, 0, 0x2B, 0x80);
    ym_reg(&m.ym, 0, 0x2A, 0x30);    // (0x30 - 128) * 2 = -160, -164 after the ladder
    ym_reg(&m.ym, 1, 0xB6, 0x40);    // right only
    int16_t pwm[2 * 700];
    for (int i = 0; i < 700; i++) pwm[2 * i] = 1200, pwm[2 * i + 1] = -800;
    mixer_add_pwm(&m.mixer, pwm, 700);
    machine_frame(&m, frame_cycles(NTSC_68K, 60, 0));
    for (int k = 1; k < 3; k++) {
        int n = mixer_frame(&m.mixer, frame_cycles(NTSC_68K, 60, k), m.out, MIXER_OUT_LIMIT);
        ASSERT_GT(n, 790);
        for (int i = 0; i < n; i++) {
            ASSERT_EQ(m.out[2 * i], 300) << "frame " << k;
            ASSERT_EQ(m.out[2 * i + 1], -164 * MIXER_YM_GAIN - 200) << "frame " << k;
        }
    }
}

// Held levels only (no source made a sample): each output is YM * 10 + PSG
// + PWM / 4 (PWM shifted right, so rounded down), clipped to 16 bits.
TEST(Mixer, HeldLevelsSumWithTheirGainsAndClipAtTheLimits) {
    static machine_t m;
    const struct {
        int16_t ym_l, ym_r, psg, pwm_l, pwm_r, want_l, want_r;
    } cases[] = {
        {3276, -3276, 7, 0, 0, 32767, -32753},         // the top exactly
        {3276, -3276, 8, 0, 0, 32767, -32752},         // one over the top
        {3276, -3276, -8, 0, 0, 32752, -32768},        // the bottom exactly
        {3276, -3276, -9, 0, 0, 32751, -32768},        // one under the bottom
        {5000, -5000, 0, 32767, -32768, 32767, -32768},
        {-40, 25, 100, -3, 5, -301, 351},              // -3 / 4 rounds down to -1
    };
    for (const auto &c : cases) {
        machine_start(&m, NTSC_68K);
        m.mixer.ym_last[0] = c.ym_l;
        m.mixer.ym_last[1] = c.ym_r;
        m.mixer.psg_last = c.psg;
        m.mixer.pwm_last[0] = c.pwm_l;
        m.mixer.pwm_last[1] = c.pwm_r;
        const int n = mixer_frame(&m.mixer, 127841, m.out, MIXER_OUT_LIMIT);
        ASSERT_EQ(n, 800);   // 127841 * 48000 / 7670453 = 800.0007
        for (int i = 0; i < n; i++) {
            ASSERT_EQ(m.out[2 * i], c.want_l) << c.want_l << " sample " << i;
            ASSERT_EQ(m.out[2 * i + 1], c.want_r) << c.want_r << " sample " << i;
        }
    }
}

// One source at a time with made-up samples (distinct on each side, values
// past the count that must not be heard): each output is the mean of the
// input over the output's share of the frame, worked out by brute force on
// a scale where an input lasts n_out steps and an output n_in; the next,
// empty frame holds the last sample.
enum { YM, PSG, PWM };

struct stretch_case_t {
    const char *name;
    int source;
    int count;
};

class MixerStretch : public ::testing::TestWithParam<stretch_case_t> {};

double mean_over_share(const std::vector<int> &x, int n_out, int j) {
    const int64_t n_in = (int64_t)x.size();
    double sum = 0;
    for (int64_t t = j * n_in; t < (j + 1) * n_in; t++) sum += x[t / n_out];
    return sum / (double)n_in;
}

TEST_P(MixerStretch, OutputsAreTheMeanOfTheirShareThenTheLastIsHeld) {
    const stretch_case_t c = GetParam();
    static machine_t m;
    machine_start(&m, NTSC_68K);
    std::mt19937 rng(c.count);
    const int range = c.source == YM ? 3000 : c.source == PSG ? 8000 : 32767;
    std::uniform_int_distribution<int> value(-range, range);
    std::vector<int> left(c.count), right(c.count);
    for (int i = 0; i < c.count; i++) left[i] = value(rng), right[i] = value(rng);
    const int16_t past = 29000;   // beyond the count
    if (c.source == YM) {
        for (int i = 0; i < c.count; i++) m.mixer.ym[2 * i] = (int16_t)left[i], m.mixer.ym[2 * i + 1] = (int16_t)right[i];
        m.mixer.ym[2 * c.count] = m.mixer.ym[2 * c.count + 1] = past;
        m.mixer.ym_count = c.count;
    } else if (c.source == PSG) {
        right = left;   // one voice on both sides
        for (int i = 0; i < c.count; i++) m.mixer.psg[i] = (int16_t)left[i];
        m.mixer.psg[c.count] = m.mixer.psg[c.count + 1] = past;
        m.mixer.psg_count = c.count;
    } else {
        std::vector<int16_t> pairs(2 * c.count);
        for (int i = 0; i < c.count; i++) pairs[2 * i] = (int16_t)left[i], pairs[2 * i + 1] = (int16_t)right[i];
        ASSERT_EQ(mixer_add_pwm(&m.mixer, pairs.data(), c.count), c.count);
        m.mixer.pwm[2 * c.count] = m.mixer.pwm[2 * c.count + 1] = past;
    }
    const double scale = c.source == YM ? 10.0 : c.source == PSG ? 1.0 : 0.25;
    const int n = mixer_frame(&m.mixer, 127841, m.out, MIXER_OUT_LIMIT);
    ASSERT_EQ(n, 800);
    // Rounding: the PWM's shift and the mean's division each lose under one.
    const double tolerance = c.source == PWM ? 1.5 : 1.0;
    for (int j = 0; j < n; j++) {
        ASSERT_NEAR(m.out[2 * j], scale * mean_over_share(left, n, j), tolerance) << "left " << j;
        ASSERT_NEAR(m.out[2 * j + 1], scale * mean_over_share(right, n, j), tolerance) << "right " << j;
    }
    const int n_held = mixer_frame(&m.mixer, 127841, m.out, MIXER_OUT_LIMIT);
    ASSERT_GT(n_held, 0);
    for (int j = 0; j < n_held; j++) {
        ASSERT_NEAR(m.out[2 * j], scale * left.back(), tolerance) << "held left " << j;
        ASSERT_NEAR(m.out[2 * j + 1], scale * right.back(), tolerance) << "held right " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, MixerStretch,
                         ::testing::Values(stretch_case_t{"OneYmSample", YM, 1}, stretch_case_t{"FiveYmSamples", YM, 5},
                                           stretch_case_t{"AFramesYmSamples", YM, 888},
                                           stretch_case_t{"ThreePsgSamples", PSG, 3},
                                           stretch_case_t{"AFramesPsgSamples", PSG, 3729},
                                           stretch_case_t{"SevenPwmPairs", PWM, 7},
                                           stretch_case_t{"ManyPwmPairs", PWM, 1500}),
                         [](const ::testing::TestParamInfo<stretch_case_t> &info) { return std::string(info.param.name); });

// The machine runs its chips in slices within a frame: each slice's samples
// follow the last, so the frame sounds as if each chip ran at once.
TEST(Mixer, SlicedRunsSoundLikeOneRun) {
    static machine_t whole, sliced;
    static int16_t pwm[2 * 600];
    for (int i = 0; i < 600; i++) pwm[2 * i] = (int16_t)(50 * i - 15000), pwm[2 * i + 1] = (int16_t)(9000 - 31 * i);
    for (machine_t *m : {&whole, &sliced}) {
        machine_start(m, NTSC_68K);
        ym_set_voice(&m->ym, 0, ym_voice_t{});
        ym_key(&m->ym, 0, 15);
        const uint8_t psg_bytes[] = {0x8E, 0x0F, 0x90};
        for (uint8_t b : psg_bytes) psg_write(&m->psg, b);
    }
    const int32_t frame = 127841, z80 = frame * 7 / 15;
    int ym_made = mixer_run_ym(&whole.mixer, &whole.ym, frame);
    int psg_made = mixer_run_psg(&whole.mixer, &whole.psg, z80);
    ASSERT_EQ(mixer_add_pwm(&whole.mixer, pwm, 600), 600);
    const int32_t ym_slices[] = {144 * 300, 144 * 300, frame - 2 * 144 * 300};
    const int32_t psg_slices[] = {16 * 1000, 16 * 2000, z80 - 16 * 3000};
    const int pwm_slices[] = {1, 250, 349};
    for (int k = 0; k < 3; k++) {
        ym_made -= mixer_run_ym(&sliced.mixer, &sliced.ym, ym_slices[k]);
        psg_made -= mixer_run_psg(&sliced.mixer, &sliced.psg, psg_slices[k]);
        const int before = pwm_slices[0] * (k > 0) + pwm_slices[1] * (k > 1);
        ASSERT_EQ(mixer_add_pwm(&sliced.mixer, pwm + 2 * before, pwm_slices[k]), pwm_slices[k]);
    }
    EXPECT_EQ(ym_made, 0);
    EXPECT_EQ(psg_made, 0);
    const int n = mixer_frame(&whole.mixer, frame, whole.out, MIXER_OUT_LIMIT);
    ASSERT_EQ(n, mixer_frame(&sliced.mixer, frame, sliced.out, MIXER_OUT_LIMIT));
    int differ = 0, loud = 0;
    for (int i = 0; i < 2 * n; i++) differ += whole.out[i] != sliced.out[i], loud += std::abs(whole.out[i]) > 1000;
    EXPECT_EQ(differ, 0);
    EXPECT_GT(loud, n / 2);   // the comparison is of sound, not of silence
}

// The carried output time: a frame makes (carry + cycles * 48000) / clock
// samples and carries the rest; frames of no or negative length make
// nothing and carry nothing.
TEST(Mixer, TheCarryDecidesTheCountAndKeepsTheRest) {
    const struct {
        int64_t carry;
        int32_t cycles;
        int want_n;
        int64_t want_carry;
    } cases[] = {
        {0, 127841, 800, 5600},                 // 6136368000 - 800 * 7670453
        {7670353, 1, 1, 47900},                 // 100 short of a whole sample, one cycle adds 48000
        {5000, 1, 0, 53000},
        {5000, 0, 0, 5000},
        {5000, -5, 0, 5000},
        {0, 400000, MIXER_OUT_LIMIT, 856141},   // 2503 samples made, the output's limit kept
    };
    // Each on its own in the heap, so that the sanitizers see a write past either.
    std::unique_ptr<mixer_t> mixer(new mixer_t);
    std::unique_ptr<int16_t[]> out(new int16_t[2 * MIXER_OUT_LIMIT]);
    const int16_t pwm[2 * 3] = {800, -800, 800, -800, 800, -800};
    for (const auto &c : cases) {
        mixer_init(mixer.get(), NTSC_68K);
        mixer->time_rest = c.carry;
        mixer->ym_last[0] = 40;
        mixer_add_pwm(mixer.get(), pwm, 3);   // a stretched source as well as a held one
        EXPECT_EQ(mixer_frame_length(mixer.get(), c.cycles), c.want_n == MIXER_OUT_LIMIT ? 2503 : c.want_n) << c.cycles;
        EXPECT_EQ(mixer_frame(mixer.get(), c.cycles, out.get(), MIXER_OUT_LIMIT), c.want_n) << c.cycles;
        EXPECT_EQ(mixer->time_rest, c.want_carry) << c.cycles;
        for (int i = 0; i < c.want_n; i++) {
            ASSERT_EQ(out[2 * i], 400 + 200) << c.cycles << " sample " << i;
            ASSERT_EQ(out[2 * i + 1], -200) << c.cycles << " sample " << i;
        }
    }
}

TEST(Mixer, EmptyFramesAndNoClockGiveNothing) {
    static machine_t m;
    machine_start(&m, NTSC_68K);
    EXPECT_EQ(mixer_frame(&m.mixer, 0, m.out, MIXER_OUT_LIMIT), 0);
    EXPECT_EQ(mixer_frame(&m.mixer, -5, m.out, MIXER_OUT_LIMIT), 0);
    mixer_init(&m.mixer, 0);
    EXPECT_EQ(mixer_frame(&m.mixer, 127841, m.out, MIXER_OUT_LIMIT), 0);
}

std::vector<double> left_channel(machine_t *m, int frames) {
    std::vector<double> x;
    for (int k = 0; k < frames; k++) {
        int n = machine_frame(m, frame_cycles(NTSC_68K, 60, k));
        for (int i = 0; i < n; i++) x.push_back(m->out[2 * i]);
    }
    return x;
}

TEST(Mixer, TonesKeepTheirPitchAt48000) {
    static machine_t m;
    machine_start(&m, NTSC_68K);
    psg_write(&m.psg, 0x8E);   // tone 1 at period 254: 3579545 / 8128 Hz
    psg_write(&m.psg, 0x0F);
    psg_write(&m.psg, 0x90);
    ym_set_voice(&m.ym, 0, ym_voice_t{});   // 617 * 16 * (7670453 / 144) / 2^21 Hz
    ym_key(&m.ym, 0, 1);
    std::vector<double> x = left_channel(&m, 12);
    double psg_hz = 3579545.0 / 8128, ym_hz = 617 * 16 * (NTSC_68K / 144.0) / 2097152;
    EXPECT_NEAR(dft_peak(x, 400.0 / MIXER_RATE, 480.0 / MIXER_RATE) * MIXER_RATE, psg_hz, psg_hz * 0.002);
    EXPECT_NEAR(dft_peak(x, 220.0 / MIXER_RATE, 280.0 / MIXER_RATE) * MIXER_RATE, ym_hz, ym_hz * 0.002);
}

TEST(Mixer, FullChordDoesNotClip) {
    static machine_t m;
    machine_start(&m, NTSC_68K);
    for (int c = 0; c < YM_CHANNELS; c++) {
        ym_voice_t v;
        v.fnum = 500 + 37 * c;
        for (int i = 0; i < 4; i++) v.total_level[i] = 0, v.multiple[i] = 1;
        ym_set_voice(&m.ym, c, v);   // algorithm 7: four carriers, the loudest a channel gets
        ym_key(&m.ym, c, 15);
    }
    const uint8_t psg_bytes[] = {0x80, 0x08, 0x90, 0xA3, 0x0B, 0xB0, 0xC7, 0x0E, 0xD0, 0xE4, 0xF0};
    for (uint8_t b : psg_bytes) psg_write(&m.psg, b);
    int16_t pwm[2 * 700];
    for (int i = 0; i < 2 * 700; i++) pwm[i] = (i / 20) % 2 ? 32767 : -32768;
    int peak = 0;
    for (int k = 0; k < 20; k++) {
        mixer_add_pwm(&m.mixer, pwm, 700);
        int n = machine_frame(&m, frame_cycles(NTSC_68K, 60, k));
        for (int i = 0; i < 2 * n; i++) peak = std::max(peak, std::abs((int)m.out[i]));
    }
    EXPECT_GT(peak, 20000);
    EXPECT_LT(peak, 32767);
}

TEST(Mixer, OutputStopsAtTheCallersCapacity) {
    static machine_t m;
    machine_start(&m, NTSC_68K);
    mixer_run_ym(&m.mixer, &m.ym, 127841);
    int16_t small[2 * 100 + 2];
    small[200] = small[201] = 0x5A5A;
    EXPECT_EQ(mixer_frame(&m.mixer, 127841, small, 100), 100);
    EXPECT_EQ(small[200], 0x5A5A);
    EXPECT_EQ(m.mixer.ym_count, 0);
    small[0] = small[1] = 0x5A5A;
    for (int capacity : {0, -3}) {
        EXPECT_EQ(mixer_frame(&m.mixer, 127841, small, capacity), 0) << capacity;
        EXPECT_EQ(small[0], 0x5A5A) << capacity;
    }
}

TEST(Mixer, FullSourceBuffersKeepWhatFits) {
    static machine_t m;
    machine_start(&m, NTSC_68K);
    EXPECT_EQ(mixer_run_ym(&m.mixer, &m.ym, 144 * (MIXER_YM_LIMIT + 50)), MIXER_YM_LIMIT);
    EXPECT_EQ(mixer_run_ym(&m.mixer, &m.ym, 144 * 10), 0);
    EXPECT_EQ(mixer_run_psg(&m.mixer, &m.psg, 16 * (MIXER_PSG_LIMIT + 50)), MIXER_PSG_LIMIT);
    EXPECT_EQ(mixer_run_psg(&m.mixer, &m.psg, 16 * 10), 0);
    static int16_t pwm[2 * MIXER_PWM_LIMIT];
    const struct { int count, kept; } adds[] = {
        {1, 1}, {MIXER_PWM_LIMIT - 3, MIXER_PWM_LIMIT - 3}, {5, 2}, {0, 0}, {1, 0}, {-4, 0},
    };
    int total = 0;
    for (const auto &a : adds) {
        EXPECT_EQ(mixer_add_pwm(&m.mixer, pwm, a.count), a.kept) << total << " + " << a.count;
        total += a.kept;
    }
    machine_start(&m, NTSC_68K);
    EXPECT_EQ(mixer_add_pwm(&m.mixer, pwm, MIXER_PWM_LIMIT - 1), MIXER_PWM_LIMIT - 1);
    EXPECT_EQ(mixer_add_pwm(&m.mixer, pwm, 7), 1);   // the last pair's room
}

}  // namespace
