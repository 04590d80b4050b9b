// One sample of the YM2612's channels: see ym2612_channel.h.
#include "console/ym2612/ym2612_channel.h"

#include "console/ym2612/ym2612_envelope.h"
#include "console/ym2612/ym2612_operator.h"

namespace {

// Phases are 20-bit counters, so each sample's advance wraps with this mask rather than
// overflowing into unused bits.
constexpr int PHASE_MASK = (1 << YM_PHASE_BITS) - 1;
// Feedback shifts the sum of operator 1's last two outputs right by 10 - FB: FB 7 shifts by 3, FB
// 1 by 9.
constexpr int FEEDBACK_SHIFT_TOP = 10;
constexpr int SPECIAL_CHANNEL = 2;            // channel 3
constexpr int DAC_CHANNEL = 5;                // channel 6
constexpr int DAC_MIDDLE = 128;
constexpr int LFO_HALF = YM_LFO_STEPS / 2;
// The 128 LFO steps shifted right by 2 give pm_step 0-31, the range ym_pm_fnum expects.
constexpr int PM_STEP_SHIFT = 2;              // 32 PM positions of 4 LFO steps

// Samples per LFO step for each rate: 128 steps make the documented 3.98,
// 5.56, 6.02, 6.37, 6.88, 9.63, 48.1 and 72.2 Hz at the chip's 8 MHz rating
// (55556 samples a second), a little slower at the Mega Drive's 7.67 MHz.
constexpr uint8_t LFO_PERIOD[8] = {109, 78, 72, 68, 63, 45, 9, 6};
// AM depth by sensitivity: 0, 1.4, 5.9 and 11.8 dB at the triangle's peak.
constexpr uint8_t AM_SHIFT[4] = {8, 3, 1, 0};

// In channel 3's special mode, operators at indices 0-2 take their own F-number and block from the
// special arrays; index 3, and every operator of the other channels, uses the channel's.
void operator_frequency(const ym2612_t *ym, int c, int i, uint16_t *fnum, uint8_t *block) {
    if (c == SPECIAL_CHANNEL && ym->channel3_mode && i < 3) {
        *fnum = ym->special_fnum[i];
        *block = ym->special_block[i];
        return;
    }
    *fnum = ym->channel[c].fnum;
    *block = ym->channel[c].block;
}

// Phase increments with the LFO's frequency modulation, for this sample.
void modulate_frequency(ym2612_t *ym, int c) {
    ym_channel_t *ch = &ym->channel[c];
    // Only the increment is rebuilt here; key codes stay those of the unmodulated frequency that
    // ym_channel_update_frequency set.
    int pm_step = ym->lfo_counter >> PM_STEP_SHIFT;
    for (int i = 0; i < YM_OPERATORS; i++) {
        uint16_t fnum;
        uint8_t block;
        operator_frequency(ym, c, i, &fnum, &block);
        ym_operator_t *op = &ch->op[i];
        op->increment = ym_phase_increment(ym_pm_fnum(fnum, pm_step, ch->pms), block,
                                           op->detune, op->multiple, op->key_code);
    }
}

int lfo_am(const ym2612_t *ym, int ams) {
    int c = ym->lfo_counter;
    // A triangle over the 128 steps: it rises 0-63 over the first half and falls 63-0 over the
    // second. Example: counter 70 gives 63 - 6 = 57, so AMS 3 (shift 0) adds 114, while AMS 0
    // (shift 8) adds at most 126 >> 8 = 0.
    int triangle = (c & LFO_HALF) ? (LFO_HALF - 1) - (c & (LFO_HALF - 1)) : (c & (LFO_HALF - 1));
    return (triangle * 2) >> AM_SHIFT[ams];
}

int out(const ym_operator_t *op, int modulation, int attenuation) {
    return ym_operator_output(op->phase, modulation, attenuation);
}

// The algorithm's carriers' sum (each cut to 9 bits) from operator 1's output.
int run_algorithm(const ym_channel_t *ch, int o1, const int *att) {
    const ym_operator_t *op = ch->op;
    int o2, o3, o4;
    switch (ch->algorithm) {
    case 0:
        o2 = out(&op[1], o1 >> 1, att[1]);
        o3 = out(&op[2], o2 >> 1, att[2]);
        return out(&op[3], o3 >> 1, att[3]) >> YM_OUTPUT_SHIFT;
    case 1:
        o2 = out(&op[1], 0, att[1]);
        o3 = out(&op[2], (o1 + o2) >> 1, att[2]);
        return out(&op[3], o3 >> 1, att[3]) >> YM_OUTPUT_SHIFT;
    case 2:
        o2 = out(&op[1], 0, att[1]);
        o3 = out(&op[2], o2 >> 1, att[2]);
        return out(&op[3], (o1 + o3) >> 1, att[3]) >> YM_OUTPUT_SHIFT;
    case 3:
        o2 = out(&op[1], o1 >> 1, att[1]);
        o3 = out(&op[2], 0, att[2]);
        return out(&op[3], (o2 + o3) >> 1, att[3]) >> YM_OUTPUT_SHIFT;
    case 4:
        o2 = out(&op[1], o1 >> 1, att[1]);
        o3 = out(&op[2], 0, att[2]);
        o4 = out(&op[3], o3 >> 1, att[3]);
        return (o2 >> YM_OUTPUT_SHIFT) + (o4 >> YM_OUTPUT_SHIFT);
    case 5:
        o2 = out(&op[1], o1 >> 1, att[1]);
        o3 = out(&op[2], o1 >> 1, att[2]);
        o4 = out(&op[3], o1 >> 1, att[3]);
        return (o2 >> YM_OUTPUT_SHIFT) + (o3 >> YM_OUTPUT_SHIFT) + (o4 >> YM_OUTPUT_SHIFT);
    case 6:
        o2 = out(&op[1], o1 >> 1, att[1]);
        o3 = out(&op[2], 0, att[2]);
        o4 = out(&op[3], 0, att[3]);
        return (o2 >> YM_OUTPUT_SHIFT) + (o3 >> YM_OUTPUT_SHIFT) + (o4 >> YM_OUTPUT_SHIFT);
    default:
        o2 = out(&op[1], 0, att[1]);
        o3 = out(&op[2], 0, att[2]);
        o4 = out(&op[3], 0, att[3]);
        return (o1 >> YM_OUTPUT_SHIFT) + (o2 >> YM_OUTPUT_SHIFT) + (o3 >> YM_OUTPUT_SHIFT) +
               (o4 >> YM_OUTPUT_SHIFT);
    }
}

// Keeps the summed carriers inside the 9-bit signed range, -256 to 255; up to four carriers can
// overflow it.
int clip_channel(int value) {
    if (value > YM_CHANNEL_MAX) return YM_CHANNEL_MAX;
    if (value < YM_CHANNEL_MIN) return YM_CHANNEL_MIN;
    return value;
}

}  // namespace

// The key code must be set first, because detune's size depends on it. pm_position -1 never
// matches a real position (0-31), so the next sample with PM active rebuilds the modulated
// increments from these new values.
void ym_channel_update_frequency(ym2612_t *ym, int c) {
    ym_channel_t *ch = &ym->channel[c];
    for (int i = 0; i < YM_OPERATORS; i++) {
        uint16_t fnum;
        uint8_t block;
        operator_frequency(ym, c, i, &fnum, &block);
        ym_operator_t *op = &ch->op[i];
        op->key_code = ym_key_code(fnum, block);
        op->increment = ym_phase_increment(fnum, block, op->detune, op->multiple, op->key_code);
    }
    ch->pm_position = -1;
}

void ym_lfo_step(ym2612_t *ym) {
    // With the LFO off, counter and divider are held at 0, so the AM triangle gives 0 and the PM
    // position is 0.
    if (!ym->lfo_on) {
        ym->lfo_counter = 0;
        ym->lfo_divider = 0;
        return;
    }
    // The divider counts samples up to the rate's period. Example: rate 0 has period 109, so one
    // LFO cycle takes 128 * 109 = 13952 samples.
    if (++ym->lfo_divider >= LFO_PERIOD[ym->lfo_rate]) {
        ym->lfo_divider = 0;
        ym->lfo_counter = (ym->lfo_counter + 1) & (YM_LFO_STEPS - 1);
    }
}

int ym_channel_sample(ym2612_t *ym, int c) {
    ym_channel_t *ch = &ym->channel[c];
    // The LFO's frequency swing changes only every 4 of its steps.
    int pm_position = ym->lfo_counter >> PM_STEP_SHIFT;
    // Increments are rebuilt only when the 4-step PM position moves, not on every sample.
    if (ym->lfo_on && ch->pms && ch->pm_position != pm_position) {
        modulate_frequency(ym, c);
        ch->pm_position = (int8_t)pm_position;
    }
    int am = lfo_am(ym, ch->ams);
    int att[YM_OPERATORS];
    // All four attenuations are read before any operator runs, because the algorithm needs them
    // all.
    for (int i = 0; i < YM_OPERATORS; i++) att[i] = ym_env_attenuation(&ch->op[i], am);

    // Worked example: FB 7 with last outputs 800 and 600 gives (800 + 600) >> 3 = 175 sine steps
    // of self-modulation.
    int self = ch->feedback
                   ? (ch->feedback_history[0] + ch->feedback_history[1]) >> (FEEDBACK_SHIFT_TOP - ch->feedback)
                   : 0;
    int o1 = out(&ch->op[0], self, att[0]);
    // History shifts only after o1 is computed, so this sample's feedback used the previous two
    // outputs.
    ch->feedback_history[1] = ch->feedback_history[0];
    ch->feedback_history[0] = (int16_t)o1;
    int value = clip_channel(run_algorithm(ch, o1, att));

    // Phases advance after the outputs, so this sample was computed at the old phase.
    for (int i = 0; i < YM_OPERATORS; i++)
        ch->op[i].phase = (ch->op[i].phase + ch->op[i].increment) & PHASE_MASK;
    // Channel 6's operators still run and advance even when the DAC replaces their output.
    // Example: DAC data 200 gives (200 - 128) * 2 = 144, which stays within 9 bits.
    if (c == DAC_CHANNEL && ym->dac_on) value = (ym->dac_data - DAC_MIDDLE) * 2;
    ch->output = (int16_t)value;
    return value;
}

// Zero stays zero, and the sign decides which way the step goes: 124 becomes 128, -3 becomes -7.
int ym_dac_output(int value) {
    if (value > 0) return value + YM_DAC_GAP;
    if (value < 0) return value - YM_DAC_GAP;
    return 0;
}
