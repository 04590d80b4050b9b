// The 68000's shifts and rotates: ASL/ASR, LSL/LSR, ROXL/ROXR, ROL/ROR on a
// data register (count 1-8 in the opcode or a register's value modulo 64) or
// on a memory word (by one).
//
// Register forms take 6 + 2n clocks (byte, word) or 8 + 2n (long) for a
// count of n. Flags: C the last bit out (0 for a zero count, X for ROX with a
// zero count), X the same except for ROL/ROR and zero counts, V only for ASL
// (any change of the top bit during the shift).
#include "console/m68k/m68k_ea.h"

enum shift_kind { SH_AS, SH_LS, SH_ROX, SH_RO };

template <int SZ> static uint32_t shift(m68k_cpu_t *c, int kind, int left, uint32_t v, uint32_t n)
{
    const uint32_t msb = sz_msb<SZ>(), mask = sz_mask<SZ>();
    v &= mask;
    uint32_t x = flag(c, SR_X), carry = 0, overflow = 0;
    for (uint32_t i = 0; i < n; i++) {
        uint32_t out;
        if (left) {
            out = (v & msb) != 0;
            uint32_t in = kind == SH_ROX ? x : kind == SH_RO ? out : 0;
            uint32_t nv = ((v << 1) | in) & mask;
            if ((nv ^ v) & msb)
                overflow = 1;
            v = nv;
        } else {
            out = v & 1;
            uint32_t in = kind == SH_ROX ? x : kind == SH_RO ? out : kind == SH_AS ? (v & msb) != 0 : 0;
            v = (v >> 1) | (in ? msb : 0);
        }
        carry = out;
        if (kind == SH_ROX)
            x = out;
    }
    uint16_t f = (uint16_t)(c->sr & ~(SR_N | SR_Z | SR_V | SR_C));
    if (v & msb) f |= SR_N;
    if (v == 0) f |= SR_Z;
    if (kind == SH_AS && left && overflow) f |= SR_V;
    if (n == 0) {
        if (kind == SH_ROX && x) f |= SR_C;
    } else {
        if (carry) f |= SR_C;
        if (kind != SH_RO)
            f = (uint16_t)((f & ~SR_X) | (carry ? SR_X : 0));
    }
    c->sr = f;
    return v;
}

template <int SZ> static void op_shift_reg(m68k_cpu_t *c, uint32_t op)
{
    uint32_t n = (op >> 9) & 7;
    if (op & 0x20)
        n = dreg(c, n) & 63;
    else if (n == 0)
        n = 8;
    uint32_t *dn = &dreg(c, op);
    sz_set<SZ>(dn, shift<SZ>(c, (op >> 3) & 3, (op >> 8) & 1, *dn, n));
    prefetch(c);
    idle(c, (SZ == 4 ? 4 : 2) + 2 * (int)n);
}

static void op_shift_mem(m68k_cpu_t *c, uint32_t op)
{
    uint32_t a = ea_address<2>(c, op >> 3, op);
    uint32_t v = mem_read<2>(c, a);
    v = shift<2>(c, (op >> 9) & 3, (op >> 8) & 1, v, 1);
    prefetch(c);
    mem_write<2>(c, a, v);
}

m68k_op_t m68k_decode_shift(uint32_t op)
{
    if ((op >> 12) != 0xE)
        return nullptr;
    int size = (int)((op >> 6) & 3);
    if (size == 3) {
        if (op & 0x800)
            return nullptr;
        return ea_ok(op >> 3, op, EA_MEM_ALT) ? op_shift_mem : nullptr;
    }
    return size == 0 ? op_shift_reg<1> : size == 1 ? op_shift_reg<2> : op_shift_reg<4>;
}
