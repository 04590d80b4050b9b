// The 68000's packed context: the 96 bytes of the machine's state chunk for
// this processor, enough to resume mid-program. All numbers little-endian.
//
// | offset | size | field                                                   |
// |--------|------|---------------------------------------------------------|
// | 0      | 32   | D0-D7                                                   |
// | 32     | 32   | A0-A7 (A7 the active stack pointer)                     |
// | 64     | 4    | USP (meaningful while in supervisor mode)               |
// | 68     | 4    | SSP (meaningful while in user mode)                     |
// | 72     | 4    | PC: address of the next prefetch                        |
// | 76     | 2    | IR: opcode of the next instruction                      |
// | 78     | 2    | IRC: the word after it                                  |
// | 80     | 2    | SR                                                      |
// | 82     | 1    | interrupt line: bits 0-2 level, bit 3 auto-vector,      |
// |        |      | bit 4 spurious, bit 5 level 7 already taken             |
// | 83     | 1    | interrupt vector number (when neither bit 3 nor 4)      |
// | 84     | 4    | cycles left in the run (signed; negative = overspent)   |
// | 88     | 1    | bit 0 stopped, bit 1 halted, bit 2 trace pending        |
// | 89     | 7    | clock: cycles run since reset (low 56 bits)             |
//
// Example: D3 = 0x12345678 packs as bytes 78 56 34 12 at offset 12; SR
// 0x2704 as 04 27 at offset 80; a STOPped processor has bit 0 of byte 88 set.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/m68k/m68k.h"

constexpr size_t M68K_STATE_SIZE = 96;

void m68k_cpu_pack(const m68k_cpu_t *cpu, uint8_t out[M68K_STATE_SIZE]);
// Loads a packed context into a processor whose bus and patch pointers are
// already set (they are kept). Returns 0 (and changes nothing) when the
// length is not M68K_STATE_SIZE.
int m68k_cpu_unpack(m68k_cpu_t *cpu, const uint8_t *in, size_t length);
