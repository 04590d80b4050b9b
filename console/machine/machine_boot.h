// The boot without the console's boot ROMs (they cannot be shipped): what the
// 32X's three boot programs leave behind, done directly.
//
// Cartridge header (big-endian longs at cartridge offsets):
//   3C0  module name (16 bytes)     3D0  version
//   3D4  SH-2 program source: cartridge offset (the SH-2's 02000000/22000000
//        area bits are ignored)
//   3D8  destination in SDRAM (offset; 06000000/26000000 bits ignored)
//   3DC  size in bytes              3E0/3E4 master/slave entry point
//   3E8/3EC master/slave VBR        3F0 the 68000 start-up code
// Example: source 0x800, destination 0, size 0x400, master entry 0x06000000:
// cartridge bytes 0x800-0xBFF land at SDRAM 0-0x3FF and the master starts at
// 0x06000000.
//
// What this boot establishes (the choices are written where the sources are
// silent):
//   - The SH-2 program is copied; a source, destination or size that runs out
//     of the cartridge or of SDRAM fails the boot (nothing is started).
//   - Both SH-2s start at their entry with their VBR, SR 0x0F0 (interrupts
//     masked, as after reset), the cache as after reset; stacks (choice):
//     master R15 = 0x06040000, slave R15 = 0x06040000 - 0x400 (the top 1 KB
//     of SDRAM is the master's stack, the slave's below it).
//   - The ready words in the comm ports: "M_OK" in ports 0-1 (A15120) and
//     "S_OK" in ports 2-3 (A15124), which the start-up code at 0x3F0 waits
//     for; the ports are written as the SH-2s would, without firing the hook
//     (the boot programs are not the cartridge's code).
//   - The adapter: ADEN = 1, RES = 1 (SH-2s running), FM = 0, RV = 0, bank 0.
//   - The 68000's vector area (000000-0000FF) holds the cartridge's first 256
//     bytes; the 68000 starts at 0x8803F0 (the start-up code where the
//     cartridge is seen with RV = 0) in supervisor mode with interrupts
//     masked (SR 0x2700) and SSP from the cartridge's long at 0.
//   - The Z80 stays in reset and the VDP as after power-on.
//
// The same SH-2 half runs again whenever the adapter releases the SH-2s
// (RES written 0 -> 1 with ADEN set, or ADEN set with RES already 1): the
// boot ROMs run from reset then, so both SH-2s are reset (their on-chip
// modules too), the program is copied again and the ready words written
// again, and each SH-2 starts at its entry as above. A header whose program
// does not fit (only possible for a machine never booted) leaves the SH-2s
// at their power-on reset, with PC and R15 from the empty boot ROM area.
#pragma once
#include <cstdint>

#include "console/machine/machine.h"

constexpr uint32_t BOOT_HEADER_NAME = 0x3C0;
constexpr uint32_t BOOT_HEADER_SOURCE = 0x3D4;
constexpr uint32_t BOOT_HEADER_DEST = 0x3D8;
constexpr uint32_t BOOT_HEADER_SIZE = 0x3DC;
constexpr uint32_t BOOT_HEADER_MASTER_ENTRY = 0x3E0;
constexpr uint32_t BOOT_HEADER_SLAVE_ENTRY = 0x3E4;
constexpr uint32_t BOOT_HEADER_MASTER_VBR = 0x3E8;
constexpr uint32_t BOOT_HEADER_SLAVE_VBR = 0x3EC;
constexpr uint32_t BOOT_M68K_START = 0x3F0;
constexpr uint32_t BOOT_M68K_CART_BASE = 0x880000;
constexpr uint32_t BOOT_MASTER_STACK = 0x06040000;
constexpr uint32_t BOOT_SLAVE_STACK = 0x06040000 - 0x400;
constexpr uint32_t BOOT_SH2_SR = 0x0F0;
constexpr uint16_t BOOT_M68K_SR = 0x2700;
constexpr uint16_t BOOT_MASTER_READY[2] = {0x4D5F, 0x4F4B};   // "M_OK"
constexpr uint16_t BOOT_SLAVE_READY[2] = {0x535F, 0x4F4B};    // "S_OK"

// 1 when the cartridge was started, 0 when its header names a program that
// does not fit (the machine is then left as it was).
int machine_boot(machine_t *m);
// The boot ROMs' shared work: the SH-2 program copied into SDRAM and the
// ready words written (1; 0 when the program does not fit: nothing done).
int machine_boot_sh2_program(machine_t *m);
// One SH-2 reset and started where its boot ROM leaves it (see above).
void machine_restart_sh2(machine_t *m, int id);
