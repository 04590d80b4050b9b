// Exception and interrupt entry of the SH-2. Every entry pushes SR to R15 - 4
// and the return address to R15 - 8, then loads PC from the long at
// VBR + 4 x vector. Vector numbers (SH7604 manual):
//
//   0/1 power-on PC/SP   2/3 manual-reset PC/SP   4 general illegal instruction
//   6 slot illegal       9 CPU address error       10 DMA address error
//   11 NMI               12 user break             32-63 TRAPA   64-127 interrupts
//
// Return addresses: a general illegal instruction returns to itself; a slot
// illegal one to the delayed branch before it; TRAPA and a misaligned data
// access to the next instruction; an interrupt to the instruction it preceded.
// Example: R15 = 0x06001000, SR = 0x0F1, an illegal word at 0x06000200: the long
// at 0x06000FFC becomes 0x000000F1, the one at 0x06000FF8 0x06000200, R15
// 0x06000FF8 and PC the long at VBR + 0x10.
#pragma once
#include <cstdint>

struct sh2_t;

constexpr uint32_t SH2_VECTOR_POWER_ON_PC = 0;
constexpr uint32_t SH2_VECTOR_POWER_ON_SP = 1;
constexpr uint32_t SH2_VECTOR_MANUAL_PC = 2;
constexpr uint32_t SH2_VECTOR_MANUAL_SP = 3;
constexpr uint32_t SH2_VECTOR_ILLEGAL = 4;
constexpr uint32_t SH2_VECTOR_SLOT_ILLEGAL = 6;
constexpr uint32_t SH2_VECTOR_CPU_ADDRESS_ERROR = 9;
// (10 DMA address error and 11 NMI are named by the on-chip modules, which raise them.)

// Pushes SR and return_pc, loads PC from the vector. With report set the two
// stack writes and the vector read go to the access hook as the executing
// instruction's accesses (illegal instructions, TRAPA); interrupt and address
// error entries are not reported.
void sh2_exception_entry(sh2_t *s, uint32_t vector, uint32_t return_pc, int report);
// The handler of every word that is no SH-2 instruction.
void sh2_op_illegal(sh2_t *s, uint32_t op);
// A branch, PC-writing or undefined word found in a delay slot.
void sh2_slot_illegal(sh2_t *s);
// A misaligned data access of the instruction just run (noted by the memory access).
void sh2_take_address_error(sh2_t *s);
// Between instructions: takes the highest pending interrupt when its level is
// above SR.I (NMI always); returns 1 when one was taken. Wakes a SLEEP.
int sh2_check_interrupt(sh2_t *s);
