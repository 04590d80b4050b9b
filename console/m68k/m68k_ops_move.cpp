// The 68000's data movement: MOVE, MOVEA, MOVEQ, MOVEM, MOVEP, LEA and PEA.
//
// MOVE's destination has its own time: Dn 0, (An)/(An)+/-(An) one write (no
// idle for -(An)), d16(An) and abs.W an extension word and a write, d8(An,Xn)
// two idle clocks more, abs.L two extension words. MOVEM moves n registers in
// 8+4n (to memory) or 12+4n (to registers, with one extra word read past the
// last) clocks plus the address's extension words, twice 4n for long.
#include "console/m68k/m68k_ea.h"

// The flags a MOVE has set when its write faults: all of them, except for a
// long to (An) or (An)+ (none yet from a register or immediate, N and Z of
// the low word from memory) and a long from a register or immediate to a
// mode with extension words (N and Z only).
template <int SZ> static uint16_t move_fault_flags(uint32_t op, uint16_t before, uint16_t after, uint32_t v)
{
    uint32_t smode = (op >> 3) & 7, dmode = (op >> 6) & 7;
    int from_memory = smode >= 2 && !(smode == 7 && (op & 7) == 4);
    if (SZ != 4 || dmode == 4)
        return after;
    if (from_memory && dmode != 2 && dmode != 3)
        return after;
    if (from_memory) {   // N and Z of the low word only
        uint16_t f = (uint16_t)(after & ~(SR_N | SR_Z));
        if (v & 0x8000) f |= SR_N;
        if (!(v & 0xFFFF)) f |= SR_Z;
        return f;
    }
    if (dmode == 2 || dmode == 3)
        return before;
    return (uint16_t)((after & ~(SR_V | SR_C)) | (before & (SR_V | SR_C)));
}

template <int SZ> static void op_move(m68k_cpu_t *c, uint32_t op)
{
    uint32_t v = ea_read<SZ>(c, op >> 3, op);
    uint32_t mode = (op >> 6) & 7, reg = (op >> 9) & 7;
    const uint16_t before = c->sr;
    flags_logic<SZ>(c, v);
    if (mode == 0) {
        sz_set<SZ>(&c->ctx.d[reg], v);
        prefetch(c);
        return;
    }
    // A faulting write stacks the pc as it was after the source operand.
    // (An)+ moves on only once the write is done; a long -(An) writes its
    // low word first (so an odd address faults at An - 2) and moves An after.
    const uint32_t pc_after_source = c->pc;
    const uint16_t after = c->sr;
    const int long_pre = SZ == 4 && mode == 4;
    uint32_t a;
    if (mode == 3)
        a = c->ctx.a[reg];
    else if (long_pre)
        a = c->ctx.a[reg] - 4;
    else
        a = ea_address<SZ>(c, mode, reg, 0);
    if (mode == 4 && !long_pre)
        prefetch(c);
    c->ae_adjust = (int32_t)(pc_after_source - (c->pc - 2));
    c->sr = move_fault_flags<SZ>(op, before, after, v);
    if (long_pre && (a & 1)) {
        idle(c, 4);   // the queue refill goes ahead of the faulting write
        m68k_address_error(c, a + 2, 0, SPACE_DATA);
    }
    mem_write<SZ>(c, a, v);
    c->sr = after;
    if (mode == 3)
        c->ctx.a[reg] += (SZ == 1 && reg == 7) ? 2 : SZ;
    if (long_pre)
        c->ctx.a[reg] = a;
    if (mode != 4 || long_pre)
        prefetch(c);
}

template <int SZ> static void op_movea(m68k_cpu_t *c, uint32_t op)
{
    uint32_t v = (uint32_t)sz_sext<SZ>(ea_read<SZ>(c, op >> 3, op));
    areg(c, op >> 9) = v;
    prefetch(c);
}

static void op_moveq(m68k_cpu_t *c, uint32_t op)
{
    uint32_t v = (uint32_t)(int32_t)(int8_t)op;
    dreg(c, op >> 9) = v;
    flags_logic<4>(c, v);
    prefetch(c);
}

// MOVEM registers to memory; -(An) stores A7..D0 downwards and the address
// register keeps its value from before the instruction if it is stored.
template <int SZ> static void op_movem_store(m68k_cpu_t *c, uint32_t op)
{
    uint32_t mask = fetch_ext(c);
    uint32_t mode = (op >> 3) & 7;
    if (mode == 4) {
        uint32_t *an = &areg(c, op);
        uint32_t a = *an;
        c->ae_adjust = 2;
        for (int i = 0; i < 16; i++) {
            if (!(mask & (1u << i)))
                continue;
            a -= SZ;
            if (SZ == 4 && (a & 1))   // the low word goes first
                m68k_address_error(c, a + 2, 0, SPACE_DATA);
            mem_write<SZ>(c, a, rreg(c, 15 - i));
        }
        *an = a;
        prefetch(c);
        return;
    }
    uint32_t a = ea_address<SZ>(c, mode, op);
    c->ae_adjust = 2;
    for (int i = 0; i < 16; i++) {
        if (!(mask & (1u << i)))
            continue;
        mem_write<SZ>(c, a, rreg(c, i));
        a += SZ;
    }
    prefetch(c);
}

// MOVEM memory to registers; word values are sign-extended into the whole
// register, and (An)+ leaves An past the last register loaded.
template <int SZ> static void op_movem_load(m68k_cpu_t *c, uint32_t op)
{
    uint32_t mask = fetch_ext(c);
    uint32_t mode = (op >> 3) & 7, reg = op & 7;
    int space = ea_space(mode, reg);
    uint32_t a = mode == 3 ? areg(c, reg) : ea_address<SZ>(c, mode, reg);
    c->ae_adjust = 2;
    for (int i = 0; i < 16; i++) {
        if (!(mask & (1u << i)))
            continue;
        uint32_t v = mem_read<SZ>(c, a, space);
        rreg(c, i) = SZ == 2 ? (uint32_t)(int32_t)(int16_t)v : v;
        a += SZ;
        if (mode == 3)
            areg(c, reg) = a;
    }
    mem_read<2>(c, a, space);   // the extra word the processor reads
    prefetch(c);
}

// MOVEP: alternate bytes at d16(Ay), high byte first.
static void op_movep(m68k_cpu_t *c, uint32_t op)
{
    uint32_t a = areg(c, op) + (uint32_t)(int32_t)(int16_t)fetch_ext(c);
    uint32_t *dn = &dreg(c, op >> 9);
    int n = (op & 0x40) ? 4 : 2;
    if (op & 0x80) {
        for (int i = 0; i < n; i++)
            mem_write<1>(c, a + 2 * (uint32_t)i, *dn >> (8 * (n - 1 - i)));
    } else {
        uint32_t v = 0;
        for (int i = 0; i < n; i++)
            v = (v << 8) | mem_read<1>(c, a + 2 * (uint32_t)i);
        if (n == 2)
            sz_set<2>(dn, v);
        else
            *dn = v;
    }
    prefetch(c);
}

static inline int indexed(uint32_t op)
{
    uint32_t mode = (op >> 3) & 7;
    return mode == 6 || (mode == 7 && (op & 7) == 3);
}

static void op_lea(m68k_cpu_t *c, uint32_t op)
{
    uint32_t a = ea_address<4>(c, op >> 3, op);
    if (indexed(op))
        idle(c, 2);
    areg(c, op >> 9) = a;
    prefetch(c);
}

static void op_pea(m68k_cpu_t *c, uint32_t op)
{
    uint32_t a = ea_address<4>(c, op >> 3, op);
    if (indexed(op))
        idle(c, 2);
    uint32_t mode = (op >> 3) & 7;
    if (mode == 7 && (op & 7) <= 1) {   // absolute: the prefetch comes before the push
        prefetch(c);
        c->ctx.a[7] -= 4;
        mem_write<4>(c, c->ctx.a[7], a);
        return;
    }
    c->ctx.a[7] -= 4;
    mem_write<4>(c, c->ctx.a[7], a);
    prefetch(c);
}

m68k_op_t m68k_decode_move(uint32_t op)
{
    uint32_t line = op >> 12;
    uint32_t smode = (op >> 3) & 7, sreg = op & 7, dmode = (op >> 6) & 7, dreg_ = (op >> 9) & 7;
    if (line >= 1 && line <= 3) {
        int sz = line == 1 ? 1 : line == 3 ? 2 : 4;
        if (!ea_ok(smode, sreg, sz == 1 ? EA_DATA : EA_ALL))
            return nullptr;
        if (dmode == 1) {
            if (sz == 1)
                return nullptr;
            return sz == 2 ? op_movea<2> : op_movea<4>;
        }
        if (!ea_ok(dmode, dreg_, EA_DATA_ALT))
            return nullptr;
        return sz == 1 ? op_move<1> : sz == 2 ? op_move<2> : op_move<4>;
    }
    if (line == 7)
        return (op & 0x100) ? nullptr : op_moveq;
    if ((op & 0xFB80) == 0x4880) {   // MOVEM
        int l = (op & 0x40) != 0;
        if (op & 0x400) {
            if (!ea_ok(smode, sreg, EA_CONTROL | EA_POST))
                return nullptr;
            return l ? op_movem_load<4> : op_movem_load<2>;
        }
        if (!ea_ok(smode, sreg, EA_CONTROL_ALT | EA_PRE))
            return nullptr;
        return l ? op_movem_store<4> : op_movem_store<2>;
    }
    if ((op & 0xF138) == 0x0108)
        return op_movep;
    if ((op & 0xF1C0) == 0x41C0)
        return ea_ok(smode, sreg, EA_CONTROL) ? op_lea : nullptr;
    if ((op & 0xFFC0) == 0x4840)
        return ea_ok(smode, sreg, EA_CONTROL) ? op_pea : nullptr;
    return nullptr;
}
