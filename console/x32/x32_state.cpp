// The 32X chips' state chunks; layouts in x32_state.h. One visiting routine
// per chunk serves both directions so that saving and loading cannot drift
// apart.
#include "console/x32/x32_state.h"
#include "console/state_bytes.h"

#include <cstring>

namespace {

// The register chunk is 96 words. The FIFO, VDP and PWM blocks start at fixed word indices. Words
// that are not visited (45-47, 58-63 and 80-95) are saved as 0 and ignored on load.
constexpr int REG_WORDS = X32_STATE_REGS_SIZE / 2;
constexpr int FIFO_AT = 27, VDP_AT = 48, PWM_AT = 64;

// One routine serves both directions: with load set, the visitors copy words from w into the
// fields; otherwise they copy the fields into w.
struct visit_t {
    uint16_t *w;
    int load;
};

// A field of `mask` bits at word i.
template <class T>
void bits(visit_t &v, int i, T &field, uint32_t mask = 0xFFFF)
{
    // Loading masks the word to the field's width. Saving stores the field cast to 16 bits without
    // masking.
    if (v.load)
        field = (T)(v.w[i] & mask);
    else
        v.w[i] = (uint16_t)field;
}

// A count that indexes something: kept within low..high.
template <class T>
void count(visit_t &v, int i, T &field, int low, int high)
{
    // Saving stores the value unchanged; only loading clamps it.
    if (!v.load) {
        v.w[i] = (uint16_t)field;
        return;
    }
    // The word is read unsigned (0-65535) and then clamped. For example, the PWM timer, with range
    // 1-16, loads a stored 0 as 1 and a stored 40 as 16.
    int value = v.w[i];
    field = (T)(value < low ? low : value > high ? high : value);
}

void visit_sys(visit_t &v, x32_sys_t *s)
{
    // Words 0-26 follow the table in x32_state.h. Each mask keeps only the bits the register
    // holds; for example, word 13 drops bit 0 of the DREQ source low, which reads 0.
    bits(v, 0, s->adapter, 0x8083);
    bits(v, 1, s->mask[0], 0xF);
    bits(v, 2, s->mask[1], 0xF);
    bits(v, 3, s->hen, 1);
    bits(v, 4, s->cmd, 3);
    bits(v, 5, s->pending[0], 0x1F);
    bits(v, 6, s->pending[1], 0x1F);
    bits(v, 7, s->standby);
    bits(v, 8, s->bank, 3);
    bits(v, 9, s->hcount, 0xFF);
    count(v, 10, s->hcounter, -1, 0xFF);
    bits(v, 11, s->dreq_control, 3);
    bits(v, 12, s->dreq_source[0], 0xFF);
    bits(v, 13, s->dreq_source[1], 0xFFFE);
    bits(v, 14, s->dreq_dest[0], 0xFF);
    bits(v, 15, s->dreq_dest[1]);
    bits(v, 16, s->dreq_length, 0xFFFC);
    bits(v, 17, s->tv, 1);
    for (int i = 0; i < X32_COMM_PORTS; i++)
        bits(v, 18 + i, s->comm[i]);
    bits(v, 26, s->cart_absent, 1);
}

void visit_fifo(visit_t &v, x32_fifo_t *f)
{
    // The eight data words at 27-34 come first, then filled per block at 35-36 and taken at 37-38.
    // Both counts are clamped to the block size so they stay usable as indices.
    for (int b = 0; b < X32_FIFO_BLOCKS; b++) {
        for (int i = 0; i < X32_FIFO_BLOCK_WORDS; i++)
            bits(v, FIFO_AT + b * X32_FIFO_BLOCK_WORDS + i, f->word[b][i]);
        count(v, FIFO_AT + 8 + b, f->filled[b], 0, X32_FIFO_BLOCK_WORDS);
        count(v, FIFO_AT + 10 + b, f->taken[b], 0, X32_FIFO_BLOCK_WORDS);
    }
    bits(v, FIFO_AT + 12, f->write_block, 1);
    bits(v, FIFO_AT + 13, f->read_block, 1);
    bits(v, FIFO_AT + 14, f->active, 1);
    bits(v, FIFO_AT + 15, f->accepted);
    bits(v, FIFO_AT + 16, f->remaining);
    bits(v, FIFO_AT + 17, f->length);
}

void visit_vdp(visit_t &v, x32_vdp_t *d)
{
    bits(v, VDP_AT + 0, d->mode, X32_MODE_PRI | X32_MODE_240 | X32_MODE_BITS);
    bits(v, VDP_AT + 1, d->shift, 1);
    bits(v, VDP_AT + 2, d->fill_length, 0xFF);
    bits(v, VDP_AT + 3, d->fill_start);
    bits(v, VDP_AT + 4, d->fill_data);
    bits(v, VDP_AT + 5, d->fs, 1);
    bits(v, VDP_AT + 6, d->fs_requested, 1);
    bits(v, VDP_AT + 7, d->ntsc, 1);
    bits(v, VDP_AT + 8, d->vblank, 1);
    bits(v, VDP_AT + 9, d->hblank, 1);
}

void visit_pwm_fifo(visit_t &v, int at, x32_pwm_fifo_t *f)
{
    // Each FIFO takes five words: three entries masked to 12-bit widths, the count clamped to 0-3,
    // and the width in force. The left FIFO starts at word 66, the right at 71.
    for (int i = 0; i < X32_PWM_FIFO_DEPTH; i++)
        bits(v, at + i, f->entry[i], X32_PWM_WIDTH_MASK);
    count(v, at + 3, f->count, 0, X32_PWM_FIFO_DEPTH);
    bits(v, at + 4, f->last, X32_PWM_WIDTH_MASK);
}

void visit_pwm(visit_t &v, x32_t *x)
{
    // This takes the whole x32_t because word 79 holds x->line, which lies outside the PWM. The
    // timer is clamped to 1-16 because a TM of 0 means 16 cycles.
    x32_pwm_t *p = &x->pwm;
    bits(v, PWM_AT + 0, p->control, X32_PWM_CONTROL_BITS);
    bits(v, PWM_AT + 1, p->cycle, 0x0FFF);
    visit_pwm_fifo(v, PWM_AT + 2, &p->fifo[0]);
    visit_pwm_fifo(v, PWM_AT + 7, &p->fifo[1]);
    count(v, PWM_AT + 12, p->timer, 1, 16);
    bits(v, PWM_AT + 13, p->irq, 1);
    bits(v, PWM_AT + 14, p->dreq1);
    count(v, PWM_AT + 15, x->line, 0, 0x3FF);
}

void visit_regs(visit_t &v, x32_t *x)
{
    visit_sys(v, &x->sys);
    visit_fifo(v, &x->sys.fifo);
    visit_vdp(v, &x->vdp);
    visit_pwm(v, x);
}

} // namespace

void x32_state_save_regs(const x32_t *x, uint8_t *out)
{
    // w starts zeroed, so unvisited words are written as 0. With load 0 the visitors only read the
    // fields, so x is not written through the const_cast.
    uint16_t w[REG_WORDS] = {};
    visit_t v{w, 0};
    visit_regs(v, const_cast<x32_t *>(x));
    for (int i = 0; i < REG_WORDS; i++)
        state_put_le(out + 2 * i, w[i], 2);
}

int x32_state_load_regs(x32_t *x, const uint8_t *data, int length)
{
    // A wrong length returns 0 before anything in x changes. Otherwise all 96 words are decoded
    // first and then visited.
    if (length != X32_STATE_REGS_SIZE)
        return 0;
    uint16_t w[REG_WORDS];
    for (int i = 0; i < REG_WORDS; i++)
        w[i] = (uint16_t)state_get_le(data + 2 * i, 2);
    visit_t v{w, 1};
    visit_regs(v, x);
    return 1;
}

void x32_state_save_dram(const x32_t *x, uint8_t *out)
{
    // Copies both frame buffers as raw bytes starting at fb, which keeps their in-memory byte
    // order.
    std::memcpy(out, x->vdp.fb, X32_STATE_DRAM_SIZE);
}

int x32_state_load_dram(x32_t *x, const uint8_t *data, int length)
{
    if (length != X32_STATE_DRAM_SIZE)
        return 0;
    std::memcpy(x->vdp.fb, data, X32_STATE_DRAM_SIZE);
    return 1;
}

void x32_state_save_palette(const x32_t *x, uint8_t *out)
{
    for (int i = 0; i < X32_PALETTE_WORDS; i++)
        state_put_le(out + 2 * i, x->vdp.palette[i], 2);
}

int x32_state_load_palette(x32_t *x, const uint8_t *data, int length)
{
    if (length != X32_STATE_PALETTE_SIZE)
        return 0;
    for (int i = 0; i < X32_PALETTE_WORDS; i++)
        x->vdp.palette[i] = (uint16_t)state_get_le(data + 2 * i, 2);
    return 1;
}

void x32_state_save_events(const x32_t *x, uint8_t *out)
{
    // Zeroing first leaves words 4-7 at 0. The 32-bit PWM clock is widened to 8 bytes.
    std::memset(out, 0, X32_STATE_EVENTS_SIZE);
    state_put_le(out, x->vdp.now, 8);
    state_put_le(out + 8, x->vdp.busy_until, 8);
    state_put_le(out + 16, x->pwm.clock, 8);
    state_put_le(out + 24, x->catch_up.next_line, 8);
}

int x32_state_load_events(x32_t *x, const uint8_t *data, int length)
{
    if (length != X32_STATE_EVENTS_SIZE)
        return 0;
    // The VDP's two times are taken as stored, with no range check.
    x->vdp.now = (int64_t)state_get_le(data, 8);
    x->vdp.busy_until = (int64_t)state_get_le(data + 8, 8);
    // Both values are read as signed 64-bit numbers, so a stored value with its top bit set clamps
    // to 0 below.
    int64_t clock = (int64_t)state_get_le(data + 16, 8), next = (int64_t)state_get_le(data + 24, 8);
    // The PWM clock stays inside one longest cycle, the layer mark inside a frame.
    x->pwm.clock = (int32_t)(clock < 0 ? 0 : clock > 4095 ? 4095 : clock);
    x->catch_up.next_line = (int)(next < 0 ? 0 : next > 0x3FF ? 0x3FF : next);
    return 1;
}
