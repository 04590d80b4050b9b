// The one way both buses reach the 32X chips: before an access, the
// synchronisation the access needs (machine_catch_up), the composition of the
// 32X lines drawn so far when the access changes their picture, the 32X
// chips' time for FEN; the communication hook for comm-port writes (the
// writer's real PC, before the port takes the value, also for an unchanged
// value); after a write, the interrupt, DREQ and reset effects. 32-bit
// accesses are made here as two 16-bit ones, high half first, so that a long
// comm write fires the hook twice (offsets n and n + 2).
//
// Example: the master SH-2 at PC 0x06000022 writes the word 0x5678 to
// 0x2000402A: the 68000, the slave and the Z80 are run up to the master's
// time, the comm hook gets (1, 0x06000022, 0x2A, 0x5678, 2), then port 5
// holds 0x5678.
#pragma once
#include <cstdint>

#include "console/machine/machine.h"

// accessor: X32_68K, X32_MASTER or X32_SLAVE (the comm hook's numbering,
// which is also the scheduler's processor number).
uint32_t machine_x32_read(machine_t *m, int accessor, int area, uint32_t offset, int size);
void machine_x32_write(machine_t *m, int accessor, int area, uint32_t offset, uint32_t value,
                       int size, uint32_t pc);
