// The rest of the 68000's line 4 and EXG: NEGX, NEG, CLR, NOT, TST, TAS, SWAP,
// EXT, EXG, CHK, MOVE USP, RESET, NOP and STOP.
//
// CLR reads its memory operand before writing it, as the processor does;
// RESET pulses the external reset line for 124 clocks (132 in all).
#include "console/m68k/m68k_ea.h"

enum unary_kind { UN_NEGX, UN_CLR, UN_NEG, UN_NOT };

template <int SZ, int K> static uint32_t unary(m68k_cpu_t *c, uint32_t v)
{
    switch (K) {
    case UN_NEGX: return alu_sub<SZ>(c, 0, v, flag(c, SR_X), 1, 1);
    case UN_NEG: return alu_sub<SZ>(c, 0, v, 0, 0, 1);
    case UN_CLR: flags_logic<SZ>(c, 0); return 0;
    default: flags_logic<SZ>(c, ~v); return ~v & sz_mask<SZ>();
    }
}

template <int SZ, int K> static void op_unary(m68k_cpu_t *c, uint32_t op)
{
    uint32_t mode = (op >> 3) & 7;
    if (mode == 0) {
        uint32_t *dn = &dreg(c, op);
        sz_set<SZ>(dn, unary<SZ, K>(c, *dn & sz_mask<SZ>()));
        prefetch(c);
        if (SZ == 4)
            idle(c, 2);
        return;
    }
    uint32_t a = ea_address<SZ>(c, mode, op);
    uint32_t v = mem_read<SZ>(c, a);
    uint32_t r = unary<SZ, K>(c, v);
    prefetch(c);
    mem_write<SZ>(c, a, r);
}

template <int SZ> static void op_tst(m68k_cpu_t *c, uint32_t op)
{
    uint32_t v = ea_read<SZ>(c, op >> 3, op);
    flags_logic<SZ>(c, v);
    prefetch(c);
}

static void op_tas(m68k_cpu_t *c, uint32_t op)
{
    uint32_t mode = (op >> 3) & 7;
    if (mode == 0) {
        uint32_t *dn = &dreg(c, op);
        flags_logic<1>(c, *dn);
        *dn |= 0x80;
        prefetch(c);
        return;
    }
    uint32_t a = ea_address<1>(c, mode, op);
    uint32_t v = mem_read<1>(c, a);
    flags_logic<1>(c, v);
    idle(c, 2);
    mem_write<1>(c, a, v | 0x80);
    prefetch(c);
}

static void op_swap(m68k_cpu_t *c, uint32_t op)
{
    uint32_t *dn = &dreg(c, op);
    *dn = (*dn >> 16) | (*dn << 16);
    flags_logic<4>(c, *dn);
    prefetch(c);
}

static void op_ext(m68k_cpu_t *c, uint32_t op)
{
    uint32_t *dn = &dreg(c, op);
    if (op & 0x40) {
        *dn = (uint32_t)(int32_t)(int16_t)*dn;
        flags_logic<4>(c, *dn);
    } else {
        sz_set<2>(dn, (uint32_t)(int32_t)(int8_t)*dn);
        flags_logic<2>(c, *dn);
    }
    prefetch(c);
}

static void op_exg(m68k_cpu_t *c, uint32_t op)
{
    uint32_t mode = (op >> 3) & 0x1F;
    uint32_t *x = mode == 9 ? &areg(c, op >> 9) : &dreg(c, op >> 9);
    uint32_t *y = mode == 8 ? &dreg(c, op) : &areg(c, op);
    uint32_t t = *x;
    *x = *y;
    *y = t;
    prefetch(c);
    idle(c, 2);
}

// CHK <ea>,Dn: traps when Dn (word) is negative or above the bound.
static void op_chk(m68k_cpu_t *c, uint32_t op)
{
    int32_t bound = (int16_t)ea_read<2>(c, op >> 3, op);
    int32_t v = (int16_t)dreg(c, op >> 9);
    uint16_t f = (uint16_t)(c->sr & ~(SR_N | SR_Z | SR_V | SR_C));
    if (v == 0) f |= SR_Z;
    if (v < 0) f |= SR_N;
    c->sr = f;
    if (v > bound || v < 0) {
        // The bound test (Dn - bound in 16 bits) comes first; a negative Dn
        // that passes it costs one more step unless that subtraction
        // overflowed.
        int32_t diff = (int16_t)(v - bound);
        int overflow = ((v ^ bound) & (v ^ diff) & 0x8000) != 0;
        idle(c, (v <= bound && !overflow) ? 10 : 8);
        m68k_exception(c, VEC_CHK, c->pc - 2, 0);
        return;
    }
    prefetch(c);
    idle(c, 6);
}

static int supervisor_or_trap(m68k_cpu_t *c)
{
    if (c->sr & SR_S)
        return 1;
    m68k_privilege(c);
    return 0;
}

static void op_move_usp(m68k_cpu_t *c, uint32_t op)
{
    if (!supervisor_or_trap(c))
        return;
    if (op & 8)
        areg(c, op) = c->usp;
    else
        c->usp = areg(c, op);
    prefetch(c);
}

constexpr int RESET_LINE_CLOCKS = 128;

static void op_reset(m68k_cpu_t *c, uint32_t)
{
    if (!supervisor_or_trap(c))
        return;
    if (c->reset_out)
        c->reset_out(c->bus.user);
    idle(c, RESET_LINE_CLOCKS);
    prefetch(c);
}

static void op_nop(m68k_cpu_t *c, uint32_t) { prefetch(c); }

// STOP #sr: loads SR and waits for an interrupt above the new mask (or a
// trace). The queue keeps the immediate word; pc stays.
static void op_stop(m68k_cpu_t *c, uint32_t)
{
    if (!supervisor_or_trap(c))
        return;
    uint32_t sr = c->irc;
    idle(c, 4);
    m68k_set_sr(c, (uint16_t)sr);
    c->stopped = 1;
}

template <int K> static m68k_op_t pick(int size)
{
    return size == 0 ? op_unary<1, K> : size == 1 ? op_unary<2, K> : op_unary<4, K>;
}

m68k_op_t m68k_decode_misc(uint32_t op)
{
    uint32_t mode = (op >> 3) & 7, reg = op & 7;
    int size = (int)((op >> 6) & 3);
    if ((op & 0xF900) == 0x4000 && size != 3) {   // NEGX CLR NEG NOT
        if (!ea_ok(mode, reg, EA_DATA_ALT))
            return nullptr;
        switch ((op >> 9) & 3) {
        case 0: return pick<UN_NEGX>(size);
        case 1: return pick<UN_CLR>(size);
        case 2: return pick<UN_NEG>(size);
        default: return pick<UN_NOT>(size);
        }
    }
    if ((op & 0xFF00) == 0x4A00) {
        if (op == 0x4AFC)
            return nullptr;   // ILLEGAL
        if (size == 3)
            return ea_ok(mode, reg, EA_DATA_ALT) ? op_tas : nullptr;
        if (!ea_ok(mode, reg, EA_DATA_ALT))
            return nullptr;
        return size == 0 ? op_tst<1> : size == 1 ? op_tst<2> : op_tst<4>;
    }
    if ((op & 0xFFF8) == 0x4840)
        return op_swap;
    if ((op & 0xFFB8) == 0x4880)
        return op_ext;
    if ((op & 0xF130) == 0xC100 && ((op >> 3) & 0x1F) != 0 && (((op >> 3) & 0x1F) == 8 || ((op >> 3) & 0x1F) == 9 || ((op >> 3) & 0x1F) == 0x11))
        return op_exg;
    if ((op & 0xF1C0) == 0x4180)
        return ea_ok(mode, reg, EA_DATA) ? op_chk : nullptr;
    if ((op & 0xFFF0) == 0x4E60)
        return op_move_usp;
    switch (op) {
    case 0x4E70: return op_reset;
    case 0x4E71: return op_nop;
    case 0x4E72: return op_stop;
    default: return nullptr;
    }
}
