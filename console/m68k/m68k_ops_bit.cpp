// The 68000's single-bit instructions: BTST, BCHG, BCLR, BSET with the bit
// number in a data register or in an immediate word. On a data register the
// bit number is taken modulo 32 and the operand is long; in memory it is
// taken modulo 8 and the operand is a byte.
//
// Register timing depends on the bit number: BCHG/BSET take 2 clocks more for
// bits 16-31, BCLR 2 more than those; BTST 6 (10 with an immediate).
#include "console/m68k/m68k_ea.h"

enum bit_kind { BIT_TST, BIT_CHG, BIT_CLR, BIT_SET };

template <int K, int IMM> static void op_bit(m68k_cpu_t *c, uint32_t op)
{
    uint32_t bit = IMM ? fetch_ext(c) : dreg(c, op >> 9);
    uint32_t mode = (op >> 3) & 7;
    if (mode == 0) {
        bit &= 31;
        uint32_t *dn = &dreg(c, op);
        uint32_t m = 1u << bit;
        c->sr = (uint16_t)((*dn & m) ? c->sr & ~SR_Z : c->sr | SR_Z);
        if (K == BIT_CHG) *dn ^= m;
        if (K == BIT_CLR) *dn &= ~m;
        if (K == BIT_SET) *dn |= m;
        prefetch(c);
        if (K == BIT_TST)
            idle(c, 2);
        else
            idle(c, (bit >= 16 ? 4 : 2) + (K == BIT_CLR ? 2 : 0));
        return;
    }
    bit &= 7;
    uint32_t v;
    uint32_t a = 0;
    if (mode == 7 && (op & 7) == 4) {
        v = fetch_ext(c) & 0xFF;
        idle(c, 2);
    }
    else {
        a = ea_address<1>(c, mode, op);
        v = mem_read<1>(c, a, ea_space(mode, op));
    }
    uint32_t m = 1u << bit;
    c->sr = (uint16_t)((v & m) ? c->sr & ~SR_Z : c->sr | SR_Z);
    prefetch(c);
    if (K == BIT_TST)
        return;
    if (K == BIT_CHG) v ^= m;
    if (K == BIT_CLR) v &= ~m;
    if (K == BIT_SET) v |= m;
    mem_write<1>(c, a, v);
}

template <int IMM> static m68k_op_t pick(int kind)
{
    switch (kind) {
    case BIT_TST: return op_bit<BIT_TST, IMM>;
    case BIT_CHG: return op_bit<BIT_CHG, IMM>;
    case BIT_CLR: return op_bit<BIT_CLR, IMM>;
    default: return op_bit<BIT_SET, IMM>;
    }
}

m68k_op_t m68k_decode_bit(uint32_t op)
{
    if ((op >> 12) != 0)
        return nullptr;
    int kind = (int)((op >> 6) & 3);
    uint32_t mode = (op >> 3) & 7, reg = op & 7;
    uint32_t accepted = kind == BIT_TST ? (EA_DATA & ~EA_IMM) : EA_DATA_ALT;
    if ((op & 0x138) == 0x100 || ((op & 0x100) && mode != 1)) {   // dynamic
        if (kind == BIT_TST)
            accepted |= EA_IMM;
        return ea_ok(mode, reg, accepted) ? pick<0>(kind) : nullptr;
    }
    if ((op & 0xF00) == 0x800)   // static
        return ea_ok(mode, reg, accepted) ? pick<1>(kind) : nullptr;
    return nullptr;
}
