// Pacing decisions over plain numbers: the mode chosen for a display rate,
// frames per refresh with backlogs and stalls, the display fraction, the vsync
// count, the title's 3D picture counting and the exit statistics.
#include "shell/pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

struct choice_case {
    double hz;
    const char *name;
    int vsyncs;
    double rate;
};

TEST(Pacing, ModeChosenForDisplayRate)
{
    // Tolerance 0.008 x 59.9227 = 0.4794 frames a second around 59.92 or
    // around its double (compared at half the display rate).
    const choice_case cases[] = {
        {60.00, "1 frame per vsync", 1, 60.0},
        {59.5, "1 frame per vsync", 1, 59.5},            // 0.4227 off
        {59.44, "time-based", 0, 59.92274340431231},     // 0.4827 off
        {120.0, "1 frame every 2 vsyncs", 2, 60.0},
        {119.0, "1 frame every 2 vsyncs", 2, 59.5},
        {144.0, "time-based", 0, 59.92274340431231},
        {75.0, "time-based", 0, 59.92274340431231},
        {30.0, "time-based", 0, 59.92274340431231},
    };
    for (const choice_case &c : cases) {
        pacing_t p = pacing_choose(c.hz);
        EXPECT_STREQ(p.name, c.name) << c.hz;
        EXPECT_EQ(p.vsyncs_per_frame, c.vsyncs) << c.hz;
        EXPECT_DOUBLE_EQ(p.emulation_rate, c.rate) << c.hz;
    }
}

TEST(Pacing, RefreshRateIsTheMedianInterval)
{
    // 40 swaps, intervals of 1/60 s except a few very long and very short
    // ones: the median ignores them.
    double times[REFRESH_MEASURE_SWAPS];
    double t = 10.0;
    for (int i = 0; i < REFRESH_MEASURE_SWAPS; i++) {
        times[i] = t;
        double interval = 1.0 / 60.0;
        if (i % 10 == 3)
            interval = 0.5;
        if (i % 10 == 7)
            interval = 0.0001;
        t += interval;
    }
    EXPECT_NEAR(refresh_rate_from_swaps(times, REFRESH_MEASURE_SWAPS), 60.0, 1e-6);
    // Swaps that do not wait at all: the rate stays finite.
    double same[REFRESH_MEASURE_SWAPS] = {};
    EXPECT_TRUE(std::isfinite(refresh_rate_from_swaps(same, REFRESH_MEASURE_SWAPS)));
}

TEST(Pacing, OneFramePerVsyncRunsOneFrameEachRefresh)
{
    int64_t schedule = 0;
    for (int vsync = 0; vsync < 10; vsync++) {
        EXPECT_EQ(frames_locked(&schedule, vsync, 1), 1) << vsync;
        EXPECT_EQ(schedule, vsync + 1);
    }
}

TEST(Pacing, RefreshTakingThreePeriodsRunsThreeFramesNext)
{
    // Schedule 5 at vsync count 4; the next swap lands three periods later
    // (count 7): frames due at 5, 6 and 7.
    int64_t schedule = 5;
    EXPECT_EQ(frames_locked(&schedule, 7, 1), 3);
    EXPECT_EQ(schedule, 8);
}

TEST(Pacing, OneSecondStallRunsFourFramesAndRestartsTheSchedule)
{
    int64_t schedule = 101;
    EXPECT_EQ(frames_locked(&schedule, 160, 1), 4);
    EXPECT_EQ(schedule, 161);   // the backlog of 56 frames is dropped
    EXPECT_EQ(frames_locked(&schedule, 161, 1), 1);
}

TEST(Pacing, TwoVsyncsPerFrameAlternates)
{
    pacing_t p = pacing_choose(120.0);
    int64_t schedule = 0;
    const int expect_frames[] = {1, 0, 1, 0, 1, 0};
    const double expect_fraction[] = {0.0, 0.5, 0.0, 0.5, 0.0, 0.5};
    for (int vsync = 0; vsync < 6; vsync++) {
        EXPECT_EQ(frames_locked(&schedule, vsync, 2), expect_frames[vsync]) << vsync;
        EXPECT_DOUBLE_EQ(pacing_fraction(p, 0, schedule, vsync), expect_fraction[vsync]) << vsync;
    }
}

TEST(Pacing, FractionOfOneFramePerVsyncIsZero)
{
    pacing_t p = pacing_choose(60.0);
    int64_t schedule = 0;
    frames_locked(&schedule, 0, 1);
    EXPECT_DOUBLE_EQ(pacing_fraction(p, 0, schedule, 0), 0.0);
    // A schedule far ahead of the count is clamped into 0..1.
    EXPECT_DOUBLE_EQ(pacing_fraction(p, 0, 10, 0), 0.0);
    EXPECT_DOUBLE_EQ(pacing_fraction(p, 0, 0, 10), 1.0);
}

TEST(Pacing, TimeBasedAt144Hz)
{
    // 144 refreshes of 1/144 s give one second of credit: 59 or 60 frames,
    // never more than one per refresh, the fraction the credit in frames.
    pacing_t p = pacing_choose(144.0);
    double period = 1.0 / p.emulation_rate;
    double credit = 0;
    int total = 0;
    for (int i = 0; i < 144; i++) {
        int n = frames_timed(&credit, 1.0 / 144.0, period);
        EXPECT_LE(n, 1);
        total += n;
        double f = pacing_fraction(p, credit, 0, 0);
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
        EXPECT_DOUBLE_EQ(f, p.emulation_rate * credit);
    }
    EXPECT_GE(total, 59);
    EXPECT_LE(total, 60);
}

TEST(Pacing, TimeBasedStallDropsTheBacklog)
{
    // A second's stall: four frames, and the credit left (over a frame) is
    // dropped, so the next short refresh runs nothing.
    double period = 1.0 / CONSOLE_FRAME_RATE;
    double credit = 0.5 * period;
    EXPECT_EQ(frames_timed(&credit, 1.0, period), 4);
    EXPECT_DOUBLE_EQ(credit, 0.0);
    EXPECT_EQ(frames_timed(&credit, 0.25 * period, period), 0);
    // Three frames' worth plus a little: three frames, the rest kept.
    credit = 0;
    EXPECT_EQ(frames_timed(&credit, 3.25 * period, period), 3);
    EXPECT_NEAR(credit, 0.25 * period, 1e-12);
}

TEST(Pacing, VsyncCountFollowsElapsedTime)
{
    double period = 1.0 / 60.0;
    double origin = 100.0;
    int64_t count = 0;
    // A swap 0.2 periods late at refresh 1: count 1, origin moves by 1 % of
    // the lateness.
    vsync_update(100.0 + 1.2 * period, period, &origin, &count);
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(origin, 100.0 + 0.002 * period, 1e-12);
    // Three periods later: count 4.
    vsync_update(100.0 + 4.0 * period, period, &origin, &count);
    EXPECT_EQ(count, 4);
    // A time that rounds below the count never lowers it.
    vsync_update(100.0 + 2.0 * period, period, &origin, &count);
    EXPECT_EQ(count, 4);
    // Hours of refreshes at a million a second still count up.
    vsync_update(100.0 + 7200.0, 1e-6, &origin, &count);
    EXPECT_GT(count, int64_t{7000000000});
}

TEST(Pacing, Count3dPictureBySmooth)
{
    // smooth 0: counts when race_pictures changes.
    double last = -1;
    EXPECT_EQ(count_3d_picture(0, 0.0, 10, 3, &last), 1);
    EXPECT_EQ(count_3d_picture(0, 0.0, 11, 3, &last), 0);
    EXPECT_EQ(count_3d_picture(0, 0.0, 12, 4, &last), 1);
    // smooth 1: every drawn picture.
    last = -1;
    EXPECT_EQ(count_3d_picture(1, 0.0, 10, 3, &last), 1);
    EXPECT_EQ(count_3d_picture(1, 0.0, 10, 3, &last), 1);

    // smooth 2, 3, 4 over 12 refreshes at 60 Hz, one frame each, fraction 0:
    // value floor(frames / d) changes every d frames: 40, 60 and 30 a second.
    struct step_case {
        int smooth;
        int counted;
    };
    // frames 0..11: d 1.5 -> values 0,0,1,2,2,3,4,4,5,6,6,7: 8 changes;
    // d 1 -> 12 changes; d 2 -> 0,0,1,1,...,5,5: 6 changes.
    const step_case cases[] = {{2, 8}, {3, 12}, {4, 6}};
    for (const step_case &c : cases) {
        last = -1;
        int counted = 0;
        for (int frame = 0; frame < 12; frame++)
            counted += count_3d_picture(c.smooth, 0.0, frame, 0, &last);
        EXPECT_EQ(counted, c.counted) << "smooth " << c.smooth;
    }
    // The fraction moves the value: 2 vsyncs per frame, fraction 0.5.
    last = -1;
    EXPECT_EQ(count_3d_picture(3, 0.0, 5, 0, &last), 1);   // floor(5) = 5
    EXPECT_EQ(count_3d_picture(3, 0.5, 5, 0, &last), 0);   // floor(5.5) = 5
    EXPECT_EQ(count_3d_picture(4, 0.5, 5, 0, &last), 1);   // floor(2.75) = 2
    // A value a rounding error below a whole step counts as that step:
    // (2 + 1 - 1e-12) / 1.5 is 2 less a rounding error, lifted by 1e-9.
    last = -1;
    count_3d_picture(2, 0.0, 2, 0, &last);                  // floor(1.333) = 1
    EXPECT_EQ(count_3d_picture(2, 1.0 - 1e-12, 2, 0, &last), 1);   // floor(2 - tiny + 1e-9) = 2
}

TEST(Pacing, StatisticsLines)
{
    // Three measured refreshes: intervals 16, 16 and 34 ms (missed: threshold
    // 25 ms, after 2 frames), emulate 1/2/3 ms, draw 4 ms, swap 10 ms.
    pace_stats_t s{};
    pace_stats_add(&s, 0.001, 0.004, 0.010, 0.016, 0.025, 1);
    pace_stats_add(&s, 0.002, 0.004, 0.010, 0.016, 0.025, 0);
    pace_stats_add(&s, 0.003, 0.004, 0.010, 0.034, 0.025, 3);
    char text[512];
    pace_stats_format(&s, 64, 70, text, sizeof text);
    // mean interval 22 ms; mean of squares (256 + 256 + 1156) / 3 = 556,
    // 556 - 484 = 72, sd 8.485 ms.
    EXPECT_EQ(std::string(text),
              "64 vsyncs, 70 frames emulated; vsync interval 22.000 ms (sd 8.485, worst 34.000), 1 missed vsyncs\n"
              "per vsync: emulate 2.000 ms (worst 3.000), draw 4.000 ms (worst 4.000), swap 10.000 ms (worst "
              "10.000); missed after 0/1/2+ frames emulated: 0/0/1\n");
}
