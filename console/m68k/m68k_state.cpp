// Packs and unpacks the 68000's context; the layout is in m68k_state.h.
#include "console/m68k/m68k_state.h"

#include "console/m68k/m68k_internal.h"
#include "console/state_bytes.h"

// Bits 3-5 share byte 82 with the interrupt level in bits 0-2, while the RUN_ bits go to byte 88,
// so the equal values of the two groups never meet in one byte.
enum : uint8_t {
    LINE_AUTO = 1 << 3, LINE_SPURIOUS = 1 << 4, LINE_NMI_TAKEN = 1 << 5,
    RUN_STOPPED = 1 << 0, RUN_HALTED = 1 << 1, RUN_TRACE = 1 << 2,
};

void m68k_cpu_pack(const m68k_cpu_t *c, uint8_t out[M68K_STATE_SIZE])
{
    for (int i = 0; i < 8; i++) {
        state_put_le(out + 4 * i, c->ctx.d[i], 4);
        state_put_le(out + 32 + 4 * i, c->ctx.a[i], 4);
    }
    state_put_le(out + 64, c->usp, 4);
    state_put_le(out + 68, c->ssp, 4);
    state_put_le(out + 72, c->pc, 4);
    state_put_le(out + 76, c->ir, 2);
    state_put_le(out + 78, c->irc, 2);
    state_put_le(out + 80, c->sr, 2);
    uint8_t line = (uint8_t)(c->irq_level & 7);
    uint8_t vector = 0;
    if (c->irq_vector == M68K_AUTOVECTOR)
        line |= LINE_AUTO;
    else if (c->irq_vector < 0)
        line |= LINE_SPURIOUS;
    else
        vector = (uint8_t)c->irq_vector;
    if (c->nmi_latched)
        line |= LINE_NMI_TAKEN;
    out[82] = line;
    out[83] = vector;
    // The signed count is stored as its bit pattern, so -5 packs as FB FF FF FF and comes back as
    // -5 through the int32_t cast in m68k_cpu_unpack.
    state_put_le(out + 84, (uint32_t)c->ctx.cycles, 4);
    out[88] = (uint8_t)((c->stopped ? RUN_STOPPED : 0) | (c->halted ? RUN_HALTED : 0) |
                        (c->trace_pending ? RUN_TRACE : 0));
    state_put_le(out + 89, c->clock, 7);
}

int m68k_cpu_unpack(m68k_cpu_t *c, const uint8_t *in, size_t length)
{
    // The length is checked before any field is written, so a wrong-sized buffer leaves the
    // processor untouched.
    if (length != M68K_STATE_SIZE)
        return 0;
    for (int i = 0; i < 8; i++) {
        c->ctx.d[i] = (uint32_t)state_get_le(in + 4 * i, 4);
        c->ctx.a[i] = (uint32_t)state_get_le(in + 32 + 4 * i, 4);
    }
    c->usp = (uint32_t)state_get_le(in + 64, 4);
    c->ssp = (uint32_t)state_get_le(in + 68, 4);
    c->pc = (uint32_t)state_get_le(in + 72, 4);
    c->ir = (uint16_t)state_get_le(in + 76, 2);
    c->irc = (uint16_t)state_get_le(in + 78, 2);
    // Bits outside SR_MASK in the stream are dropped.
    c->sr = (uint16_t)(state_get_le(in + 80, 2) & SR_MASK);
    uint8_t line = in[82];
    c->irq_level = line & 7;
    // The auto-vector bit wins when both bits are set, and a spurious line always comes back as
    // M68K_SPURIOUS whatever negative value was packed.
    c->irq_vector = (line & LINE_AUTO) ? M68K_AUTOVECTOR : (line & LINE_SPURIOUS) ? M68K_SPURIOUS : in[83];
    c->nmi_latched = (line & LINE_NMI_TAKEN) != 0;
    c->ctx.cycles = (int32_t)(uint32_t)state_get_le(in + 84, 4);
    c->stopped = (in[88] & RUN_STOPPED) != 0;
    c->halted = (in[88] & RUN_HALTED) != 0;
    c->trace_pending = (in[88] & RUN_TRACE) != 0;
    c->clock = state_get_le(in + 89, 7);
    // in_group0 is not in the packed layout; loading always clears it.
    c->in_group0 = 0;
    return 1;
}
