// The PWM sound; see pwm.h.
#include "console/stand_in/pwm.h"

#include <cstring>

// The frame's stereo samples in write order; pwm_mix drains them.
static int16_t samples[PWM_FRAME_SAMPLES][2];
static int sample_count;
static uint32_t cycle;
static uint32_t control;
static int32_t pending_left;
// Set by a left write and cleared by the next right write, which takes pending_left as its left
// half.
static int left_waiting;

void pwm_reset(void)
{
    sample_count = 0;
    cycle = 0;
    control = 0;
    pending_left = 0;
    left_waiting = 0;
}

// A width as a signed sample: half the period is silence, 0 and the full
// period the two extremes. No period means silence.
static int32_t sample_of(uint32_t width)
{
    int32_t half = (int32_t)(cycle / 2);
    if (half == 0)
        return 0;
    // The masked width's distance from the middle is scaled to 16 bits: cycle 1000 and width 1000
    // give 32768, clamped to 32767, and width 0 gives -32768.
    int64_t v = ((int64_t)(int32_t)(width & PWM_CYCLE_MASK) - half) * 32768 / half;
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    return (int32_t)v;
}

static void add_sample(int32_t left, int32_t right)
{
    if (sample_count == PWM_FRAME_SAMPLES)
        return;
    samples[sample_count][0] = (int16_t)left;
    samples[sample_count][1] = (int16_t)right;
    sample_count++;
}

void pwm_write(uint32_t offset, uint32_t value)
{
    // Clearing bit 0 lets a byte access at the odd offset reach the same register.
    switch (offset & ~1u) {
    case PWM_CONTROL: control = value & 0xFFFF; break;
    case PWM_CYCLE: cycle = value & PWM_CYCLE_MASK; break;
    case PWM_LEFT:
        pending_left = sample_of(value);
        left_waiting = 1;
        break;
    case PWM_RIGHT:
        // A right write with no left width waiting pairs with a silent left half.
        add_sample(left_waiting ? pending_left : 0, sample_of(value));
        left_waiting = 0;
        break;
    case PWM_MONO: {
        int32_t s = sample_of(value);
        add_sample(s, s);
        break;
    }
    default: break;
    }
}

uint32_t pwm_read(uint32_t offset)
{
    switch (offset & ~1u) {
    case PWM_CONTROL: return control;
    case PWM_CYCLE: return cycle;
    default: return 0;
    }
}

void pwm_mix(int16_t *out, int frames)
{
    if (sample_count == 0) {
        memset(out, 0, (size_t)frames * 2 * sizeof out[0]);
    } else {
        for (int i = 0; i < frames; i++) {
            // Each output frame takes the sample at or before its share of the frame: 3 samples
            // over 6 frames give samples 0, 0, 1, 1, 2, 2.
            int k = (int)((int64_t)i * sample_count / frames);
            out[2 * i] = samples[k][0];
            out[2 * i + 1] = samples[k][1];
        }
    }
    // Only the collected samples are dropped; cycle, control and a waiting left width carry over.
    sample_count = 0;
}
