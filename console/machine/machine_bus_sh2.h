// Each SH-2's external bus on the 32X. The processor hands over addresses
// with its area bits; the 32X decodes A28-A0 (cached 0x0....... and
// cache-through 0x2....... reach the same devices):
//   00000000-00003FFF  boot ROM area (master 2 KB, slave 1 KB; the emulator
//                      ships none: it holds what machine_boot leaves, zeros)
//   00004000-0000403F  32X system registers and PWM (the accessor's view)
//   00004100-0000410F  32X VDP registers      00004200-000043FF palette
//   02000000-023FFFFF  the cartridge (A21-A0)
//   04000000-0403FFFF  frame buffer and overwrite image
//   06000000-06FFFFFF  SDRAM, 256 KB mirrored
// Anything else reads 0 and ignores writes.
// Access cost in SH-2 cycles (the bus adds the cycles beyond the one the
// instruction counts): boot ROM and system registers 1, VDP registers and
// palette 5, cartridge 8, frame buffer read 5 and write 2, SDRAM read 12 and
// write 2.
// The cartridge belongs to the 68000's side while RV = 1 (the Mega Drive
// VDP's DMA reads it there): an SH-2's own cartridge access then waits,
// SH-2 time passing in steps of the scheduler's slice while the other
// processors run up to it, until the 68000 clears RV. The wait ends at the
// latest at the frame's end (or the scheduler's current run's, if later),
// or at the 68000's time when the SH-2 runs inside the 68000's catch-up;
// the access is then made with RV still 1 (the processor cannot be stopped
// inside an instruction). While it waits, the others may pass the frame's
// line events, which the 32X then sees late. The SH-2's DMA waits too, with
// the bus held (neither channel moves), as long as RV = 1.
// Example: a word read of 0x26001000 returns SDRAM bytes 0x1000-0x1001 and
// adds 11 to the processor's cycles.
#pragma once
#include <cstdint>

#include "console/machine/machine.h"

constexpr int32_t MACHINE_SH2_WAIT_SYS = 0;
constexpr int32_t MACHINE_SH2_WAIT_VDP = 4;
constexpr int32_t MACHINE_SH2_WAIT_CART = 7;
constexpr int32_t MACHINE_SH2_WAIT_FB_READ = 4, MACHINE_SH2_WAIT_FB_WRITE = 1;
constexpr int32_t MACHINE_SH2_WAIT_SDRAM_READ = 11, MACHINE_SH2_WAIT_SDRAM_WRITE = 1;

sh2_bus_t machine_bus_sh2(machine_sh2_link_t *link);
