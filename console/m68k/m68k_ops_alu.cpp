// The 68000's two-operand arithmetic and logic: ADD, SUB, CMP, AND, OR, EOR in
// both directions, ADDA/SUBA/CMPA, ADDX/SUBX and CMPM. Immediate forms live in
// m68k_ops_imm.cpp.
//
// Timing shape (clocks, ea = the operand's own time): <ea>,Dn byte/word 4+ea;
// long 6+ea, or 8+ea when the source is a register or immediate (CMP.L keeps
// 6); Dn,<ea> byte/word 8+ea, long 12+ea (read, prefetch, write).
#include "console/m68k/m68k_ea.h"

static inline int reg_or_imm(uint32_t op)
{
    uint32_t mode = (op >> 3) & 7;
    return mode < 2 || (mode == 7 && (op & 7) == 4);
}

// OP <ea>,Dn
template <int SZ, int K> static void op_to_dn(m68k_cpu_t *c, uint32_t op)
{
    uint32_t s = ea_read<SZ>(c, op >> 3, op);
    uint32_t *dn = &dreg(c, op >> 9);
    uint32_t r = alu_apply<SZ, K>(c, *dn, s);
    prefetch(c);
    if (SZ == 4)
        idle(c, (K != ALU_CMP && reg_or_imm(op)) ? 4 : 2);
    if (K != ALU_CMP)
        sz_set<SZ>(dn, r);
}

// OP Dn,<ea>: memory destinations; EOR also takes a data register.
template <int SZ, int K> static void op_to_ea(m68k_cpu_t *c, uint32_t op)
{
    alu_to_ea<SZ, K>(c, op, dreg(c, op >> 9));
}

// ADDA, SUBA, CMPA: the source is sign-extended to 32 bits, no flags but CMPA's.
template <int SZ, int K> static void op_addr(m68k_cpu_t *c, uint32_t op)
{
    uint32_t s = (uint32_t)sz_sext<SZ>(ea_read<SZ>(c, op >> 3, op));
    uint32_t *an = &areg(c, op >> 9);
    prefetch(c);
    if (K == ALU_CMP) {
        alu_sub<4>(c, *an, s, 0, 0, 0);
        idle(c, 2);
        return;
    }
    *an = K == ALU_ADD ? *an + s : *an - s;
    idle(c, (SZ == 2 || reg_or_imm(op)) ? 4 : 2);
}

// -(An) for ADDX.L/SUBX.L: the low word is read first, so an odd address
// faults at An - 2 with An not yet moved.
static uint32_t predec_long(m68k_cpu_t *c, uint32_t reg, int pre_idle)
{
    uint32_t a = areg(c, reg) - 4;
    if (pre_idle)
        idle(c, 2);
    if (a & 1) {
        c->ae_adjust = 2;
        m68k_address_error(c, a + 2, 1, SPACE_DATA);
    }
    areg(c, reg) = a;
    return a;
}

// ADDX, SUBX: register form and -(Ay),-(Ax).
template <int SZ, int K> static void op_x(m68k_cpu_t *c, uint32_t op)
{
    uint32_t x = flag(c, SR_X);
    if (!(op & 8)) {
        uint32_t *dx = &dreg(c, op >> 9);
        uint32_t s = dreg(c, op);
        uint32_t r = K == ALU_ADD ? alu_add<SZ>(c, *dx, s, x, 1, 1) : alu_sub<SZ>(c, *dx, s, x, 1, 1);
        sz_set<SZ>(dx, r);
        prefetch(c);
        if (SZ == 4)
            idle(c, 4);
        return;
    }
    uint32_t as = SZ == 4 ? predec_long(c, op, 1) : ea_address<SZ>(c, 4, op);
    uint32_t s = mem_read<SZ>(c, as);
    uint32_t ad = SZ == 4 ? predec_long(c, op >> 9, 0) : ea_address<SZ>(c, 4, op >> 9, 0);
    uint32_t d = mem_read<SZ>(c, ad);
    uint32_t r = K == ALU_ADD ? alu_add<SZ>(c, d, s, x, 1, 1) : alu_sub<SZ>(c, d, s, x, 1, 1);
    prefetch(c);
    mem_write<SZ>(c, ad, r);
}

template <int SZ> static void op_cmpm(m68k_cpu_t *c, uint32_t op)
{
    c->ae_adjust = 2;
    if (SZ == 4 && (areg(c, op) & 1)) {   // an odd source has moved on by a word
        areg(c, op) += 2;
        m68k_address_error(c, areg(c, op) - 2, 1, SPACE_DATA);
    }
    uint32_t s = mem_read<SZ>(c, ea_address<SZ>(c, 3, op));
    c->ae_adjust = 2;
    uint32_t d = mem_read<SZ>(c, ea_address<SZ>(c, 3, op >> 9));
    alu_sub<SZ>(c, d, s, 0, 0, 0);
    prefetch(c);
}

template <int K> static m68k_op_t pick_to_dn(int size)
{
    return size == 0 ? op_to_dn<1, K> : size == 1 ? op_to_dn<2, K> : op_to_dn<4, K>;
}
template <int K> static m68k_op_t pick_to_ea(int size)
{
    return size == 0 ? op_to_ea<1, K> : size == 1 ? op_to_ea<2, K> : op_to_ea<4, K>;
}
template <int K> static m68k_op_t pick_x(int size)
{
    return size == 0 ? op_x<1, K> : size == 1 ? op_x<2, K> : op_x<4, K>;
}

// Lines 8 (OR), 9 (SUB), B (CMP, EOR), C (AND), D (ADD); the multiply,
// divide, BCD and EXG encodings in those lines are left to their files.
m68k_op_t m68k_decode_alu(uint32_t op)
{
    uint32_t line = op >> 12, opmode = (op >> 6) & 7, mode = (op >> 3) & 7, reg = op & 7;
    int size = (int)(opmode & 3);
    int to_ea = (opmode & 4) != 0;
    if (line != 8 && line != 9 && line != 0xB && line != 0xC && line != 0xD)
        return nullptr;
    if (size == 3) {   // the address forms and the multiply/divide column
        if (line == 9 || line == 0xB || line == 0xD) {
            if (!ea_ok(mode, reg, EA_ALL))
                return nullptr;
            int k = line == 9 ? ALU_SUB : line == 0xB ? ALU_CMP : ALU_ADD;
            int l = opmode == 7;
            if (k == ALU_SUB) return l ? op_addr<4, ALU_SUB> : op_addr<2, ALU_SUB>;
            if (k == ALU_CMP) return l ? op_addr<4, ALU_CMP> : op_addr<2, ALU_CMP>;
            return l ? op_addr<4, ALU_ADD> : op_addr<2, ALU_ADD>;
        }
        return nullptr;
    }
    if (!to_ea) {
        uint32_t accepted = (line == 9 || line == 0xB || line == 0xD) && size != 0 ? EA_ALL : EA_DATA;
        if (!ea_ok(mode, reg, accepted))
            return nullptr;
        switch (line) {
        case 8: return pick_to_dn<ALU_OR>(size);
        case 9: return pick_to_dn<ALU_SUB>(size);
        case 0xB: return pick_to_dn<ALU_CMP>(size);
        case 0xC: return pick_to_dn<ALU_AND>(size);
        default: return pick_to_dn<ALU_ADD>(size);
        }
    }
    if (mode < 2) {   // register forms of the to-<ea> direction
        if (line == 9 || line == 0xD)
            return line == 9 ? pick_x<ALU_SUB>(size) : pick_x<ALU_ADD>(size);
        if (line == 0xB && mode == 1)
            return size == 0 ? op_cmpm<1> : size == 1 ? op_cmpm<2> : op_cmpm<4>;
        if (line == 0xB && mode == 0)
            return pick_to_ea<ALU_EOR>(size);
        return nullptr;   // SBCD/ABCD/EXG
    }
    if (!ea_ok(mode, reg, EA_MEM_ALT))
        return nullptr;
    switch (line) {
    case 8: return pick_to_ea<ALU_OR>(size);
    case 9: return pick_to_ea<ALU_SUB>(size);
    case 0xB: return pick_to_ea<ALU_EOR>(size);
    case 0xC: return pick_to_ea<ALU_AND>(size);
    default: return pick_to_ea<ALU_ADD>(size);
    }
}
