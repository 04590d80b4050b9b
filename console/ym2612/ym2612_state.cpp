// The YM2612's save-state chunks: see ym2612_state.h for the layouts.
#include "console/ym2612/ym2612_state.h"

#include <cstring>

#include "console/ym2612/ym2612_channel.h"
#include "console/ym2612/ym2612_envelope.h"
#include "console/ym2612/ym2612_operator.h"

namespace {

// Loaded phases are cut to the 20 bits the phase counter uses.
constexpr uint32_t PHASE_MASK = (1u << YM_PHASE_BITS) - 1;

// A cursor over one buffer: saving uses only out, loading uses only in, and at counts the bytes
// done.
struct bytes_t {
    uint8_t *out;          // writing
    const uint8_t *in;     // reading
    int at;
};

// Writes little-endian, low byte first: 617 in 2 bytes is 0x69 0x02.
void put(bytes_t *b, uint32_t v, int size) {
    for (int i = 0; i < size; i++) b->out[b->at++] = (uint8_t)(v >> (8 * i));
}

// Reads little-endian, so it is the inverse of put for the same size.
uint32_t get(bytes_t *b, int size) {
    uint32_t v = 0;
    for (int i = 0; i < size; i++) v |= (uint32_t)b->in[b->at++] << (8 * i);
    return v;
}

// 10 bytes: 4 + 2 + 1 + 1 + 1 + 1.
void save_operator(bytes_t *b, const ym_operator_t *op) {
    put(b, op->phase, 4);
    put(b, op->level, 2);
    put(b, op->env_phase, 1);
    put(b, op->key, 1);
    put(b, op->ssg_invert, 1);
    put(b, op->ssg_held, 1);
}

// Each field is masked to its width. The & 3 on the envelope phase always yields one of the four
// phases.
void load_operator(bytes_t *b, ym_operator_t *op) {
    op->phase = get(b, 4) & PHASE_MASK;
    op->level = (uint16_t)(get(b, 2) & YM_LEVEL_MAX);
    op->env_phase = (uint8_t)(get(b, 1) & 3);
    op->key = (uint8_t)(get(b, 1) & 1);
    op->ssg_invert = (uint8_t)(get(b, 1) & 1);
    op->ssg_held = (uint8_t)(get(b, 1) & 1);
}

// 9 channel bytes plus 4 operators of 10 bytes each makes 49, so six channels run from offset 513
// to 807.
void save_channel(bytes_t *b, const ym_channel_t *ch) {
    put(b, ch->fnum, 2);
    put(b, ch->block, 1);
    put(b, (uint16_t)ch->feedback_history[0], 2);
    put(b, (uint16_t)ch->feedback_history[1], 2);
    put(b, (uint16_t)ch->output, 2);
    for (int i = 0; i < YM_OPERATORS; i++) save_operator(b, &ch->op[i]);
}

// Reads the low 16 bits as signed, then clamps to ±8191. This keeps feedback inside what an
// operator can output, so the feedback sum cannot grow past it.
int16_t clamp_operator_output(uint32_t v) {
    int x = (int16_t)v;
    if (x > YM_OPERATOR_MAX) return YM_OPERATOR_MAX;
    if (x < -YM_OPERATOR_MAX) return -YM_OPERATOR_MAX;
    return (int16_t)x;
}

void load_channel(bytes_t *b, ym_channel_t *ch) {
    // The F-number is cut to 11 bits and the block to 3.
    ch->fnum = (uint16_t)(get(b, 2) & 0x7FF);
    ch->block = (uint8_t)(get(b, 1) & 7);
    ch->feedback_history[0] = clamp_operator_output(get(b, 2));
    ch->feedback_history[1] = clamp_operator_output(get(b, 2));
    ch->output = (int16_t)get(b, 2);
    for (int i = 0; i < YM_OPERATORS; i++) load_operator(b, &ch->op[i]);
}

// 24 bytes in total, from offset 807 to 831, which is YM_STATE_SIZE.
void save_globals(bytes_t *b, const ym2612_t *ym) {
    put(b, ym->address[0], 1);
    put(b, ym->address[1], 1);
    put(b, ym->fnum_latch, 1);
    put(b, ym->special_latch, 1);
    for (int i = 0; i < 3; i++) put(b, ym->special_fnum[i], 2);
    for (int i = 0; i < 3; i++) put(b, ym->special_block[i], 1);
    put(b, ym->channel3_keys, 1);
    put(b, ym->csm_keyed, 1);
    put(b, ym->lfo_counter, 1);
    put(b, ym->lfo_divider, 1);
    put(b, ym->env_counter, 2);
    put(b, ym->env_divider, 1);
    put(b, (uint32_t)ym->clock_rest, 4);
}

void load_globals(bytes_t *b, ym2612_t *ym) {
    ym->address[0] = (uint8_t)get(b, 1);
    ym->address[1] = (uint8_t)get(b, 1);
    ym->fnum_latch = (uint8_t)get(b, 1);
    ym->special_latch = (uint8_t)get(b, 1);
    for (int i = 0; i < 3; i++) ym->special_fnum[i] = (uint16_t)(get(b, 2) & 0x7FF);
    for (int i = 0; i < 3; i++) ym->special_block[i] = (uint8_t)(get(b, 1) & 7);
    ym->channel3_keys = (uint8_t)(get(b, 1) & 15);
    ym->csm_keyed = (uint8_t)(get(b, 1) & 15);
    ym->lfo_counter = (uint8_t)(get(b, 1) & (YM_LFO_STEPS - 1));
    ym->lfo_divider = (uint8_t)get(b, 1);   // a divider past its period wraps at the next step
    ym->env_counter = (uint16_t)get(b, 2);
    // The modulo keeps the divider below its three-sample tick.
    ym->env_divider = (uint8_t)(get(b, 1) % YM_ENV_SAMPLES_PER_TICK);
    ym->clock_rest = (int32_t)(get(b, 4) % YM_CLOCKS_PER_SAMPLE);
}

// Holds the timer fields across the reset in ym2612_state_load, because the chip chunk does not
// carry them.
struct timers_t {
    uint16_t a_period, a_count, b_count;
    uint8_t b_period, b_divider, control, status;
    int32_t busy;
};

timers_t take_timers(const ym2612_t *ym) {
    return {ym->timer_a_period, ym->timer_a_count, ym->timer_b_count, ym->timer_b_period,
            ym->timer_b_divider, ym->timer_control, ym->status, ym->busy_clocks};
}

void give_timers(ym2612_t *ym, const timers_t &t) {
    ym->timer_a_period = t.a_period;
    ym->timer_a_count = t.a_count;
    ym->timer_b_count = t.b_count;
    ym->timer_b_period = t.b_period;
    ym->timer_b_divider = t.b_divider;
    ym->timer_control = t.control;
    ym->status = t.status;
    ym->busy_clocks = t.busy;
}

}  // namespace

// out must hold YM_STATE_SIZE bytes. The order is format byte, both register parts copied raw, the
// six channels, then the globals, and it must match the order in ym2612_state_load.
void ym2612_state_save(const ym2612_t *ym, uint8_t *out) {
    bytes_t b{out, nullptr, 0};
    put(&b, YM_STATE_FORMAT, 1);
    std::memcpy(out + b.at, ym->regs, sizeof ym->regs);
    b.at += sizeof ym->regs;
    for (int c = 0; c < YM_CHANNELS; c++) save_channel(&b, &ym->channel[c]);
    save_globals(&b, ym);
}

int ym2612_state_load(ym2612_t *ym, const uint8_t *data, int length) {
    // Both checks come before anything is written, so a rejected chunk leaves the chip as it was.
    if (length != YM_STATE_SIZE || data[0] != YM_STATE_FORMAT) return 0;
    // The timers are taken before the reset and given back at the end, so whatever the reset does
    // to them, they come through unchanged.
    timers_t timers = take_timers(ym);
    ym2612_reset(ym);
    bytes_t b{nullptr, data, 1};
    std::memcpy(ym->regs, data + b.at, sizeof ym->regs);
    b.at += sizeof ym->regs;
    // The running values loaded below are written after this, so they take precedence over
    // anything it sets in the same fields.
    ym2612_restore_registers(ym);
    for (int c = 0; c < YM_CHANNELS; c++) load_channel(&b, &ym->channel[c]);
    load_globals(&b, ym);
    // This must follow load_globals, because channel 3's special F-numbers arrive there. It
    // rebuilds key codes and increments from the loaded frequencies and resets each channel's PM
    // position.
    for (int c = 0; c < YM_CHANNELS; c++) ym_channel_update_frequency(ym, c);
    give_timers(ym, timers);
    return 1;
}

// 15 bytes: 1 + 2 + 2 + 1 + 2 + 1 + 1 + 1 + 4.
void ym2612_timer_state_save(const ym2612_t *ym, uint8_t *out) {
    bytes_t b{out, nullptr, 0};
    put(&b, YM_STATE_FORMAT, 1);
    put(&b, ym->timer_a_period, 2);
    put(&b, ym->timer_a_count, 2);
    put(&b, ym->timer_b_period, 1);
    put(&b, ym->timer_b_count, 2);
    put(&b, ym->timer_b_divider, 1);
    put(&b, ym->timer_control, 1);
    put(&b, ym->status, 1);
    put(&b, (uint32_t)ym->busy_clocks, 4);
}

// Unlike the chip chunk, this load does not reset the chip. It only masks each value and clamps
// busy clocks to 0 through YM_BUSY_CLOCKS.
int ym2612_timer_state_load(ym2612_t *ym, const uint8_t *data, int length) {
    if (length != YM_TIMER_STATE_SIZE || data[0] != YM_STATE_FORMAT) return 0;
    bytes_t b{nullptr, data, 1};
    ym->timer_a_period = (uint16_t)(get(&b, 2) & 0x3FF);
    ym->timer_a_count = (uint16_t)(get(&b, 2) & 0x3FF);
    ym->timer_b_period = (uint8_t)get(&b, 1);
    ym->timer_b_count = (uint16_t)(get(&b, 2) & 0xFF);
    ym->timer_b_divider = (uint8_t)(get(&b, 1) & 15);
    ym->timer_control = (uint8_t)(get(&b, 1) & 15);
    ym->status = (uint8_t)(get(&b, 1) & 3);
    int32_t busy = (int32_t)get(&b, 4);
    ym->busy_clocks = busy < 0 ? 0 : (busy > YM_BUSY_CLOCKS ? YM_BUSY_CLOCKS : busy);
    return 1;
}
