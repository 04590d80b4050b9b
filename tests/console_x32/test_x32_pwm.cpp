// PWM against its rules: one sample each (cycle - 1) mod 4096 SH-2 clocks
// (a result of 0 meaning 4096), three-entry FIFOs with their flags, one pop
// per cycle keeping the last width, the routing of each output, and the
// timer every TM cycles
// raising the interrupt and, with RTP, DREQ1.
#include <gtest/gtest.h>

#include <vector>

#include "console/x32/x32.h"

namespace {

int16_t model_sample(int width, int period)
{
    long s = ((long)width - period / 2) * 65536L / period;
    return (int16_t)(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
}

struct pwm_fixture_t {
    x32_pwm_t p;
    pwm_fixture_t(uint16_t control, uint16_t cycle) {
        x32_pwm_reset(&p);
        x32_pwm_write16(&p, X32_PWM_CONTROL, control, 0);
        x32_pwm_write16(&p, X32_PWM_CYCLE, cycle, 0);
    }
    std::vector<int16_t> run(int32_t clocks) {
        std::vector<int16_t> out(2 * 4096);
        int n = x32_pwm_run(&p, clocks, out.data(), 4096);
        out.resize(2 * (size_t)n);
        return out;
    }
};

} // namespace

TEST(X32Pwm, OneSamplePerCycle) {
    struct { uint16_t cycle; int period; } table[] = {{1001, 1000}, {2, 1}, {0, 4095}, {1, 4096}, {0x0FFF, 4094}, {523, 522}};
    for (auto c : table) {
        pwm_fixture_t f(0x0005, c.cycle);
        EXPECT_EQ(x32_pwm_period(&f.p), c.period);
        int32_t clocks = 3 * c.period + c.period / 2;
        EXPECT_EQ(f.run(clocks).size(), 6u) << c.cycle;
        EXPECT_EQ(f.run(c.period - c.period / 2 - 1).size(), 0u);
        EXPECT_EQ(f.run(1).size(), 2u);
    }
}

TEST(X32Pwm, FifoFlagsAndOrder) {
    pwm_fixture_t f(0x0005, 801);
    EXPECT_EQ(x32_pwm_read16(&f.p, X32_PWM_LEFT), X32_PWM_FIFO_EMPTY);
    EXPECT_EQ(x32_pwm_read16(&f.p, X32_PWM_MONO), X32_PWM_FIFO_EMPTY);
    for (uint16_t w : {100, 300, 500}) x32_pwm_write16(&f.p, X32_PWM_LEFT, w, 0);
    EXPECT_EQ(x32_pwm_read16(&f.p, X32_PWM_LEFT), X32_PWM_FIFO_FULL);
    EXPECT_EQ(x32_pwm_read16(&f.p, X32_PWM_RIGHT), X32_PWM_FIFO_EMPTY);
    EXPECT_EQ(x32_pwm_read16(&f.p, X32_PWM_MONO), X32_PWM_FIFO_FULL);   // either full, not both empty
    x32_pwm_write16(&f.p, X32_PWM_RIGHT, 700, 0);
    std::vector<int16_t> s = f.run(800 * 5);
    ASSERT_EQ(s.size(), 10u);
    int left[] = {100, 300, 500, 500, 500};   // empty keeps the last width
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(s[2 * i], model_sample(left[i], 800)) << i;
        EXPECT_EQ(s[2 * i + 1], model_sample(700, 800)) << i;
    }
    EXPECT_EQ(x32_pwm_read16(&f.p, X32_PWM_MONO), X32_PWM_FIFO_EMPTY);
}

TEST(X32Pwm, MonoFillsBothAndRoutingSwapsSides) {
    pwm_fixture_t f(0x0006, 1001);   // left from the right FIFO, right from its own
    x32_pwm_write16(&f.p, X32_PWM_LEFT, 900, 0);
    x32_pwm_write16(&f.p, X32_PWM_RIGHT, 250, 0);
    std::vector<int16_t> s = f.run(1000);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], model_sample(250, 1000));
    EXPECT_EQ(s[1], model_sample(250, 1000));
    x32_pwm_write16(&f.p, X32_PWM_CONTROL, 0x0009, 0);   // left own, right from the left FIFO
    x32_pwm_write16(&f.p, X32_PWM_MONO, 0x0F10, 0);
    EXPECT_EQ(x32_pwm_read16(&f.p, X32_PWM_RIGHT), 0);
    s = f.run(1000);
    EXPECT_EQ(s[0], model_sample(900, 1000));   // left pops its older 900
    EXPECT_EQ(s[1], model_sample(900, 1000));
    x32_pwm_write16(&f.p, X32_PWM_CONTROL, 0x0001, 0);   // right off
    s = f.run(1000);
    EXPECT_EQ(s[0], model_sample(0xF10, 1000));
    EXPECT_EQ(s[1], 0);
}

TEST(X32Pwm, The68000WritesOnlyTheOutputBits) {
    pwm_fixture_t f(0x0385, 100);
    x32_pwm_write16(&f.p, X32_PWM_CONTROL, 0x0F0A, 1);
    EXPECT_EQ(x32_pwm_read16(&f.p, X32_PWM_CONTROL), 0x038A);
}

// The interrupt every TM cycles reaches an SH-2 whose PWM mask is set;
// DREQ1 follows each expiry with RTP.
TEST(X32Pwm, TimerEveryTmCycles) {
    for (int tm : {1, 3, 0}) {
        for (int rtp : {0, 1}) {
            x32_t *x = new x32_t;
            x32_reset(x, 1);
            x32_write16(x, X32_MASTER, X32_AREA_SYS, X32_SYS_ADAPTER, 0x0001);
            x32_write16(x, X32_SLAVE, X32_AREA_SYS, X32_PWM_CONTROL, (uint16_t)(tm << 8 | (rtp ? 0x80 : 0) | 5));
            x32_write16(x, X32_SLAVE, X32_AREA_SYS, X32_PWM_CYCLE, 201);
            int every = tm ? tm : 16, irqs = 0, dreqs = 0;
            int16_t out[2 * 8];
            for (int cycle = 1; cycle <= 48; cycle++) {
                x32_pwm_tick(x, 200, out, 8);
                bool expect = cycle % every == 0;
                ASSERT_EQ(x32_irq_level(x, 0) == 6, expect) << tm << " " << cycle;
                EXPECT_EQ(x32_irq_level(x, 1), 0);
                irqs += expect;
                dreqs += x32_pwm_take_dreq1(&x->pwm);
                x32_write16(x, X32_MASTER, X32_AREA_SYS, X32_SYS_CLEAR_PWM, 0);
            }
            EXPECT_EQ(dreqs, rtp ? irqs : 0);
            delete x;
        }
    }
}

// A fourth width into a full FIFO takes the newest entry's place.
TEST(X32Pwm, PushIntoAFullFifoReplacesTheNewest) {
    pwm_fixture_t f(0x0001, 1001);
    for (uint16_t w : {110, 220, 330, 440}) x32_pwm_write16(&f.p, X32_PWM_LEFT, w, 0);
    std::vector<int16_t> s = f.run(3000);
    ASSERT_EQ(s.size(), 6u);
    int expect[] = {110, 220, 440};
    for (int i = 0; i < 3; i++) EXPECT_EQ(s[2 * i], model_sample(expect[i], 1000)) << i;
}

// Short periods, where the scale's rounding shows, and widths beyond the
// period, which clip.
TEST(X32Pwm, SamplesOfShortPeriodsAndClipping) {
    struct { uint16_t cycle; int period; uint16_t width; } table[] = {
        {8, 7, 6}, {8, 7, 1}, {12, 11, 9}, {101, 100, 4095}, {101, 100, 0}, {4, 3, 2},
        {1001, 1000, 1000}, {1001, 1000, 999}};   // 500 * 65536 / 1000 = 32768, one over the top
    for (auto c : table) {
        pwm_fixture_t f(0x0005, c.cycle);
        x32_pwm_write16(&f.p, X32_PWM_MONO, c.width, 0);
        std::vector<int16_t> s = f.run(c.period);
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0], model_sample(c.width, c.period)) << c.cycle << " " << c.width;
        EXPECT_EQ(s[1], s[0]);
    }
}

// The mono register's flags: full when either FIFO is full, empty only when
// both are.
TEST(X32Pwm, MonoFlagsFromBothFifos) {
    const struct { int left, right; uint16_t want; } table[] = {
        {0, 0, X32_PWM_FIFO_EMPTY}, {1, 0, 0}, {0, 1, 0}, {2, 2, 0},
        {3, 0, X32_PWM_FIFO_FULL}, {0, 3, X32_PWM_FIFO_FULL}, {3, 3, X32_PWM_FIFO_FULL}, {1, 3, X32_PWM_FIFO_FULL}};
    for (auto c : table) {
        pwm_fixture_t f(0x0005, 801);
        for (int i = 0; i < c.left; i++) x32_pwm_write16(&f.p, X32_PWM_LEFT, 100, 0);
        for (int i = 0; i < c.right; i++) x32_pwm_write16(&f.p, X32_PWM_RIGHT, 100, 0);
        EXPECT_EQ(x32_pwm_read16(&f.p, X32_PWM_MONO), c.want) << c.left << " " << c.right;
    }
    pwm_fixture_t f(0x0005, 801);
    EXPECT_EQ(x32_pwm_read16(&f.p, 0x2E), 0);   // outside the PWM's registers
    EXPECT_EQ(x32_pwm_read16(&f.p, X32_PWM_END), 0);
}

// Byte writes: control and cycle keep their other half; a width byte makes
// a width whose other half is 0.
TEST(X32Pwm, ByteWrites) {
    const struct { uint32_t offset; uint8_t value; uint16_t control, cycle, width; } table[] = {
        {X32_PWM_CONTROL, 0x0C, 0x0C85, 0x0123, 0},
        {X32_PWM_CONTROL + 1, 0x0A, 0x030A, 0x0123, 0},
        {X32_PWM_CYCLE, 0x0A, 0x0385, 0x0A23, 0},
        {X32_PWM_CYCLE + 1, 0x45, 0x0385, 0x0145, 0},
        {X32_PWM_LEFT, 0x07, 0x0385, 0x0123, 0x0700},
        {X32_PWM_LEFT + 1, 0x21, 0x0385, 0x0123, 0x0021},
        {X32_PWM_MONO, 0x0B, 0x0385, 0x0123, 0x0B00},
    };
    for (auto c : table) {
        pwm_fixture_t f(0x0385, 0x0123);
        x32_pwm_write8(&f.p, c.offset, c.value, 0);
        EXPECT_EQ(x32_pwm_read16(&f.p, X32_PWM_CONTROL), c.control) << std::hex << c.offset;
        EXPECT_EQ(x32_pwm_read16(&f.p, X32_PWM_CYCLE), c.cycle) << std::hex << c.offset;
        EXPECT_EQ(f.p.fifo[0].count, c.width ? 1 : 0) << std::hex << c.offset;
        if (c.width) {
            EXPECT_EQ(f.p.fifo[0].entry[0], c.width) << std::hex << c.offset;
        }
    }
}

// Each routing pops every FIFO that feeds an output once a cycle, including
// a FIFO that feeds only the other side.
TEST(X32Pwm, EveryFedFifoPopsOnceACycle) {
    const int L[] = {100, 300, 500}, R[] = {200, 400, 600};
    const struct { uint16_t control; const int *left, *right; } table[] = {
        {0x0005, L, R}, {0x000A, R, L}, {0x0008, nullptr, L}, {0x0002, R, nullptr},
        {0x0009, L, L}, {0x0006, R, R}, {0x0004, nullptr, R}, {0x000D, L, nullptr},
    };
    for (auto c : table) {
        pwm_fixture_t f(c.control, 1001);
        for (int i = 0; i < 3; i++) {
            x32_pwm_write16(&f.p, X32_PWM_LEFT, (uint16_t)L[i], 0);
            x32_pwm_write16(&f.p, X32_PWM_RIGHT, (uint16_t)R[i], 0);
        }
        std::vector<int16_t> s = f.run(3000);
        ASSERT_EQ(s.size(), 6u) << c.control;
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(s[2 * i], c.left ? model_sample(c.left[i], 1000) : 0) << c.control << " " << i;
            EXPECT_EQ(s[2 * i + 1], c.right ? model_sample(c.right[i], 1000) : 0) << c.control << " " << i;
        }
    }
}

// With both outputs off the cycle counter stands still: no samples, no
// timer, and no time gathered for when an output is turned on. The
// prohibited mode 3 counts as off, alone or beside an off side.
TEST(X32Pwm, BothOutputsOffStopTheCounter) {
    for (uint16_t off : {0x0100, 0x010F, 0x010C, 0x0103}) {
        pwm_fixture_t f(off, 101);
        EXPECT_EQ(f.run(10000).size(), 0u) << off;
        EXPECT_EQ(x32_pwm_take_irq(&f.p), 0) << off;
        x32_pwm_write16(&f.p, X32_PWM_CONTROL, 0x0101, 0);
        EXPECT_EQ(f.run(99).size(), 0u) << off;
        EXPECT_EQ(f.run(1).size(), 2u) << off;
        EXPECT_EQ(x32_pwm_take_irq(&f.p), 1) << off;
    }
}

// Pairs past the caller's capacity are made (the timer counts them) but not
// written.
TEST(X32Pwm, OutputStopsAtTheCapacity) {
    pwm_fixture_t f(0x0305, 101);
    int16_t out[8];
    for (int16_t &v : out) v = 0x5A5A;
    EXPECT_EQ(x32_pwm_run(&f.p, 500, out, 2), 2);
    for (int i = 4; i < 8; i++) EXPECT_EQ(out[i], 0x5A5A) << i;
    EXPECT_EQ(x32_pwm_take_irq(&f.p), 1);   // the third of five cycles expired the timer
}
