// The YM2612's save-state chunks: a chip saved in the middle of a note and
// loaded into another goes on with the very same samples and timer flags;
// wrong lengths are refused; any bytes load into a chip that runs.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "console/ym2612/ym2612_state.h"
#include "console_ym2612/ym_test.h"

namespace {

// Sets all six channels to different voices with every operator keyed, then turns on the LFO,
// channel 4's AM/PM, channel 3's special mode and both timers, so the saved state holds more than
// a reset chip does.
void play_something(ym2612_t *ym) {
    ym2612_reset(ym);
    for (int c = 0; c < YM_CHANNELS; c++) {
        ym_voice_t v;
        v.algorithm = c + 1;
        v.feedback = c;
        v.fnum = 400 + 90 * c;
        v.decay = 9 + c;
        v.sustain_level = 5;
        v.sustain_rate = 4;
        for (int i = 0; i < 4; i++) v.total_level[i] = 10 + 6 * i, v.multiple[i] = i + c % 3;
        ym_set_voice(ym, c, v);
        ym_key(ym, c, 15);
    }
    ym_reg(ym, 0, 0x22, 0x0D);              // LFO on, rate 5
    ym_reg(ym, 1, 0xB4, 0xF7);              // channel 4: AM 3, PM 7
    ym_reg(ym, 0, 0x27, 0x40);              // channel 3 special
    ym_reg(ym, 0, 0xAC, 0x21);
    ym_reg(ym, 0, 0xA8, 0x33);
    ym_reg(ym, 0, 0x24, 0xF0);
    ym_reg(ym, 0, 0x26, 0xE0);
    // 0x4F keeps special mode and adds 0x0F, running timers A and B with both flags on; timer B at
    // 0xE0 overflows after (256 - 224) * 16 = 512 samples.
    ym_reg(ym, 0, 0x27, 0x4F);
    int16_t buffer[2 * 1000];
    // 777 * 144 + 55 clocks make 777 samples and leave 55 clocks over, so the save catches a chip
    // partway into its next sample.
    ym2612_run(ym, 777 * 144 + 55, buffer, 1000);
}

TEST(Ym2612State, SavedChipGoesOnTheSame) {
    ym2612_t a, b;
    play_something(&a);
    uint8_t chip[YM_STATE_SIZE], timers[YM_TIMER_STATE_SIZE];
    ym2612_state_save(&a, chip);
    ym2612_timer_state_save(&a, timers);
    ym2612_reset(&b);
    ASSERT_EQ(ym2612_timer_state_load(&b, timers, YM_TIMER_STATE_SIZE), 1);
    ASSERT_EQ(ym2612_state_load(&b, chip, YM_STATE_SIZE), 1);
    int16_t out_a[2 * 3000], out_b[2 * 3000];
    // Both chips must make the same number of samples, 3000, as well as the same values.
    ASSERT_EQ(ym2612_run(&a, 3000 * 144, out_a, 3000), ym2612_run(&b, 3000 * 144, out_b, 3000));
    for (int i = 0; i < 2 * 3000; i++) ASSERT_EQ(out_a[i], out_b[i]) << "value " << i;
    EXPECT_EQ(ym2612_read_status(&a), ym2612_read_status(&b));
    // Timer B overflowed before the save, so a set flag shows the timer state came across.
    EXPECT_NE(ym2612_read_status(&a) & 3, 0);
}

TEST(Ym2612State, FreshChipLoadsWithBothOutputsOn) {
    ym2612_t a, b;
    ym2612_reset(&a);
    uint8_t chip[YM_STATE_SIZE];
    ym2612_state_save(&a, chip);
    // Filling b with 0x55 makes any field the load leaves unset show as a wrong value.
    std::memset(&b, 0x55, sizeof b);
    ASSERT_EQ(ym2612_state_load(&b, chip, YM_STATE_SIZE), 1);
    for (int c = 0; c < YM_CHANNELS; c++) {
        EXPECT_EQ(b.channel[c].left, 1) << "channel " << c;
        EXPECT_EQ(b.channel[c].right, 1) << "channel " << c;
        EXPECT_EQ(b.channel[c].algorithm, 0) << "channel " << c;
    }
}

TEST(Ym2612State, WrongLengthOrFormatIsRefused) {
    ym2612_t a;
    play_something(&a);
    uint8_t chip[YM_STATE_SIZE], timers[YM_TIMER_STATE_SIZE];
    ym2612_state_save(&a, chip);
    ym2612_timer_state_save(&a, timers);
    // A chunk one byte short, or one byte long, is refused before its contents are read.
    EXPECT_EQ(ym2612_state_load(&a, chip, YM_STATE_SIZE - 1), 0);
    EXPECT_EQ(ym2612_timer_state_load(&a, timers, YM_TIMER_STATE_SIZE + 1), 0);
    // The first byte holds the format, and a different format is refused.
    chip[0] = YM_STATE_FORMAT + 1;
    EXPECT_EQ(ym2612_state_load(&a, chip, YM_STATE_SIZE), 0);
}

TEST(Ym2612State, AnyBytesGiveAChipThatRuns) {
    std::mt19937 rng(26);
    for (int round = 0; round < 50; round++) {
        uint8_t chip[YM_STATE_SIZE], timers[YM_TIMER_STATE_SIZE];
        for (uint8_t &b : chip) b = (uint8_t)rng();
        for (uint8_t &b : timers) b = (uint8_t)rng();
        // Only the format byte is fixed, so the load gets past that check and the rest is random.
        chip[0] = timers[0] = YM_STATE_FORMAT;
        ym2612_t ym;
        ym2612_reset(&ym);
        ASSERT_EQ(ym2612_state_load(&ym, chip, YM_STATE_SIZE), 1);
        ASSERT_EQ(ym2612_timer_state_load(&ym, timers, YM_TIMER_STATE_SIZE), 1);
        int16_t out[2 * 500];
        EXPECT_EQ(ym2612_run(&ym, 500 * 144, out, 500), 500);
        for (int i = 0; i < 2 * 500; i++) {
            // Six channels, each at most 255 + 4 after the ladder, bound a side at 6 * 259 = 1554.
            ASSERT_LE(out[i], 6 * (255 + 4));
            ASSERT_GE(out[i], 6 * (-256 - 4));
        }
    }
}

}  // namespace
