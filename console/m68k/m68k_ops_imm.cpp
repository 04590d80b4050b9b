// The 68000's immediate arithmetic: ORI, ANDI, SUBI, ADDI, EORI, CMPI (with
// the CCR and SR forms of ORI/ANDI/EORI), ADDQ and SUBQ, and the moves to and
// from SR and CCR.
//
// A write to SR or CCR empties the prefetch queue: the processor fetches the
// next two words again, so these take 20 clocks (12 + ea for MOVE to SR/CCR).
#include "console/m68k/m68k_ea.h"

template <int SZ> static inline uint32_t fetch_imm(m68k_cpu_t *c)
{
    return SZ == 4 ? fetch_ext_long(c) : fetch_ext(c) & sz_mask<SZ>();
}

template <int SZ, int K> static void op_imm(m68k_cpu_t *c, uint32_t op)
{
    uint32_t s = fetch_imm<SZ>(c);
    uint32_t mode = (op >> 3) & 7;
    if (mode == 0) {
        uint32_t *dn = &dreg(c, op);
        uint32_t r = alu_apply<SZ, K>(c, *dn, s);
        prefetch(c);
        if (SZ == 4)
            idle(c, K == ALU_CMP ? 2 : 4);
        if (K != ALU_CMP)
            sz_set<SZ>(dn, r);
        return;
    }
    uint32_t a = ea_address<SZ>(c, mode, op);
    uint32_t d = mem_read<SZ>(c, a, ea_space(mode, op));
    uint32_t r = alu_apply<SZ, K>(c, d, s);
    prefetch(c);
    if (K != ALU_CMP)
        mem_write<SZ>(c, a, r);
}

// ADDQ/SUBQ: data 1-8 (0 means 8); to An the whole register, no flags.
template <int SZ, int SUB> static void op_quick(m68k_cpu_t *c, uint32_t op)
{
    uint32_t s = ((op >> 9) & 7) ? (op >> 9) & 7 : 8;
    uint32_t mode = (op >> 3) & 7;
    if (mode == 1) {
        uint32_t *an = &areg(c, op);
        *an = SUB ? *an - s : *an + s;
        prefetch(c);
        idle(c, 4);
        return;
    }
    alu_to_ea<SZ, SUB ? ALU_SUB : ALU_ADD>(c, op, s);
}

// Refills the queue after a change of SR: the next two words fetched again.
static void refetch(m68k_cpu_t *c, int idle_clocks)
{
    idle(c, idle_clocks);
    m68k_branch(c, c->pc - 2, 0);
}

template <int K> static void op_imm_ccr(m68k_cpu_t *c, uint32_t)
{
    uint32_t s = fetch_ext(c) & 0x1F;
    uint16_t ccr = c->sr & 0x1F;
    ccr = (uint16_t)(K == ALU_OR ? ccr | s : K == ALU_AND ? ccr & s : ccr ^ s);
    c->sr = (uint16_t)((c->sr & ~0x1F) | ccr);
    refetch(c, 8);
}

template <int K> static void op_imm_sr(m68k_cpu_t *c, uint32_t)
{
    if (!(c->sr & SR_S)) {
        m68k_privilege(c);
        return;
    }
    uint32_t s = fetch_ext(c);
    uint16_t sr = c->sr;
    sr = (uint16_t)(K == ALU_OR ? sr | s : K == ALU_AND ? sr & s : sr ^ s);
    m68k_set_sr(c, sr);
    refetch(c, 8);
}

static void op_move_to_ccr(m68k_cpu_t *c, uint32_t op)
{
    uint32_t v = ea_read<2>(c, op >> 3, op);
    c->sr = (uint16_t)((c->sr & ~0x1F) | (v & 0x1F));
    refetch(c, 4);
}

static void op_move_to_sr(m68k_cpu_t *c, uint32_t op)
{
    if (!(c->sr & SR_S)) {
        m68k_privilege(c);
        return;
    }
    uint32_t v = ea_read<2>(c, op >> 3, op);
    m68k_set_sr(c, (uint16_t)v);
    refetch(c, 4);
}

static void op_move_from_sr(m68k_cpu_t *c, uint32_t op)
{
    uint32_t mode = (op >> 3) & 7;
    if (mode == 0) {
        sz_set<2>(&dreg(c, op), c->sr);
        prefetch(c);
        idle(c, 2);
        return;
    }
    uint32_t a = ea_address<2>(c, mode, op);
    mem_read<2>(c, a);
    prefetch(c);
    mem_write<2>(c, a, c->sr);
}

template <int K> static m68k_op_t pick_imm(int size)
{
    return size == 0 ? op_imm<1, K> : size == 1 ? op_imm<2, K> : op_imm<4, K>;
}

m68k_op_t m68k_decode_imm(uint32_t op)
{
    uint32_t mode = (op >> 3) & 7, reg = op & 7;
    int size = (int)((op >> 6) & 3);
    if ((op >> 12) == 0 && !(op & 0x100) && size != 3) {
        uint32_t kind = (op >> 9) & 7;
        if (mode == 7 && reg == 4) {   // the CCR (byte) and SR (word) forms
            if (kind != 0 && kind != 1 && kind != 5)
                return nullptr;
            if (size == 0)
                return kind == 0 ? op_imm_ccr<ALU_OR> : kind == 1 ? op_imm_ccr<ALU_AND> : op_imm_ccr<ALU_EOR>;
            if (size == 1)
                return kind == 0 ? op_imm_sr<ALU_OR> : kind == 1 ? op_imm_sr<ALU_AND> : op_imm_sr<ALU_EOR>;
            return nullptr;
        }
        if (!ea_ok(mode, reg, EA_DATA_ALT))   // the 68000's CMPI has no PC-relative forms
            return nullptr;
        switch (kind) {
        case 0: return pick_imm<ALU_OR>(size);
        case 1: return pick_imm<ALU_AND>(size);
        case 2: return pick_imm<ALU_SUB>(size);
        case 3: return pick_imm<ALU_ADD>(size);
        case 5: return pick_imm<ALU_EOR>(size);
        case 6: return pick_imm<ALU_CMP>(size);
        default: return nullptr;
        }
    }
    if ((op >> 12) == 5 && size != 3) {
        if (!ea_ok(mode, reg, EA_ALL_ALT) || (mode == 1 && size == 0))
            return nullptr;
        int sub = (op & 0x100) != 0;
        if (sub)
            return size == 0 ? op_quick<1, 1> : size == 1 ? op_quick<2, 1> : op_quick<4, 1>;
        return size == 0 ? op_quick<1, 0> : size == 1 ? op_quick<2, 0> : op_quick<4, 0>;
    }
    if ((op & 0xFFC0) == 0x44C0)
        return ea_ok(mode, reg, EA_DATA) ? op_move_to_ccr : nullptr;
    if ((op & 0xFFC0) == 0x46C0)
        return ea_ok(mode, reg, EA_DATA) ? op_move_to_sr : nullptr;
    if ((op & 0xFFC0) == 0x40C0)
        return ea_ok(mode, reg, EA_DATA_ALT) ? op_move_from_sr : nullptr;
    return nullptr;
}
