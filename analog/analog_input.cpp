// Stick and trigger values to analog input bytes; see analog_input.h.
#include "analog/analog_input.h"

analog_input_t live;
analog_input_t tick_controls;
int tick_recorded;

static constexpr int PERCENT = 100;

// The axis value at the edge of the dead zone. Dead zones beyond 0..100 are
// taken as their nearest limit, so the divisors below never reach 0 while a
// value outside the dead zone exists.
static int dead_zone_edge(int dead_zone)
{
    if (dead_zone < 0)
        dead_zone = 0;
    if (dead_zone > PERCENT)
        dead_zone = PERCENT;
    return dead_zone * ANALOG_AXIS_MAX / PERCENT;
}

int analog_stick_target(int x, int dead_zone)
{
    int d = dead_zone_edge(dead_zone);
    int m = x < 0 ? -x : x;
    if (m > ANALOG_AXIS_MAX)
        m = ANALOG_AXIS_MAX;
    if (m <= d)
        return 0;
    int s = (m - d - 1) * ANALOG_STEERING_MAX / (ANALOG_AXIS_MAX - d);
    if (s > ANALOG_STEERING_MAX - 1)
        s = ANALOG_STEERING_MAX - 1;
    s += 1;
    return x < 0 ? s : -s;
}

int analog_trigger_amount(int x, int dead_zone)
{
    if (x < 0)
        x = 0;
    if (x > ANALOG_AXIS_MAX)
        x = ANALOG_AXIS_MAX;
    int d = dead_zone_edge(dead_zone);
    if (x <= d)
        return 0;
    int a = (x - d - 1) * ANALOG_PEDAL_MAX / (ANALOG_AXIS_MAX - d);
    if (a > ANALOG_PEDAL_MAX - 1)
        a = ANALOG_PEDAL_MAX - 1;
    return a + 1;
}

void analog_set_input(int steering, int throttle, int brake)
{
    live.steering = static_cast<int8_t>(static_cast<uint8_t>(steering & 0xFF));
    live.throttle = static_cast<uint8_t>(throttle & 0xFF);
    live.brake = static_cast<uint8_t>(brake & 0xFF);
}
