// Stick and trigger values to analog input bytes, and the hand-over.
#include "analog_kit.h"

// Tests how stick and trigger positions become analog bytes, and that analog_set_input keeps only
// the low eight bits of each value in live. Each axis_case_t pairs an input x and a dead zone
// percentage with the expected byte.
struct axis_case_t {
    int x, dead_zone, want;
};

TEST(AnalogInput, StickTargets)
{
    const axis_case_t cases[] = {
        {-32768, 8, 127}, {32767, 8, -127}, {2621, 8, 0}, {-2621, 8, 0}, {2622, 8, -1},
        {-2622, 8, 1}, {0, 8, 0}, {0, 0, 0}, {1, 0, -1}, {-1, 0, 1}, {-32767, 0, 127},
        {16384, 0, -64}, {-16384, 0, 64},
        // d = 30 * 32767 / 100 = 9830: (20000 - 9831) * 127 / 22937 = 56, + 1
        {20000, 30, -57}, {9830, 30, 0}, {9831, 30, -1}, {-32768, 30, 127},
        // dead zones outside 0..100 are taken at their limit, never a division by 0
        {32767, 100, 0}, {-32768, 150, 0}, {1, -5, -1},
    };
    // The stick's sign is inverted: 16384 with no dead zone gives -64, and -16384 gives 64.
    for (const axis_case_t &c : cases)
        EXPECT_EQ(analog_stick_target(c.x, c.dead_zone), c.want) << c.x << " dz " << c.dead_zone;
}

TEST(AnalogInput, TriggerAmounts)
{
    const axis_case_t cases[] = {
        {0, 0, 0}, {1, 0, 1}, {32767, 0, 255}, {-5, 0, 0}, {40000, 0, 255},
        // d = 5 * 32767 / 100 = 1638
        {1638, 5, 0}, {1639, 5, 1}, {32767, 5, 255}, {32766, 5, 255},
        // (17000 - 1639) * 255 / 31129 = 125, + 1
        {17000, 5, 126}, {32767, 100, 0},
    };
    // Inputs below 0 give 0, and inputs above 32767 give 255, as in the cases -5 and 40000.
    for (const axis_case_t &c : cases)
        EXPECT_EQ(analog_trigger_amount(c.x, c.dead_zone), c.want) << c.x << " dz " << c.dead_zone;
}

TEST(AnalogInput, SetInputCutsEachValueToEightBits)
{
    analog_set_input(-127, 255, 1);
    EXPECT_EQ(live.steering, -127);
    EXPECT_EQ(live.throttle, 255);
    EXPECT_EQ(live.brake, 1);
    // Only the low byte of each value is kept: 0x17F gives 0x7F (127), 0x101 gives 1 and 0x200
    // gives 0.
    analog_set_input(0x17F, 0x101, 0x200);
    EXPECT_EQ(live.steering, 127);
    EXPECT_EQ(live.throttle, 1);
    EXPECT_EQ(live.brake, 0);
    analog_set_input(0, 0, 0);
    EXPECT_EQ(live.steering, 0);
}
