// The YM2612's timers, busy flag and CSM: timer A overflows (1024 - NA)
// samples after it starts, timer B (256 - NB) * 16 samples (a sample is 144
// input clocks); a flag is set only when its enable bit is on and stays until
// cleared through register 27; a data write makes the chip busy for 32 of its
// internal cycles (6 input clocks each).
#include <gtest/gtest.h>

#include "console_ym2612/ym_test.h"

namespace {

constexpr int SAMPLE = 144;

// Input clocks from the start until the status shows flag, clocked in
// steps of one sample; -1 past limit samples.
int clocks_until_flag(ym2612_t *ym, uint8_t flag, int limit) {
    int16_t buffer[2];
    for (int n = 1; n <= limit; n++) {
        ym2612_run(ym, SAMPLE, buffer, 1);
        if (ym2612_read_status(ym) & flag) return n * SAMPLE;
    }
    return -1;
}

class TimerA : public ::testing::TestWithParam<int> {};

TEST_P(TimerA, OverflowsAfter1024MinusPeriodSamples) {
    const int na = GetParam();
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_reg(&ym, 0, 0x24, na >> 2);
    ym_reg(&ym, 0, 0x25, na & 3);
    ym_reg(&ym, 0, 0x27, 0x05);   // run A, flag A on
    EXPECT_EQ(clocks_until_flag(&ym, 1, 5000), (1024 - na) * SAMPLE);
    EXPECT_EQ(ym2612_read_status(&ym) & 2, 0);
    // It reloads and runs on: the flag, once cleared, comes back a period later.
    ym_reg(&ym, 0, 0x27, 0x15);
    EXPECT_EQ(ym2612_read_status(&ym) & 1, 0);
    EXPECT_EQ(clocks_until_flag(&ym, 1, 5000), (1024 - na) * SAMPLE);
}

INSTANTIATE_TEST_SUITE_P(Ym2612, TimerA, ::testing::Values(0, 1, 300, 777, 1000, 1023));

class TimerB : public ::testing::TestWithParam<int> {};

TEST_P(TimerB, OverflowsAfter256MinusPeriodTimesSixteenSamples) {
    const int nb = GetParam();
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_reg(&ym, 0, 0x26, nb);
    ym_reg(&ym, 0, 0x27, 0x0A);   // run B, flag B on
    EXPECT_EQ(clocks_until_flag(&ym, 2, 70000), (256 - nb) * 16 * SAMPLE);
    EXPECT_EQ(ym2612_read_status(&ym) & 1, 0);
    ym_reg(&ym, 0, 0x27, 0x2A);
    EXPECT_EQ(ym2612_read_status(&ym) & 2, 0);
    EXPECT_EQ(clocks_until_flag(&ym, 2, 70000), (256 - nb) * 16 * SAMPLE);
}

INSTANTIATE_TEST_SUITE_P(Ym2612, TimerB, ::testing::Values(0, 100, 200, 255));

TEST(Ym2612Timers, FlagNeedsItsEnableBit) {
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_reg(&ym, 0, 0x24, 250);
    ym_reg(&ym, 0, 0x26, 250);
    ym_reg(&ym, 0, 0x27, 0x03);   // both run, no flags
    EXPECT_EQ(clocks_until_flag(&ym, 3, 3000), -1);
    ym_reg(&ym, 0, 0x27, 0x07);   // flag A on: A's next overflow shows
    EXPECT_GT(clocks_until_flag(&ym, 1, 3000), 0);
    EXPECT_EQ(ym2612_read_status(&ym) & 2, 0);
}

TEST(Ym2612Timers, ClearingOneFlagKeepsTheOther) {
    ym2612_t ym;
    ym2612_reset(&ym);
    ym_reg(&ym, 0, 0x24, 255);
    ym_reg(&ym, 0, 0x26, 255);
    ym_reg(&ym, 0, 0x27, 0x0F);
    int16_t buffer[2 * 40];
    ym2612_run(&ym, 20 * SAMPLE, buffer, 40);
    EXPECT_EQ(ym2612_read_status(&ym) & 3, 3);
    ym_reg(&ym, 0, 0x27, 0x1F);   // clear A
    EXPECT_EQ(ym2612_read_status(&ym) & 3, 2);
    ym_reg(&ym, 0, 0x27, 0x2C);   // clear B, stop both
    EXPECT_EQ(ym2612_read_status(&ym) & 3, 0);
    ym2612_run(&ym, 40 * SAMPLE, buffer, 40);
    EXPECT_EQ(ym2612_read_status(&ym) & 3, 0);
}

// A sample every 144 input clocks; the clocks left over carry to the next run.
TEST(Ym2612Clock, MakesASampleEvery144Clocks) {
    ym2612_t ym;
    ym2612_reset(&ym);
    int16_t buffer[2 * 32];
    buffer[2 * 10] = 0x1234;
    EXPECT_EQ(ym2612_run(&ym, 10 * SAMPLE + 50, buffer, 32), 10);
    EXPECT_EQ(buffer[2 * 10], 0x1234);
    EXPECT_EQ(ym2612_run(&ym, SAMPLE - 51, buffer, 32), 0);
    EXPECT_EQ(ym2612_run(&ym, 1, buffer, 32), 1);
    EXPECT_EQ(ym2612_run(&ym, 20 * SAMPLE, buffer, 5), 5);   // only what fits is kept
}

TEST(Ym2612Busy, LastsThirtyTwoInternalCyclesAfterAWrite) {
    ym2612_t ym;
    ym2612_reset(&ym);
    int16_t buffer[2];
    EXPECT_EQ(ym2612_read_status(&ym) & 0x80, 0);
    ym2612_write(&ym, 0, 0x30);
    EXPECT_EQ(ym2612_read_status(&ym) & 0x80, 0);   // an address write is not busy
    ym2612_write(&ym, 1, 0x71);
    EXPECT_NE(ym2612_read_status(&ym) & 0x80, 0);
    ym2612_run(&ym, 32 * 6 - 1, buffer, 1);
    EXPECT_NE(ym2612_read_status(&ym) & 0x80, 0);
    ym2612_run(&ym, 1, buffer, 1);
    EXPECT_EQ(ym2612_read_status(&ym) & 0x80, 0);
}

// CSM: in channel 3's mode 10 each overflow of timer A keys channel 3's
// operators on for a moment, without any register key.
TEST(Ym2612Csm, TimerAOverflowKeysChannelThree) {
    for (int mode : {0x00, 0x40, 0x80}) {
        ym2612_t ym;
        ym2612_reset(&ym);
        ym_voice_t v;
        v.release = 15;
        ym_set_voice(&ym, 2, v);
        ym_reg(&ym, 0, 0x24, 0xFF);
        ym_reg(&ym, 0, 0x25, 0x00);   // 4 samples a period
        ym_reg(&ym, 0, 0x27, mode | 0x01);
        int16_t l, r;
        int keyed = 0;
        for (int i = 0; i < 40; i++) {
            ym2612_sample(&ym, &l, &r);
            keyed += ym.channel[2].op[0].level < 0x3FF;
        }
        EXPECT_EQ(keyed > 0, mode == 0x80) << "mode " << mode;
    }
}

}  // namespace
