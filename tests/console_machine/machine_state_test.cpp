// Saved states and sound: a state saved mid-run through machine_state_save
// and loaded into a second machine gives the same sound and pictures, frame
// by frame, as the machine that saved it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/machine/machine_boot.h"
#include "console/machine/machine_frame.h"
#include "console/psg/psg.h"
#include "console_machine/machine_cart_file.h"
#include "console_machine/machine_state_copy.h"

using namespace machine_state_copy;

namespace {

// The output count carries a fraction of a sample from frame to frame (NTSC:
// about 0.035 a frame). The state is saved once that fraction is past
// CARRY_BEFORE_SAVE of a sample, so that the compared frames see it pass a
// whole sample: a carry lost in the state then changes a frame's count.
constexpr double CARRY_BEFORE_SAVE = 0.75;
constexpr int FRAMES_BEFORE_SAVE_LIMIT = 40;
constexpr int FRAMES_COMPARED = 8;

// The FM chip's DAC on channel 6 and a PSG tone, so that every source of
// the mixer is heard beside the cartridge's PWM.
void add_fm_and_psg(machine_t *m)
{
    const uint8_t ym_writes[][3] = {{0, 0x2B, 0x80}, {0, 0x2A, 0xC8}, {2, 0xB6, 0xC0}};
    for (const auto &w : ym_writes) {
        ym2612_write(&m->ym, w[0], w[1]);
        ym2612_write(&m->ym, w[0] + 1, w[2]);
    }
    const uint8_t psg_writes[] = {0x8E, 0x0F, 0x92};   // tone 0 period 0xFE, attenuation 2
    for (uint8_t b : psg_writes)
        psg_write(&m->psg, b);
}

int64_t sound_energy(const machine_t *m)
{
    int64_t e = 0;
    for (int i = 1; i < 2 * m->audio_count; i++)
        e += m->audio[i] > m->audio[i - 1] ? m->audio[i] - m->audio[i - 1] : m->audio[i - 1] - m->audio[i];
    return e;
}

// PWM off: no PWM samples after the save, so the mixer holds the last one.
void pwm_off(machine_t *m)
{
    x32_write16(&m->x32, X32_MASTER, X32_AREA_SYS, X32_PWM_CONTROL, 0);
}

struct sound_case {
    const char *cart;
    int pwm_off_before_save;
    const char *name;
};

void PrintTo(const sound_case &c, std::ostream *os) { *os << c.name; }

class MachineStateSound : public ::testing::TestWithParam<sound_case> {};

TEST_P(MachineStateSound, ALoadedStateGivesTheSameSoundAndPictures)
{
    const sound_case &c = GetParam();
    const std::vector<uint8_t> rom = machine_cart_file::read_cartridge(c.cart);
    if (rom.empty())
        GTEST_SKIP() << "test cartridge " << c.cart << " not built (cross tools missing)";
    std::unique_ptr<machine_t> a(new machine_t), b(new machine_t);
    machine_init(a.get(), nullptr, nullptr);
    ASSERT_EQ(1, machine_load_rom(a.get(), rom.data(), (uint32_t)rom.size()));
    ASSERT_EQ(1, machine_boot(a.get()));
    add_fm_and_psg(a.get());
    const int64_t carry_wanted = (int64_t)(CARRY_BEFORE_SAVE * a->mixer.m68k_clock);
    for (int i = 0; i < FRAMES_BEFORE_SAVE_LIMIT && a->mixer.time_rest < carry_wanted; i++)
        machine_frame(a.get(), 0);
    ASSERT_GE(a->mixer.time_rest, carry_wanted);
    if (c.pwm_off_before_save)
        pwm_off(a.get());
    const std::vector<chunk_t> chunks = save_chunks(a.get());

    machine_init(b.get(), nullptr, nullptr);
    ASSERT_EQ(1, machine_load_rom(b.get(), rom.data(), (uint32_t)rom.size()));
    load_chunks(b.get(), chunks);
    for (int frame = 0; frame < FRAMES_COMPARED; frame++) {
        machine_frame(a.get(), 0);
        machine_frame(b.get(), 0);
        ASSERT_EQ(a->audio_count, b->audio_count) << frame;
        EXPECT_EQ(0, std::memcmp(a->audio, b->audio, sizeof(int16_t) * 2 * a->audio_count)) << frame;
        EXPECT_EQ(0, std::memcmp(a->screen, b->screen, sizeof a->own_screen)) << frame;
        EXPECT_GT(sound_energy(a.get()), 0) << frame;
    }
}

const sound_case SOUND_CASES[] = {
    {"hello.32x", 0, "Hello"},
    {"hello.32x", 1, "HelloPwmHeld"},
    {"pwm.32x", 0, "Pwm"},
};

INSTANTIATE_TEST_SUITE_P(Cartridges, MachineStateSound, ::testing::ValuesIn(SOUND_CASES),
                         [](const ::testing::TestParamInfo<sound_case> &info) { return std::string(info.param.name); });

} // namespace
