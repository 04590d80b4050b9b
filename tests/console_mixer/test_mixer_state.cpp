// The mixer's state bytes: the layout's worked example, a mixer restored
// from them sounding like the one that saved them (the carried fraction and
// the held samples both heard), and the bytes it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "console/mixer/mixer_state.h"
#include "console_ym2612/ym_test.h"

namespace {

constexpr int32_t CLOCK = 7670453;
constexpr int32_t FRAME_CYCLES = 127841;   // 799.99 output samples: a carry every frame
constexpr int PWM_PAIRS = 300;

struct sound_t {
    ym2612_t ym;
    psg_t psg;
    mixer_t mixer;
    int16_t out[2 * MIXER_OUT_LIMIT];
    int16_t pwm[2 * PWM_PAIRS];
};

// The FM DAC at a fixed level, a PSG tone, a PWM ramp: every held sample non-zero.
void start(sound_t *s)
{
    ym2612_reset(&s->ym);
    psg_reset(&s->psg);
    mixer_init(&s->mixer, CLOCK);
    ym_reg(&s->ym, 0, 0x2B, 0x80);
    ym_reg(&s->ym, 0, 0x2A, 0xD0);
    const uint8_t psg_writes[] = {0x8E, 0x0F, 0x91};
    for (uint8_t b : psg_writes) psg_write(&s->psg, b);
    for (int i = 0; i < PWM_PAIRS; i++) {
        s->pwm[2 * i] = (int16_t)(40 * i - 6000);
        s->pwm[2 * i + 1] = (int16_t)(3000 - 25 * i);
    }
}

int full_frame(sound_t *s)
{
    mixer_run_ym(&s->mixer, &s->ym, FRAME_CYCLES);
    mixer_run_psg(&s->mixer, &s->psg, FRAME_CYCLES * 7 / 15);
    mixer_add_pwm(&s->mixer, s->pwm, PWM_PAIRS);
    return mixer_frame(&s->mixer, FRAME_CYCLES, s->out, MIXER_OUT_LIMIT);
}

// A frame in which no source makes a sample: only the held ones sound.
int quiet_frame(sound_t *s) { return mixer_frame(&s->mixer, FRAME_CYCLES, s->out, MIXER_OUT_LIMIT); }

TEST(MixerState, TheLayoutsExample)
{
    std::unique_ptr<mixer_t> m(new mixer_t);
    mixer_init(m.get(), CLOCK);
    m->time_rest = 7000;
    m->ym_last[0] = -2;
    m->ym_last[1] = 5;
    uint8_t bytes[MIXER_STATE_SIZE];
    mixer_state_save(m.get(), bytes);
    const uint8_t want[MIXER_STATE_SIZE] = {1, 0x58, 0x1B, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 5, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(want, bytes, MIXER_STATE_SIZE));
}

TEST(MixerState, ARestoredMixerSoundsLikeTheOneThatSaved)
{
    std::unique_ptr<sound_t> a(new sound_t), b(new sound_t), fresh(new sound_t);
    start(a.get());
    start(b.get());
    start(fresh.get());
    for (int i = 0; i < 3; i++) full_frame(a.get());
    uint8_t bytes[MIXER_STATE_SIZE];
    mixer_state_save(&a->mixer, bytes);
    ASSERT_EQ(1, mixer_state_load(&b->mixer, bytes, MIXER_STATE_SIZE));
    for (int frame = 0; frame < 4; frame++) {
        const int n = quiet_frame(a.get());
        ASSERT_EQ(n, quiet_frame(b.get())) << frame;
        EXPECT_EQ(0, std::memcmp(a->out, b->out, sizeof(int16_t) * 2 * n)) << frame;
        // Without the state the held samples and the count differ.
        const int n_fresh = quiet_frame(fresh.get());
        EXPECT_TRUE(n_fresh != n || std::memcmp(a->out, fresh->out, sizeof(int16_t) * 2 * n) != 0) << frame;
    }
}

struct refused_t { const char *what; int length; int at; uint8_t value; };

TEST(MixerState, RefusedBytesLeaveTheMixerAsItWas)
{
    std::unique_ptr<sound_t> s(new sound_t);
    start(s.get());
    full_frame(s.get());
    uint8_t good[MIXER_STATE_SIZE + 1], before[MIXER_STATE_SIZE], after[MIXER_STATE_SIZE];
    mixer_state_save(&s->mixer, good);
    good[MIXER_STATE_SIZE] = 0;
    const refused_t cases[] = {
        {"short", MIXER_STATE_SIZE - 1, 0, 1},
        {"long", MIXER_STATE_SIZE + 1, 0, 1},
        {"format", MIXER_STATE_SIZE, 0, 2},
        {"carry negative", MIXER_STATE_SIZE, 8, 0x80},
        {"carry of a whole sample", MIXER_STATE_SIZE, 3, 0x76},   // 0x76xxxx: past the clock (0x750AB5)
    };
    for (const refused_t &c : cases) {
        uint8_t bytes[MIXER_STATE_SIZE + 1];
        std::memcpy(bytes, good, sizeof bytes);
        bytes[c.at] = c.value;
        mixer_state_save(&s->mixer, before);
        EXPECT_EQ(0, mixer_state_load(&s->mixer, bytes, c.length)) << c.what;
        mixer_state_save(&s->mixer, after);
        EXPECT_EQ(0, std::memcmp(before, after, MIXER_STATE_SIZE)) << c.what;
    }
}

} // namespace
