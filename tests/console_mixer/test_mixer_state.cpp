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
constexpr int32_t FRAME_CYCLES = 127841;   // 800.0007 output samples: a carry every frame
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

struct layout_case_t {
    const char *what;
    int64_t carry;
    int16_t ym_l, ym_r, psg, pwm_l, pwm_r;
    uint8_t bytes[MIXER_STATE_SIZE];
};

const layout_case_t LAYOUT_CASES[] = {
    {"the layout's example", 7000, -2, 5, 0, 0, 0, {1, 0x58, 0x1B, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 5, 0, 0, 0, 0, 0, 0, 0}},
    {"the largest carry", 7670452, 0x1234, -0x1235, -32768, 32767, -1,
     {1, 0xB4, 0x0A, 0x75, 0, 0, 0, 0, 0, 0x34, 0x12, 0xCB, 0xED, 0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF}},
    {"no carry", 0, 7, -7, 300, -300, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0xF9, 0xFF, 0x2C, 0x01, 0xD4, 0xFE, 1, 0}},
};

// Each field at its place: saved into exactly the layout's bytes (and no
// further), and the bytes loaded back into a mixer holding other values.
TEST(MixerState, TheLayoutBothWays)
{
    std::unique_ptr<mixer_t> m(new mixer_t);
    for (const layout_case_t &c : LAYOUT_CASES) {
        mixer_init(m.get(), CLOCK);
        m->time_rest = c.carry;
        m->ym_last[0] = c.ym_l;
        m->ym_last[1] = c.ym_r;
        m->psg_last = c.psg;
        m->pwm_last[0] = c.pwm_l;
        m->pwm_last[1] = c.pwm_r;
        uint8_t bytes[MIXER_STATE_SIZE + 4];
        std::memset(bytes, 0xA5, sizeof bytes);
        mixer_state_save(m.get(), bytes);
        for (int i = 0; i < MIXER_STATE_SIZE; i++) EXPECT_EQ(c.bytes[i], bytes[i]) << c.what << " byte " << i;
        for (int i = MIXER_STATE_SIZE; i < MIXER_STATE_SIZE + 4; i++) EXPECT_EQ(0xA5, bytes[i]) << c.what << " byte " << i;
    }
    // Loaded in a second round, so that no load follows the save of its own values.
    for (const layout_case_t &c : LAYOUT_CASES) {
        mixer_init(m.get(), CLOCK);
        m->time_rest = 1234;
        m->ym_last[0] = m->ym_last[1] = m->psg_last = m->pwm_last[0] = m->pwm_last[1] = 99;
        m->ym_count = 3;
        m->psg_count = 4;
        m->pwm_count = 5;
        ASSERT_EQ(1, mixer_state_load(m.get(), c.bytes, MIXER_STATE_SIZE)) << c.what;
        EXPECT_EQ(c.carry, m->time_rest) << c.what;
        EXPECT_EQ(c.ym_l, m->ym_last[0]) << c.what;
        EXPECT_EQ(c.ym_r, m->ym_last[1]) << c.what;
        EXPECT_EQ(c.psg, m->psg_last) << c.what;
        EXPECT_EQ(c.pwm_l, m->pwm_last[0]) << c.what;
        EXPECT_EQ(c.pwm_r, m->pwm_last[1]) << c.what;
        EXPECT_EQ(0, m->ym_count + m->psg_count + m->pwm_count) << c.what;
    }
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

// The value written little-endian over `width` bytes from `at`.
struct refused_t { const char *what; int length; int at; int width; uint64_t value; };

TEST(MixerState, RefusedBytesLeaveTheMixerAsItWas)
{
    std::unique_ptr<sound_t> s(new sound_t);
    start(s.get());
    full_frame(s.get());
    uint8_t good[MIXER_STATE_SIZE + 1], before[MIXER_STATE_SIZE], after[MIXER_STATE_SIZE];
    mixer_state_save(&s->mixer, good);
    good[MIXER_STATE_SIZE] = 0;
    const refused_t cases[] = {
        {"short", MIXER_STATE_SIZE - 1, 0, 1, 1},
        {"long", MIXER_STATE_SIZE + 1, 0, 1, 1},
        {"format", MIXER_STATE_SIZE, 0, 1, 2},
        {"carry negative", MIXER_STATE_SIZE, 8, 1, 0x80},
        {"carry of -1", MIXER_STATE_SIZE, 1, 8, ~0ull},
        {"carry of a whole sample", MIXER_STATE_SIZE, 1, 8, (uint64_t)CLOCK},
        {"carry past a whole sample", MIXER_STATE_SIZE, 3, 1, 0x76},   // 0x76xxxx: past the clock (0x750AB5)
    };
    for (const refused_t &c : cases) {
        uint8_t bytes[MIXER_STATE_SIZE + 1];
        std::memcpy(bytes, good, sizeof bytes);
        for (int i = 0; i < c.width; i++) bytes[c.at + i] = (uint8_t)(c.value >> 8 * i);
        mixer_state_save(&s->mixer, before);
        EXPECT_EQ(0, mixer_state_load(&s->mixer, bytes, c.length)) << c.what;
        mixer_state_save(&s->mixer, after);
        EXPECT_EQ(0, std::memcmp(before, after, MIXER_STATE_SIZE)) << c.what;
    }
}

} // namespace
