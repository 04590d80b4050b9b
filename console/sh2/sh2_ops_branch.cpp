// Branches: the delayed ones (BRA, BSR, BRAF, BSRF, JMP, JSR, RTS, RTE, BT/S,
// BF/S), which run the next instruction (the delay slot) before the jump, and
// the immediate BT and BF; plus TRAPA. Displacements count from the branch's
// address + 4, in words.
//
// Example: BRA with disp 0x010 at 0x1000 runs the slot at 0x1002 and goes to
// 0x1000 + 4 + 0x20 = 0x1024; BSR also sets PR to 0x1004.
#include "console/sh2/sh2_decode.h"
#include "console/sh2/sh2_exceptions.h"
#include "console/sh2/sh2_ops_common.h"

void sh2_delay_slot(sh2_t *s, uint32_t target)
{
    uint32_t pc = s->pc;
    s->slot_target = target;
    s->in_slot = 1;
    s->slots_run++;
    uint32_t op = sh2_fetch(s, pc);
    s->pc = pc + 2;
    s->clock += 1;
    if (sh2_op_slot_illegal[op])
        sh2_slot_illegal(s);
    else
        sh2_op_table[op](s, op);
    s->in_slot = 0;
    s->pc = s->slot_target;
    if ((s->pc & 1) && s->address_errors)
        sh2_exception_entry(s, SH2_VECTOR_CPU_ADDRESS_ERROR, s->pc, 0);
}

namespace {

// The address of the instruction after the branch's slot: branch + 4.
inline uint32_t after_slot(const sh2_t *s) { return s->pc + 2; }

inline uint32_t disp12(uint32_t op) { return (uint32_t)(((int32_t)(op << 20)) >> 19); }
inline uint32_t disp8(uint32_t op) { return (uint32_t)((int32_t)(int8_t)(op & 0xFF) * 2); }

void op_bra(sh2_t *s, uint32_t op)
{
    s->clock += SH2_EXTRA_BRANCH;
    sh2_delay_slot(s, after_slot(s) + disp12(op));
}
void op_bsr(sh2_t *s, uint32_t op)
{
    s->pr = after_slot(s);
    s->clock += SH2_EXTRA_BRANCH;
    sh2_delay_slot(s, after_slot(s) + disp12(op));
}
void op_braf(sh2_t *s, uint32_t op)
{
    s->clock += SH2_EXTRA_BRANCH;
    sh2_delay_slot(s, after_slot(s) + s->r[sh2_n(op)]);
}
void op_bsrf(sh2_t *s, uint32_t op)
{
    uint32_t target = after_slot(s) + s->r[sh2_n(op)];
    s->pr = after_slot(s);
    s->clock += SH2_EXTRA_BRANCH;
    sh2_delay_slot(s, target);
}
void op_jmp(sh2_t *s, uint32_t op)
{
    s->clock += SH2_EXTRA_BRANCH;
    sh2_delay_slot(s, s->r[sh2_n(op)]);
}
void op_jsr(sh2_t *s, uint32_t op)
{
    uint32_t target = s->r[sh2_n(op)];
    s->pr = after_slot(s);
    s->clock += SH2_EXTRA_BRANCH;
    sh2_delay_slot(s, target);
}
void op_rts(sh2_t *s, uint32_t op)
{
    (void)op;
    s->clock += SH2_EXTRA_BRANCH;
    sh2_delay_slot(s, s->pr);
}

// RTE: PC, then SR, popped from R15; the slot runs under the restored SR.
void op_rte(sh2_t *s, uint32_t op)
{
    (void)op;
    uint32_t sp = s->r[15];
    uint32_t target = sh2_read<4>(s, sp);
    s->sr = sh2_read<4>(s, sp + 4) & SH2_SR_MASK;
    s->r[15] = sp + 8;
    s->clock += SH2_EXTRA_RTE;
    s->slice_end = s->clock; // the restored mask may let a waiting interrupt in
    sh2_delay_slot(s, target);
}

void op_bt(sh2_t *s, uint32_t op)
{
    if (sh2_t_bit(s)) {
        s->pc = after_slot(s) + disp8(op);
        s->clock += SH2_EXTRA_BRANCH_NODELAY;
    }
}
void op_bf(sh2_t *s, uint32_t op)
{
    if (!sh2_t_bit(s)) {
        s->pc = after_slot(s) + disp8(op);
        s->clock += SH2_EXTRA_BRANCH_NODELAY;
    }
}
// Not taken, the next instruction runs as an ordinary one.
void op_bt_s(sh2_t *s, uint32_t op)
{
    if (sh2_t_bit(s)) {
        s->clock += SH2_EXTRA_BRANCH;
        sh2_delay_slot(s, after_slot(s) + disp8(op));
    }
}
void op_bf_s(sh2_t *s, uint32_t op)
{
    if (!sh2_t_bit(s)) {
        s->clock += SH2_EXTRA_BRANCH;
        sh2_delay_slot(s, after_slot(s) + disp8(op));
    }
}

// TRAPA #imm: SR and the next instruction's address pushed, then the handler
// from the long at VBR + imm * 4; its accesses are the instruction's own.
void op_trapa(sh2_t *s, uint32_t op)
{
    s->clock += SH2_EXTRA_TRAPA;
    sh2_exception_entry(s, sh2_imm8(op), s->pc, 1);
}

} // namespace

const sh2_op_pattern sh2_ops_branch[] = {
    {"1010dddddddddddd", op_bra, 1},
    {"1011dddddddddddd", op_bsr, 1},
    {"0000mmmm00100011", op_braf, 1},
    {"0000mmmm00000011", op_bsrf, 1},
    {"0100mmmm00101011", op_jmp, 1},
    {"0100mmmm00001011", op_jsr, 1},
    {"0000000000001011", op_rts, 1},
    {"0000000000101011", op_rte, 1},
    {"10001001dddddddd", op_bt, 1},
    {"10001011dddddddd", op_bf, 1},
    {"10001101dddddddd", op_bt_s, 1},
    {"10001111dddddddd", op_bf_s, 1},
    {"11000011iiiiiiii", op_trapa, 1},
    {nullptr, nullptr, 0},
};
