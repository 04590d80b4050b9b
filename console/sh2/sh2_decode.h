// The instruction decoder: one handler for each of the 65536 instruction
// words, filled once from the instruction groups' pattern lists. A pattern is
// written as the programming manual writes an encoding, 16 characters of 0, 1
// and field letters (n, m, d, i), e.g. "0011nnnnmmmm0100" is DIV1 Rm,Rn: every
// word whose fixed bits match gets the pattern's handler. Words no pattern
// claims are general illegal instructions.
//
// Example: sh2_decode_init(); sh2_op_table[0x3124] is the DIV1 handler (R2,R1),
// and sh2_op_slot_illegal[0xA000] is 1 (a BRA may not sit in a delay slot).
#pragma once
#include <cstdint>

struct sh2_t;
typedef void (*sh2_op_fn)(sh2_t *s, uint32_t op);

struct sh2_op_pattern {
    const char *bits;
    sh2_op_fn fn;
    int changes_pc;   // a branch or PC-writing instruction: illegal in a delay slot
};

constexpr int SH2_OP_COUNT = 65536;
extern sh2_op_fn sh2_op_table[SH2_OP_COUNT];
// 1 where the word raises the slot-illegal exception in a delay slot
// (branches, TRAPA, RTE and every undefined word).
extern uint8_t sh2_op_slot_illegal[SH2_OP_COUNT];

// Fills both tables (once; later calls do nothing).
void sh2_decode_init();

// The groups' pattern lists (each ends with a null bits pointer).
extern const sh2_op_pattern sh2_ops_alu[];
extern const sh2_op_pattern sh2_ops_move[];
extern const sh2_op_pattern sh2_ops_branch[];
extern const sh2_op_pattern sh2_ops_system[];
extern const sh2_op_pattern sh2_ops_multiply[];
