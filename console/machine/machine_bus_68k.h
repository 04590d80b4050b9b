// The 68000's map on the 32X (24-bit addresses):
//   000000-0000FF  adapter enabled: the 32X's vector area (RV = 1: the
//                  cartridge); disabled: the cartridge
//   000100-3FFFFF  the cartridge while the adapter is disabled or RV = 1; with
//                  the adapter enabled and RV = 0 nothing (reads 0)
//   840000-87FFFF  32X frame buffer and its overwrite image (adapter enabled)
//   880000-8FFFFF  the cartridge's first 512 KB
//   900000-9FFFFF  the 1 MB cartridge bank of A15104 bits 1-0
//   A00000-A0FFFF  the Z80's side (RAM, YM2612, bank) while the 68000 holds its bus
//   A10000-A1001F  I/O: 01 version (0xA0: overseas, NTSC, no expansion),
//                  03 pad 1 data, 09 pad 1 control
//   A11100         Z80 bus request (bit 0 / word bit 8; reads 1 until granted)
//   A11200         Z80 reset (0 holds it)
//   A130EC-A130EF  "MARS"
//   A15100-A1513F  32X system registers and PWM; A15180-A1518F 32X VDP;
//   A15200-A153FF  32X palette (console/x32 decides FM's rule)
//   C00000-C0001F  VDP ports (00 data, 04 control, 08 HV; 11-17 odd: PSG)
//   E00000-FFFFFF  68000 RAM, 64 KB mirrored
// Long accesses are two word accesses, high word first. Byte writes to the
// VDP ports put the byte in both halves. Pad 1 is a six-button pad
// (machine_pad.h).
//
// Example: with ADEN = 1 and RV = 0, a read of 0x000200 gives 0 while 0x880200
// gives the cartridge's bytes at 0x200.
#pragma once
#include <cstdint>

#include "console/machine/machine.h"

m68k_bus_t machine_bus_68k(machine_t *m);
uint32_t machine_68k_read8(void *user, uint32_t address);
uint32_t machine_68k_read16(void *user, uint32_t address);
void machine_68k_write8(void *user, uint32_t address, uint32_t value);
void machine_68k_write16(void *user, uint32_t address, uint32_t value);
