// The 32X PWM: registers, FIFOs, the cycle and its timer; rules in x32_pwm.h.
#include "console/x32/x32_pwm.h"

#include <cstring>

static constexpr int TIMER_ZERO_MEANS = 16;
static constexpr int CYCLE_ZERO_MEANS = 4096;
static constexpr uint16_t CYCLE_BITS = 0x0FFF;
// Output routing (0 and 3: off).
static constexpr int MODE_SAME = 1, MODE_OTHER = 2;

void x32_pwm_reset(x32_pwm_t *p)
{
    std::memset(p, 0, sizeof *p);
    p->timer = TIMER_ZERO_MEANS;
}

static int timer_period(const x32_pwm_t *p)
{
    int tm = p->control >> 8 & 0xF;
    return tm ? tm : TIMER_ZERO_MEANS;
}

int32_t x32_pwm_period(const x32_pwm_t *p)
{
    int reload = (p->cycle - 1) & CYCLE_BITS;
    return reload ? reload : CYCLE_ZERO_MEANS;
}

static uint16_t fifo_status(const x32_pwm_fifo_t *f)
{
    return (uint16_t)((f->count == X32_PWM_FIFO_DEPTH ? X32_PWM_FIFO_FULL : 0)
                      | (f->count == 0 ? X32_PWM_FIFO_EMPTY : 0));
}

uint16_t x32_pwm_read16(const x32_pwm_t *p, uint32_t offset)
{
    switch (offset & ~1u) {
    case X32_PWM_CONTROL: return p->control;
    case X32_PWM_CYCLE: return p->cycle;
    case X32_PWM_LEFT: return fifo_status(&p->fifo[0]);
    case X32_PWM_RIGHT: return fifo_status(&p->fifo[1]);
    case X32_PWM_MONO: {
        uint16_t l = fifo_status(&p->fifo[0]), r = fifo_status(&p->fifo[1]);
        return (uint16_t)(((l | r) & X32_PWM_FIFO_FULL) | (l & r & X32_PWM_FIFO_EMPTY));
    }
    default: return 0;
    }
}

static void push(x32_pwm_fifo_t *f, uint16_t width)
{
    width &= X32_PWM_WIDTH_MASK;
    if (f->count == X32_PWM_FIFO_DEPTH)
        f->entry[X32_PWM_FIFO_DEPTH - 1] = width;
    else
        f->entry[f->count++] = width;
}

void x32_pwm_write16(x32_pwm_t *p, uint32_t offset, uint16_t value, int from68k)
{
    switch (offset & ~1u) {
    case X32_PWM_CONTROL:
        if (from68k)
            p->control = (uint16_t)((p->control & ~X32_PWM_68K_CONTROL_BITS) | (value & X32_PWM_68K_CONTROL_BITS));
        else
            p->control = value & X32_PWM_CONTROL_BITS;
        p->timer = (uint8_t)timer_period(p);
        break;
    case X32_PWM_CYCLE: p->cycle = value & CYCLE_BITS; break;
    case X32_PWM_LEFT: push(&p->fifo[0], value); break;
    case X32_PWM_RIGHT: push(&p->fifo[1], value); break;
    case X32_PWM_MONO:
        push(&p->fifo[0], value);
        push(&p->fifo[1], value);
        break;
    default: break;
    }
}

// Byte writes: the control and cycle registers take the byte into their
// half; a width register takes the byte as the low or high part of a width
// made with the other half 0 (choice: programs write widths as words).
void x32_pwm_write8(x32_pwm_t *p, uint32_t offset, uint8_t value, int from68k)
{
    uint32_t even = offset & ~1u;
    uint16_t word = (even == X32_PWM_CONTROL || even == X32_PWM_CYCLE) ? x32_pwm_read16(p, even) : 0;
    word = (offset & 1) ? (uint16_t)((word & 0xFF00) | value) : (uint16_t)((word & 0x00FF) | value << 8);
    x32_pwm_write16(p, even, word, from68k);
}

static void pop(x32_pwm_fifo_t *f)
{
    if (f->count == 0)
        return;
    f->last = f->entry[0];
    f->count--;
    std::memmove(f->entry, f->entry + 1, sizeof(uint16_t) * f->count);
}

// One output's width: 0 off or prohibited, else the routed FIFO's width.
static int routed_fifo(const x32_pwm_t *p, int side)
{
    int mode = p->control >> (2 * side) & 3;
    if (mode == MODE_SAME)
        return side;
    if (mode == MODE_OTHER)
        return side ^ 1;
    return -1;
}

static int16_t sample_of(int width, int period)
{
    int32_t s = (int32_t)(((int64_t)width - period / 2) * 65536 / period);
    return (int16_t)(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
}

static void end_of_cycle(x32_pwm_t *p, int16_t *pair)
{
    int src[2] = {routed_fifo(p, 0), routed_fifo(p, 1)};
    // A FIFO feeding both outputs pops once a cycle.
    if (src[0] >= 0) pop(&p->fifo[src[0]]);
    if (src[1] >= 0 && src[1] != src[0]) pop(&p->fifo[src[1]]);
    int period = x32_pwm_period(p);
    for (int side = 0; side < 2; side++)
        pair[side] = src[side] < 0 ? 0 : sample_of(p->fifo[src[side]].last, period);
    if (--p->timer == 0) {
        p->timer = (uint8_t)timer_period(p);
        p->irq = 1;
        if (p->control & X32_PWM_RTP)
            p->dreq1++;
    }
}

int x32_pwm_run(x32_pwm_t *p, int32_t sh2_clocks, int16_t *out, int capacity)
{
    int kept = 0;
    if (routed_fifo(p, 0) < 0 && routed_fifo(p, 1) < 0)
        return 0;   // both outputs off (or prohibited, which counts as off): the counter does not run
    p->clock += sh2_clocks;
    int32_t period = x32_pwm_period(p);
    while (p->clock >= period) {
        p->clock -= period;
        int16_t pair[2];
        end_of_cycle(p, pair);
        if (kept < capacity) {
            out[2 * kept] = pair[0];
            out[2 * kept + 1] = pair[1];
            kept++;
        }
    }
    return kept;
}

int x32_pwm_take_irq(x32_pwm_t *p)
{
    int irq = p->irq;
    p->irq = 0;
    return irq;
}

int x32_pwm_take_dreq1(x32_pwm_t *p)
{
    int n = p->dreq1;
    p->dreq1 = 0;
    return n;
}
