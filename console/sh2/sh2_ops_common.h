// What the instruction groups share: the operand fields of an instruction
// word, the T bit, PC-relative addressing, and the delayed-branch slot.
//
// Fields (programming manual letters): n = bits 11-8, m = bits 7-4 (bits 11-8
// in the one-register forms that name it m), d/i = the low 4, 8 or 12 bits.
// Example: 0x6123 is MOV R2,R1: sh2_n(0x6123) = 1, sh2_m(0x6123) = 2.
#pragma once
#include "console/sh2/sh2.h"
#include "console/sh2/sh2_memory.h"

inline uint32_t sh2_n(uint32_t op) { return (op >> 8) & 15; }
inline uint32_t sh2_m(uint32_t op) { return (op >> 4) & 15; }
inline uint32_t sh2_imm8(uint32_t op) { return op & 0xFF; }
inline uint32_t sh2_simm8(uint32_t op) { return (uint32_t)(int32_t)(int8_t)(op & 0xFF); }
inline uint32_t sh2_disp4(uint32_t op) { return op & 15; }

inline uint32_t sh2_t_bit(const sh2_t *s) { return s->sr & SH2_SR_T; }
inline void sh2_set_t(sh2_t *s, uint32_t t)
{
    s->sr = (s->sr & ~SH2_SR_T) | (t ? SH2_SR_T : 0);
}

// PC as a PC-relative instruction sees it: its own address + 4. In a delay
// slot the SH-1/SH-2 programming manual gives the branch destination + 2.
inline uint32_t sh2_pc_base(const sh2_t *s)
{
    return s->in_slot ? s->slot_target + 2 : s->pc + 2;
}

// Runs the slot instruction after a delayed branch, then goes to target
// (or to the handler of an exception the slot raised).
void sh2_delay_slot(sh2_t *s, uint32_t target);

// The cycles the manual gives beyond the one every instruction costs.
constexpr int32_t SH2_EXTRA_BRANCH = 1;        // BRA, BSR, JMP, JSR, RTS, BRAF, BSRF, BT/S, BF/S taken: 2
constexpr int32_t SH2_EXTRA_BRANCH_NODELAY = 2; // BT, BF taken: 3
constexpr int32_t SH2_EXTRA_RTE = 3;           // 4
constexpr int32_t SH2_EXTRA_TRAPA = 7;         // 8
constexpr int32_t SH2_EXTRA_SLEEP = 2;         // 3
constexpr int32_t SH2_EXTRA_LOAD_SR = 2;       // LDC.L @Rm+,SR/GBR/VBR: 3
constexpr int32_t SH2_EXTRA_STORE_CONTROL = 1; // STC.L SR/GBR/VBR,@-Rn: 2
constexpr int32_t SH2_EXTRA_TAS = 3;           // TAS.B: 4
constexpr int32_t SH2_EXTRA_GBR_LOGIC = 2;     // AND/OR/XOR/TST.B #imm,@(R0,GBR): 3
constexpr int32_t SH2_EXTRA_MUL_LONG = 1;      // MUL.L, DMULS.L, DMULU.L: 2
constexpr int32_t SH2_EXTRA_MAC = 1;           // MAC.W, MAC.L: 2 (their two reads add the bus's waits)
