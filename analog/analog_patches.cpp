// The steering and pedal patches; see analog_patches.h.
#include "analog/analog_patches.h"
#include "analog/analog_input.h"
#include "analog/analog_record.h"

static constexpr uint32_t PAD_LEFT = 1u << 2;
static constexpr uint32_t PAD_RIGHT = 1u << 3;
static constexpr uint32_t PAD_B = 1u << 4;      // the game's throttle button
static constexpr uint32_t PAD_A = 1u << 6;      // the game's brake button
static constexpr uint32_t BYTE_SIGN = 0x80;

static const analog_input_t &tick_input(void)
{
    return tick_recorded ? tick_controls : live;
}

static int16_t signed_word(m68k_context_t *c, uint32_t address)
{
    return static_cast<int16_t>(c->read16(address));
}

// Zero steering hands the tick to the game's own code at this address. Otherwise the patch does
// that stretch's work itself and resumes after it.
uint32_t analog_steering(m68k_context_t *c, uint32_t address)
{
    int steering = tick_input().steering;
    if (steering == 0)
        return address;
    // The pad history shifts as the game's code would: the current byte becomes the previous one,
    // and the game's pad copy becomes the current one.
    c->write8(GAME_PAD_BEFORE, c->read8(GAME_PAD_NOW));
    uint32_t pad = c->read8(GAME_PAD);
    c->write8(GAME_PAD_NOW, pad);
    // Left bit minus right bit gives +1 for left, -1 for right and 0 for both or neither. Example:
    // pad 0x0C gives 1 - 1 = 0.
    int direction = static_cast<int>(pad >> 2 & 1u) - static_cast<int>(pad >> 3 & 1u);
    if (c->read8(GAME_MIRRORED) & BYTE_SIGN)
        direction = -direction;
    c->write16(GAME_STEER_DIRECTION, static_cast<uint32_t>(direction) & 0xFFFF);
    // The byte can hold -128 after analog_set_input cuts a value to 8 bits, so it is raised to
    // -127 to stay in the word's range.
    if (steering < -ANALOG_STEERING_MAX)
        steering = -ANALOG_STEERING_MAX;
    c->write16(GAME_STEER_VALUE, static_cast<uint32_t>(steering) & 0xFFFF);
    // A1 points at the ROM step word for direction 0. D0 is cleared, and the replaced stretch's
    // cycles are charged.
    c->a[1] = GAME_STEER_STEP_NONE;
    c->d[0] = 0;
    c->cycles -= ANALOG_STEERING_CYCLES;
    return ANALOG_STEERING_RESUME;
}

// A pedal word moves toward its target by at most PEDAL_STEP a tick.
static int pedal_step(int value, int target)
{
    // A target more than PEDAL_STEP below steps down by 48. A nearer or higher target is reached,
    // at most 48 up. Example: 200 toward 100 gives 152; 200 toward 180 gives 180.
    if (target < value - PEDAL_STEP) {
        int v = value - PEDAL_STEP;
        return v > ANALOG_PEDAL_MAX ? ANALOG_PEDAL_MAX : v;
    }
    int limit = value + PEDAL_STEP;
    return target > limit ? limit : target;
}

// An analog pedal byte (1 to 255) as a pedal word target (0 to 255).
static int pedal_target(int amount)
{
    // Maps 1 to 0 and 255 to 255, so released and full match the digital values. Example: 128
    // gives 127 * 255 / 254 = 127.
    return (amount - 1) * ANALOG_PEDAL_MAX / (ANALOG_PEDAL_MAX - 1);
}

void run_pedals(m68k_context_t *c, int t, int b)
{
    uint32_t car = c->a[0];
    uint32_t pad = c->read8(GAME_PAD);
    int throttle = signed_word(c, car + CAR_THROTTLE);
    int brake = signed_word(c, car + CAR_BRAKE);

    int throttle_target;
    // While the game's gate word is below the car's, the throttle is held at rest whatever the
    // input.
    if (signed_word(c, GAME_RACE_GATE) < signed_word(c, car + CAR_GATE))
        throttle_target = THROTTLE_OFF;
    else if (t != 0)
        throttle_target = pedal_target(t);
    else
        throttle_target = (pad & PAD_B) ? ANALOG_PEDAL_MAX : THROTTLE_OFF;
    int brake_target;
    if (b != 0)
        brake_target = pedal_target(b);
    else
        brake_target = (pad & PAD_A) ? ANALOG_PEDAL_MAX : 0;

    int new_throttle = pedal_step(throttle, throttle_target);
    // Guards against a word read below its range. Example: throttle -100 toward -51 steps to -52,
    // then rises to -51.
    if (new_throttle < THROTTLE_OFF)
        new_throttle = THROTTLE_OFF;
    int new_brake = pedal_step(brake, brake_target);
    if (new_brake < 0)
        new_brake = 0;

    // Braking means the brake word is rising, or is held at a nonzero target.
    bool braking = brake_target > brake || (brake_target == brake && brake_target != 0);
    c->d[0] = braking ? PEDALS_BRAKING : PEDALS_NOT_BRAKING;
    c->write16(car + CAR_THROTTLE, static_cast<uint32_t>(new_throttle) & 0xFFFF);
    c->write16(car + CAR_BRAKE, static_cast<uint32_t>(new_brake) & 0xFFFF);
    // Only D1's low word takes the new brake; the high word is kept.
    c->d[1] = (c->d[1] & 0xFFFF0000u) | (static_cast<uint32_t>(new_brake) & 0xFFFF);
    c->cycles -= ANALOG_PEDALS_CYCLES;
}

uint32_t analog_pedals(m68k_context_t *c, uint32_t address)
{
    analog_input_t in = tick_input();
    // Cleared after each read, so later ticks use live until a record or playback point fills
    // tick_controls again.
    tick_recorded = 0;
    if (in.throttle == 0 && in.brake == 0)
        return address;
    uint32_t car = c->a[0];
    // A car whose pedal words at +0x6A or +0x8C are nonzero keeps the game's own pedal code.
    if (c->read16(car + CAR_OWN_PEDALS_1) != 0 || c->read16(car + CAR_OWN_PEDALS_2) != 0)
        return address;
    run_pedals(c, in.throttle, in.brake);
    return ANALOG_PEDALS_RESUME;
}

void analog_install(void)
{
    m68k_patch_add(ANALOG_RECORD_POINT, on_record);
    m68k_patch_add(ANALOG_PLAYBACK_POINT, on_playback);
    m68k_patch_add(ANALOG_STEERING_POINT, analog_steering);
    m68k_patch_add(ANALOG_PEDALS_POINT, analog_pedals);
}
