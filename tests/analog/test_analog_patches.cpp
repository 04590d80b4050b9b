// The steering and pedal patches driven through the stand-in 68000's run loop:
// native steps stand at the patched addresses as the game's own code, so a
// patch that hands back lets that code run, and one that replaces it skips it.
#include "analog_kit.h"

// The game's digital steering code at the steering point: it marks the
// steering word and goes on at the resume address (where no step stands, so
// the slice ends there). The pedal code likewise.
static constexpr uint32_t GAME_CODE_MARK = 0x5A5A;
static constexpr int32_t GAME_CODE_CYCLES = 20;
static constexpr int32_t SLICE = 1000;

static int32_t game_steering(m68k_context_t *c, uint32_t, uint32_t *next)
{
    c->write16(GAME_STEER_VALUE, GAME_CODE_MARK);
    *next = ANALOG_STEERING_RESUME;
    return GAME_CODE_CYCLES;
}

static int32_t game_pedals(m68k_context_t *c, uint32_t, uint32_t *next)
{
    c->write16(KIT_CAR + CAR_THROTTLE, GAME_CODE_MARK);
    *next = ANALOG_PEDALS_RESUME;
    return GAME_CODE_CYCLES;
}

class AnalogPatch : public AnalogTest {
protected:
    void SetUp() override
    {
        AnalogTest::SetUp();
        m68k_step_add(ANALOG_STEERING_POINT, game_steering);
        m68k_step_add(ANALOG_PEDALS_POINT, game_pedals);
        analog_install();
        m68k_context.a[0] = KIT_CAR;
        poke16(KIT_CAR + CAR_THROTTLE, static_cast<uint32_t>(THROTTLE_OFF) & 0xFFFF);
    }
    // Runs the 68000 from address for one slice; the cycles it used.
    int32_t run_at(uint32_t address)
    {
        machine.m68k.pc = address;
        return SLICE - m68k_run(SLICE);
    }
};

TEST_F(AnalogPatch, InstallAddsTheFourPatchesInOrder)
{
    ASSERT_EQ(patch_count, 4);
    EXPECT_EQ(patches[0].address, ANALOG_RECORD_POINT);
    EXPECT_EQ(patches[0].handler, on_record);
    EXPECT_EQ(patches[1].address, ANALOG_PLAYBACK_POINT);
    EXPECT_EQ(patches[1].handler, on_playback);
    EXPECT_EQ(patches[2].address, ANALOG_STEERING_POINT);
    EXPECT_EQ(patches[2].handler, analog_steering);
    EXPECT_EQ(patches[3].address, ANALOG_PEDALS_POINT);
    EXPECT_EQ(patches[3].handler, analog_pedals);
}

TEST_F(AnalogPatch, SteeringZeroLeavesTheGameCodeToRun)
{
    analog_set_input(0, 200, 30);
    EXPECT_EQ(run_at(ANALOG_STEERING_POINT), GAME_CODE_CYCLES);
    EXPECT_EQ(peek16s(GAME_STEER_VALUE), GAME_CODE_MARK);
    EXPECT_EQ(machine.m68k.pc, ANALOG_STEERING_RESUME);
}

struct steer_case_t {
    int steering;
    uint32_t pad, mirrored;
    int want_value, want_direction;
};

TEST_F(AnalogPatch, SteeringReplacesTheGameCode)
{
    const steer_case_t cases[] = {
        {127, 0x04, 0x00, 127, 1},      // left held, stick full left
        {-90, 0x08, 0x00, -90, -1},     // right held
        {-128, 0x0C, 0x00, -127, 0},    // both: no direction; -128 raised to -127
        {45, 0x04, 0x80, 45, -1},       // mirrored track: left reads as right
        {-3, 0x08, 0xFF, -3, 1},
        {60, 0x00, 0x80, 60, 0},
    };
    for (const steer_case_t &c : cases) {
        poke8(GAME_PAD_NOW, 0x33);
        poke8(GAME_PAD, c.pad | 0x40);
        poke8(GAME_MIRRORED, c.mirrored);
        m68k_context.a[1] = 0;
        m68k_context.d[0] = 0xFFFFFFFF;
        analog_set_input(c.steering, 0, 0);
        EXPECT_EQ(run_at(ANALOG_STEERING_POINT), ANALOG_STEERING_CYCLES) << c.steering;
        EXPECT_EQ(machine.m68k.pc, ANALOG_STEERING_RESUME);
        EXPECT_EQ(peek16s(GAME_STEER_VALUE), c.want_value) << c.steering;
        EXPECT_EQ(peek16s(GAME_STEER_DIRECTION), c.want_direction) << c.steering;
        EXPECT_EQ(peek8(GAME_PAD_BEFORE), 0x33u);
        EXPECT_EQ(peek8(GAME_PAD_NOW), c.pad | 0x40);
        EXPECT_EQ(m68k_context.a[1], GAME_STEER_STEP_NONE);
        EXPECT_EQ(m68k_context.d[0], 0u);
    }
}

TEST_F(AnalogPatch, PedalsWithoutAnalogAmountsLeaveTheGameCodeToRun)
{
    analog_set_input(100, 0, 0);
    EXPECT_EQ(run_at(ANALOG_PEDALS_POINT), GAME_CODE_CYCLES);
    EXPECT_EQ(peek16s(KIT_CAR + CAR_THROTTLE), GAME_CODE_MARK);
}

TEST_F(AnalogPatch, PedalsLeaveTheGameCodeWhileTheCarRunsItsOwn)
{
    for (uint32_t field : {CAR_OWN_PEDALS_1, CAR_OWN_PEDALS_2}) {
        poke16(KIT_CAR + CAR_OWN_PEDALS_1, 0);
        poke16(KIT_CAR + CAR_OWN_PEDALS_2, 0);
        poke16(KIT_CAR + field, 0x0100);
        analog_set_input(0, 255, 0);
        EXPECT_EQ(run_at(ANALOG_PEDALS_POINT), GAME_CODE_CYCLES) << field;
        EXPECT_EQ(peek16s(KIT_CAR + CAR_THROTTLE), GAME_CODE_MARK);
    }
}

TEST_F(AnalogPatch, ThrottleButtonRampsInStepsOf48)
{
    // A little brake keeps the patch in charge while the throttle comes from
    // the pad's B bit.
    poke8(GAME_PAD, 0x10);
    analog_set_input(0, 0, 1);
    const int ramp[] = {-3, 45, 93, 141, 189, 237, 255, 255};
    for (int want : ramp) {
        m68k_context.d[1] = 0xABCD1234;
        EXPECT_EQ(run_at(ANALOG_PEDALS_POINT), ANALOG_PEDALS_CYCLES);
        EXPECT_EQ(machine.m68k.pc, ANALOG_PEDALS_RESUME);
        EXPECT_EQ(peek16s(KIT_CAR + CAR_THROTTLE), want);
        // Brake byte 1 is a target of 0: the brake stays 0, not braking.
        EXPECT_EQ(peek16s(KIT_CAR + CAR_BRAKE), 0);
        EXPECT_EQ(m68k_context.d[0], PEDALS_NOT_BRAKING);
        EXPECT_EQ(m68k_context.d[1], 0xABCD0000u);
    }
    // Released: back down by 48 a tick to the rest value.
    poke8(GAME_PAD, 0x00);
    const int down[] = {207, 159, 111, 63, 15, -33, -51, -51};
    for (int want : down) {
        run_at(ANALOG_PEDALS_POINT);
        EXPECT_EQ(peek16s(KIT_CAR + CAR_THROTTLE), want);
    }
}

struct pedal_case_t {
    int throttle_in, brake_in;      // analog bytes
    uint32_t pad;
    int throttle, brake;            // car words before
    int gate, car_gate;             // 0xFFC0AC and car +0x92
    int want_throttle, want_brake;
    uint32_t want_d0;
};

TEST_F(AnalogPatch, PedalUpdateTable)
{
    const pedal_case_t cases[] = {
        // Full analog throttle from rest: -51 + 48.
        {255, 0, 0x00, -51, 0, 0, 0, -3, 0, PEDALS_NOT_BRAKING},
        // Throttle byte 128: target (127 * 255) / 254 = 127, reached from 100.
        {128, 0, 0x00, 100, 0, 0, 0, 127, 0, PEDALS_NOT_BRAKING},
        // Target far below: down 48.
        {1, 0, 0x00, 200, 0, 0, 0, 152, 0, PEDALS_NOT_BRAKING},
        // Gate word below the car's: full trigger still heads for -51.
        {255, 0, 0x10, 100, 0, -5, 3, 52, 0, PEDALS_NOT_BRAKING},
        {255, 0, 0x10, -20, 0, -32768, 0x7FFF, -51, 0, PEDALS_NOT_BRAKING},
        // Analog brake rising: braking.
        {0, 255, 0x00, -51, 0, 0, 0, -51, 48, PEDALS_BRAKING},
        // Brake at its target and not zero: still braking.
        {0, 255, 0x00, -51, 255, 0, 0, -51, 255, PEDALS_BRAKING},
        // Brake target below the brake: letting go.
        {0, 100, 0x00, -51, 200, 0, 0, -51, 152, PEDALS_NOT_BRAKING},
        // Analog brake 1 (target 0) with the pad's A: the analog value wins.
        {0, 1, 0x40, -51, 30, 0, 0, -51, 0, PEDALS_NOT_BRAKING},
        // Analog throttle with the pad's A: the brake follows the button.
        {200, 0, 0x40, 0, 0, 0, 0, 48, 48, PEDALS_BRAKING},
    };
    for (const pedal_case_t &c : cases) {
        poke8(GAME_PAD, c.pad);
        poke16(KIT_CAR + CAR_THROTTLE, static_cast<uint32_t>(c.throttle) & 0xFFFF);
        poke16(KIT_CAR + CAR_BRAKE, static_cast<uint32_t>(c.brake) & 0xFFFF);
        poke16(GAME_RACE_GATE, static_cast<uint32_t>(c.gate) & 0xFFFF);
        poke16(KIT_CAR + CAR_GATE, static_cast<uint32_t>(c.car_gate) & 0xFFFF);
        analog_set_input(0, c.throttle_in, c.brake_in);
        EXPECT_EQ(run_at(ANALOG_PEDALS_POINT), ANALOG_PEDALS_CYCLES);
        EXPECT_EQ(peek16s(KIT_CAR + CAR_THROTTLE), c.want_throttle) << c.throttle_in << "/" << c.brake_in;
        EXPECT_EQ(peek16s(KIT_CAR + CAR_BRAKE), c.want_brake) << c.throttle_in << "/" << c.brake_in;
        EXPECT_EQ(m68k_context.d[0], c.want_d0) << c.throttle_in << "/" << c.brake_in;
    }
}

TEST_F(AnalogPatch, TickControlsOverLiveUntilThePedalsRan)
{
    // The record point copies live for the tick; later changes of live do
    // not reach this tick's steering, and the pedal patch ends the tick.
    analog_set_input(-40, 0, 0);
    EXPECT_EQ(on_record(&m68k_context, ANALOG_RECORD_POINT), ANALOG_RECORD_POINT);
    analog_set_input(100, 0, 0);
    run_at(ANALOG_STEERING_POINT);
    EXPECT_EQ(peek16s(GAME_STEER_VALUE), -40);
    run_at(ANALOG_PEDALS_POINT);
    EXPECT_EQ(tick_recorded, 0);
    run_at(ANALOG_STEERING_POINT);
    EXPECT_EQ(peek16s(GAME_STEER_VALUE), 100);
}
