// System control instructions: the T bit and MAC clears, NOP, SLEEP, and the
// loads and stores of the control registers (SR, GBR, VBR: LDC/STC) and the
// system registers (MACH, MACL, PR: LDS/STS), plain and through memory.
// The SH-2 takes no interrupt right after any of these: they set irq_hold.
#include "console/sh2/sh2_decode.h"
#include "console/sh2/sh2_ops_common.h"

namespace {

#define RN s->r[sh2_n(op)]

void op_nop(sh2_t *, uint32_t) {}
void op_clrt(sh2_t *s, uint32_t) { s->sr &= ~SH2_SR_T; }
void op_sett(sh2_t *s, uint32_t) { s->sr |= SH2_SR_T; }
void op_clrmac(sh2_t *s, uint32_t)
{
    s->mach = 0;
    s->macl = 0;
}

// SLEEP: the processor stops until an interrupt; the run loop lets the time pass.
void op_sleep(sh2_t *s, uint32_t)
{
    s->sleeping = 1;
    s->clock += SH2_EXTRA_SLEEP;
    s->slice_end = s->clock;
}

// The register a control/system transfer names, by its field in bits 5-4.
enum sh2_creg { CREG_SR, CREG_GBR, CREG_VBR };
enum sh2_sreg { SREG_MACH, SREG_MACL, SREG_PR };

uint32_t *creg(sh2_t *s, int which) { return which == CREG_SR ? &s->sr : which == CREG_GBR ? &s->gbr : &s->vbr; }
uint32_t *sreg(sh2_t *s, int which) { return which == SREG_MACH ? &s->mach : which == SREG_MACL ? &s->macl : &s->pr; }

// A write of SR keeps the SH-2's bits only, and may unmask an interrupt.
void set_creg(sh2_t *s, int which, uint32_t v)
{
    if (which == CREG_SR) {
        s->sr = v & SH2_SR_MASK;
        s->slice_end = s->clock;
    } else {
        *creg(s, which) = v;
    }
}

// @Rn+ and @-Rn transfers of a long.
uint32_t pop_long(sh2_t *s, uint32_t op)
{
    uint32_t a = RN;
    uint32_t v = sh2_read<4>(s, a);
    RN = a + 4;
    return v;
}
void push_long(sh2_t *s, uint32_t op, uint32_t v)
{
    uint32_t a = RN - 4;
    sh2_write<4>(s, a, v);
    RN = a;
}

template <int WHICH> void op_ldc(sh2_t *s, uint32_t op)
{
    set_creg(s, WHICH, RN);
    s->irq_hold = 1;
}
template <int WHICH> void op_ldc_inc(sh2_t *s, uint32_t op)
{
    set_creg(s, WHICH, pop_long(s, op));
    s->clock += SH2_EXTRA_LOAD_SR;
    s->irq_hold = 1;
}
template <int WHICH> void op_stc(sh2_t *s, uint32_t op)
{
    RN = *creg(s, WHICH);
    s->irq_hold = 1;
}
template <int WHICH> void op_stc_dec(sh2_t *s, uint32_t op)
{
    push_long(s, op, *creg(s, WHICH));
    s->clock += SH2_EXTRA_STORE_CONTROL;
    s->irq_hold = 1;
}
template <int WHICH> void op_lds(sh2_t *s, uint32_t op)
{
    *sreg(s, WHICH) = RN;
    s->irq_hold = 1;
}
template <int WHICH> void op_lds_inc(sh2_t *s, uint32_t op)
{
    *sreg(s, WHICH) = pop_long(s, op);
    s->irq_hold = 1;
}
template <int WHICH> void op_sts(sh2_t *s, uint32_t op)
{
    RN = *sreg(s, WHICH);
    s->irq_hold = 1;
}
template <int WHICH> void op_sts_dec(sh2_t *s, uint32_t op)
{
    push_long(s, op, *sreg(s, WHICH));
    s->irq_hold = 1;
}

#undef RN

} // namespace

const sh2_op_pattern sh2_ops_system[] = {
    {"0000000000001001", op_nop, 0},
    {"0000000000001000", op_clrt, 0},
    {"0000000000011000", op_sett, 0},
    {"0000000000101000", op_clrmac, 0},
    {"0000000000011011", op_sleep, 0},
    {"0100mmmm00001110", op_ldc<CREG_SR>, 0},
    {"0100mmmm00011110", op_ldc<CREG_GBR>, 0},
    {"0100mmmm00101110", op_ldc<CREG_VBR>, 0},
    {"0100mmmm00000111", op_ldc_inc<CREG_SR>, 0},
    {"0100mmmm00010111", op_ldc_inc<CREG_GBR>, 0},
    {"0100mmmm00100111", op_ldc_inc<CREG_VBR>, 0},
    {"0000nnnn00000010", op_stc<CREG_SR>, 0},
    {"0000nnnn00010010", op_stc<CREG_GBR>, 0},
    {"0000nnnn00100010", op_stc<CREG_VBR>, 0},
    {"0100nnnn00000011", op_stc_dec<CREG_SR>, 0},
    {"0100nnnn00010011", op_stc_dec<CREG_GBR>, 0},
    {"0100nnnn00100011", op_stc_dec<CREG_VBR>, 0},
    {"0100mmmm00001010", op_lds<SREG_MACH>, 0},
    {"0100mmmm00011010", op_lds<SREG_MACL>, 0},
    {"0100mmmm00101010", op_lds<SREG_PR>, 0},
    {"0100mmmm00000110", op_lds_inc<SREG_MACH>, 0},
    {"0100mmmm00010110", op_lds_inc<SREG_MACL>, 0},
    {"0100mmmm00100110", op_lds_inc<SREG_PR>, 0},
    {"0000nnnn00001010", op_sts<SREG_MACH>, 0},
    {"0000nnnn00011010", op_sts<SREG_MACL>, 0},
    {"0000nnnn00101010", op_sts<SREG_PR>, 0},
    {"0100nnnn00000010", op_sts_dec<SREG_MACH>, 0},
    {"0100nnnn00010010", op_sts_dec<SREG_MACL>, 0},
    {"0100nnnn00100010", op_sts_dec<SREG_PR>, 0},
    {nullptr, nullptr, 0},
};
