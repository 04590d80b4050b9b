// The frame's sound mixed from the YM2612, the PSG and the PWM: see mixer.h.
#include "console/mixer/mixer.h"

#include <cstring>

namespace {

constexpr int INT16_TOP = 32767;
constexpr int INT16_BOTTOM = -32768;

// One input of the mix in a single form: sample i is read at samples[i * stride], multiplied by
// gain and shifted right by shift.
struct source_t {
    const int16_t *samples;
    // 2 picks one side of interleaved stereo (the YM2612 and PWM); 1 reads the mono PSG.
    int stride;         // int16 values from one sample to the next
    int count;
    int16_t last;       // held when count is 0
    int gain;
    int shift;
};

// Adds a source stretched over n_out output samples to acc (stride 2): each
// output is the average of the input over the output's share of the frame,
// input sample i covering [i n_out, (i + 1) n_out) and output j covering
// [j n_in, (j + 1) n_in) on a common scale.
void add_stretched(const source_t &s, int32_t *acc, int n_out) {
    // A source that made nothing this frame holds its last sample over the whole frame.
    if (s.count == 0) {
        int32_t v = (s.last * s.gain) >> s.shift;
        for (int j = 0; j < n_out; j++) acc[2 * j] += v;
        return;
    }
    // Both sequences sit on a common scale of n_in * n_out units. pos walks that scale, and in_end
    // marks the end of input sample i. For example, 3 inputs over 2 outputs gives a scale of 6:
    // output 0 covers [0,3), so it is (2*s0 + 1*s1) / 3.
    int64_t n_in = s.count, pos = 0, in_end = n_out;
    int i = 0;
    for (int j = 0; j < n_out; j++) {
        int64_t out_end = (j + 1) * n_in, sum = 0;
        while (pos < out_end) {
            int64_t seg_end = in_end < out_end ? in_end : out_end;
            sum += s.samples[i * s.stride] * (seg_end - pos);
            pos = seg_end;
            if (pos == in_end) {
                i++;
                in_end += n_out;
            }
        }
        // Gain and shift are applied to the weighted sum before dividing by n_in, to keep
        // precision.
        acc[2 * j] += (int32_t)(((sum * s.gain) >> s.shift) / n_in);
    }
}

int16_t clip(int32_t v) {
    if (v > INT16_TOP) return INT16_TOP;
    if (v < INT16_BOTTOM) return INT16_BOTTOM;
    return (int16_t)v;
}

void add_sources(const mixer_t *m, int32_t *acc, int n_out) {
    // The YM2612 and PWM add their own side's column. The mono PSG is added to both sides.
    for (int side = 0; side < 2; side++) {
        source_t ym{m->ym + side, 2, m->ym_count, m->ym_last[side], MIXER_YM_GAIN, 0};
        source_t psg{m->psg, 1, m->psg_count, m->psg_last, MIXER_PSG_GAIN, 0};
        source_t pwm{m->pwm + side, 2, m->pwm_count, m->pwm_last[side], 1, MIXER_PWM_SHIFT};
        add_stretched(ym, acc + side, n_out);
        add_stretched(psg, acc + side, n_out);
        add_stretched(pwm, acc + side, n_out);
    }
}

// Keeps each source's last stereo pair or mono sample to hold in a silent frame, then empties the
// buffers for the next frame.
void keep_last_samples(mixer_t *m) {
    if (m->ym_count) {
        m->ym_last[0] = m->ym[2 * m->ym_count - 2];
        m->ym_last[1] = m->ym[2 * m->ym_count - 1];
    }
    if (m->psg_count) m->psg_last = m->psg[m->psg_count - 1];
    if (m->pwm_count) {
        m->pwm_last[0] = m->pwm[2 * m->pwm_count - 2];
        m->pwm_last[1] = m->pwm[2 * m->pwm_count - 1];
    }
    m->ym_count = m->psg_count = m->pwm_count = 0;
}

}  // namespace

void mixer_init(mixer_t *mixer, int32_t m68k_clock) {
    std::memset(mixer, 0, sizeof *mixer);
    mixer->m68k_clock = m68k_clock;
}

int mixer_run_ym(mixer_t *mixer, ym2612_t *ym, int32_t m68k_cycles) {
    // Writes after the samples already kept, with only the room left as capacity. Samples made
    // beyond that room are lost.
    int made = ym2612_run(ym, m68k_cycles, mixer->ym + 2 * mixer->ym_count, MIXER_YM_LIMIT - mixer->ym_count);
    mixer->ym_count += made;
    return made;
}

int mixer_run_psg(mixer_t *mixer, psg_t *psg, int32_t z80_cycles) {
    int made = psg_run(psg, z80_cycles, mixer->psg + mixer->psg_count, MIXER_PSG_LIMIT - mixer->psg_count);
    mixer->psg_count += made;
    return made;
}

int mixer_add_pwm(mixer_t *mixer, const int16_t *stereo, int count) {
    int room = MIXER_PWM_LIMIT - mixer->pwm_count;
    // Takes at most the room left and returns 0 once the buffer is full.
    int kept = count < room ? count : room;
    if (kept <= 0) return 0;
    std::memcpy(mixer->pwm + 2 * mixer->pwm_count, stereo, sizeof(int16_t) * 2 * kept);
    mixer->pwm_count += kept;
    return kept;
}

int mixer_frame_length(const mixer_t *mixer, int32_t frame_cycles) {
    if (mixer->m68k_clock <= 0 || frame_cycles <= 0) return 0;
    // Floor of (carry + cycles * 48000) / clock. Both terms are non-negative, so the result is
    // too.
    return (int)((mixer->time_rest + (int64_t)frame_cycles * MIXER_RATE) / mixer->m68k_clock);
}

int mixer_frame(mixer_t *mixer, int32_t frame_cycles, int16_t *out, int capacity) {
    int n = mixer_frame_length(mixer, frame_cycles);
    if (mixer->m68k_clock > 0 && frame_cycles > 0)
        mixer->time_rest += (int64_t)frame_cycles * MIXER_RATE - (int64_t)n * mixer->m68k_clock;
    // The carry above uses the full count, so samples lost to these limits are not carried into
    // the next frame.
    if (n > MIXER_OUT_LIMIT) n = MIXER_OUT_LIMIT;
    if (n > capacity) n = capacity;
    if (n < 0) n = 0;
    // Only the n pairs written are cleared, so the sum buffer's rest is never read.
    std::memset(mixer->sum, 0, sizeof(int32_t) * 2 * n);
    add_sources(mixer, mixer->sum, n);
    for (int j = 0; j < 2 * n; j++) out[j] = clip(mixer->sum[j]);
    keep_last_samples(mixer);
    return n;
}
