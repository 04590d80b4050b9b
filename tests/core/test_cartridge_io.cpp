// The stand-in's pieces for cartridge programs: the marker table that starts
// a cartridge's own program at reset, pad 1 on the data port as a
// three-button pad answers, and the PWM sound registers mixed into a frame.
#include "support/machine_kit.h"
#include "console/stand_in/cartridge_program.h"
#include "core/core.h"
#include "console/stand_in/pwm.h"

#include <cstring>

static int started;
static void start_marked(void) { started++; }

TEST_F(MachineTest, ResetStartsTheProgramWhoseMarkerTheImageCarries)
{
    static const char MARK[] = "TEST PROGRAM MARK";
    static int registered = cartridge_program_register(cartridge_program_t{ 0x1C8, MARK, start_marked });
    ASSERT_EQ(registered, 1);
    started = 0;
    uint32_t size = machine.rom_size;
    machine.rom_size = 0x400;
    memset(machine.rom, 0, 0x400);
    machine_reset(48000);
    EXPECT_EQ(started, 0);
    memcpy(machine.rom + 0x1C8, MARK, sizeof MARK - 1);
    machine_reset(48000);
    EXPECT_EQ(started, 1);
    // A marker cut off by the image's end is not found.
    machine.rom_size = 0x1C8 + 4;
    machine_reset(48000);
    EXPECT_EQ(started, 1);
    memset(machine.rom + 0x1C8, 0, sizeof MARK);
    machine.rom_size = size;
}

TEST_F(MachineTest, PadOneOnTheDataPortBothHalves)
{
    struct { uint16_t buttons; uint32_t th_high, th_low; } cases[] = {
        { 0, 0x7F, 0x33 },
        { CORE_BUTTON_U | CORE_BUTTON_R | CORE_BUTTON_C, 0x40 | 0x16, 0x32 },
        { CORE_BUTTON_A | CORE_BUTTON_S | CORE_BUTTON_D, 0x7D, 0x01 },
        { CORE_BUTTON_L | CORE_BUTTON_B | CORE_BUTTON_X, 0x40 | 0x2B, 0x33 },
    };
    for (const auto &c : cases) {
        machine.buttons = c.buttons;
        bus68k_write8(0, 0xA10003, 0x40);
        EXPECT_EQ(bus68k_read8(0, 0xA10003), c.th_high) << c.buttons;
        bus68k_write8(0, 0xA10003, 0x00);
        EXPECT_EQ(bus68k_read8(0, 0xA10003), c.th_low) << c.buttons;
    }
}

TEST_F(MachineTest, PwmSamplesBecomeTheFramesSound)
{
    const uint32_t pc = 0x06000100;
    sh2_write16(1, pc, 0x20004032, 1000);        // cycle: half is 500
    for (int i = 0; i < 400; i++) {
        sh2_write16(1, pc, 0x20004034, 750);     // left +half swing
        sh2_write16(1, pc, 0x20004036, 250);     // right -half swing
    }
    bus68k_write16(0, 0xA15138, 500);            // the 68000's mono write: silence
    machine_run_frame(0);
    ASSERT_GE(core_audio_frame_count, 800);
    EXPECT_EQ(core_audio_samples[0], 16384);
    EXPECT_EQ(core_audio_samples[1], -16384);
    // The 401 samples are stretched over the frame: the last output frames
    // hold the mono silence.
    EXPECT_EQ(core_audio_samples[2 * (core_audio_frame_count - 1)], 0);
    // A frame with no sample is silence.
    machine_run_frame(0);
    int loud = 0;
    for (int i = 0; i < 2 * core_audio_frame_count; i++)
        loud += core_audio_samples[i] != 0;
    EXPECT_EQ(loud, 0);
}
