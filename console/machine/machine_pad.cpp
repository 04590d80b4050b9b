// The six-button pad on port 1 (see machine_pad.h).
#include "console/machine/machine_pad.h"

#include "console/machine/machine_scheduler.h"
#include "console/state_bytes.h"

namespace {

constexpr uint8_t PAD_LOW_SIX = 0x3F;
constexpr uint8_t PAD_READ_BITS = 0x7F;
constexpr uint8_t PAD_LOW_FOUR = 0x0F;
constexpr uint8_t PAD_D_U = 0x03;
constexpr uint8_t PAD_BITS_5_4 = 0x30;  // C B with TH high, S A (buttons 7-6) with TH low
constexpr int PAD_EXTRA_SHIFT = 8;      // Z Y X MODE from buttons 8-11 to bits 0-3
constexpr uint8_t PAD_ROUND = 4;        // falls in one round: the fourth ends it
constexpr uint8_t PAD_EXTRA_FALLS = 3;  // the fall that shows the identification, then the extras

int th_level(const machine_t *m)
{
    return (m->pad_control & MACHINE_PAD_TH) ? (m->pad_data & MACHINE_PAD_TH) != 0 : 1;
}

int64_t now(const machine_t *m) { return machine_cpu_time(m, MACHINE_68K); }

// The count starts again once TH has been still for the timeout.
void expire(machine_t *m, int64_t t)
{
    if (t >= m->pad_th_mclk && t - m->pad_th_mclk >= MACHINE_PAD_TIMEOUT_MCLK)
        m->pad_falls = 0;
}

uint8_t pad_lines(const machine_t *m, int th)
{
    const uint32_t up = ~m->buttons;
    const uint8_t start_a = (uint8_t)(up >> 2 & PAD_BITS_5_4);
    if (th) {
        if (m->pad_falls == PAD_EXTRA_FALLS)
            return (uint8_t)(MACHINE_PAD_TH | (up & PAD_BITS_5_4) | (up >> PAD_EXTRA_SHIFT & PAD_LOW_FOUR));
        return (uint8_t)(MACHINE_PAD_TH | (up & PAD_LOW_SIX));
    }
    if (m->pad_falls == PAD_EXTRA_FALLS)
        return start_a;
    if (m->pad_falls == PAD_ROUND)
        return (uint8_t)(start_a | PAD_LOW_FOUR);
    return (uint8_t)(start_a | (up & PAD_D_U));
}

} // namespace

uint8_t machine_pad_read(machine_t *m)
{
    expire(m, now(m));
    const uint8_t in = pad_lines(m, th_level(m));
    return (uint8_t)((in & ~m->pad_control & PAD_READ_BITS) | (m->pad_data & m->pad_control & PAD_READ_BITS));
}

void machine_pad_write(machine_t *m, int control, uint8_t value)
{
    const int before = th_level(m);
    if (control)
        m->pad_control = value;
    else
        m->pad_data = value;
    const int after = th_level(m);
    if (after == before)
        return;
    const int64_t t = now(m);
    expire(m, t);
    if (!after)
        m->pad_falls = m->pad_falls >= PAD_ROUND ? 1 : (uint8_t)(m->pad_falls + 1);
    m->pad_th_mclk = t;
}

void machine_pad_reset(machine_t *m)
{
    m->pad_falls = 0;
    m->pad_th_mclk = 0;
}

void machine_pad_state_save(const machine_t *m, uint8_t *out)
{
    out[0] = MACHINE_PAD_STATE_LAYOUT;
    out[1] = m->pad_falls;
    state_put_le(out + 2, (uint64_t)m->pad_th_mclk, 8);
}

int machine_pad_state_load(machine_t *m, const uint8_t *data, uint32_t size)
{
    if (size != MACHINE_PAD_STATE_SIZE || data[0] != MACHINE_PAD_STATE_LAYOUT || data[1] > PAD_ROUND)
        return 0;
    const int64_t t = (int64_t)state_get_le(data + 2, 8);
    if (t < 0)
        return 0;
    m->pad_falls = data[1];
    m->pad_th_mclk = t;
    return 1;
}
