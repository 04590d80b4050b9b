// The SH2 side of the machine: what each SH2 (0 master, 1 slave) reaches at
// an address, and the SH2 access hook (zelk_sh2_access_hook) fired for every
// access a program makes as an SH2 instruction would: reads after the access
// with the raw value (a byte read of 0x80 reports 0x80), writes before it with
// the value about to be written, sizes 1, 2 or 4, and each instruction fetch
// as a 2-byte read with pc and address equal.
//
// Address map (bit 29, cache-through, folds onto the same memory below
// 0x40000000: 0x2600C000 is SDRAM offset 0xC000):
//   0x00004000-0x0000402F  32X system registers (0x4020-0x402F communication)
//   0x00004100-0x0000410F  32X VDP registers
//   0x00004200-0x000043FF  32X palette
//   0x02000000-0x023FFFFF  cartridge ROM
//   0x04000000-0x0401FFFF  frame buffer (the one not displayed)
//   0x04020000-0x0403FFFF  its overwrite image (zero bytes leave it unchanged)
//   0x06000000-0x0603FFFF  SDRAM
//   0xC0000000-0xC0000FFF  on-chip data array, own to each SH2
//   0xFFFFFE00-0xFFFFFFFF  on-chip registers, own to each SH2 (DMA channel 0)
// Anything else reads 0 and ignores writes. 16- and 32-bit accesses use the
// aligned address, as the SH2 drives it; a 32-bit access is two 16-bit ones,
// high half first at the lower address.
#pragma once
#include <cstdint>

constexpr uint32_t SH2_ROM_BASE = 0x02000000;
constexpr uint32_t SH2_FB_BASE = 0x04000000;
constexpr uint32_t SH2_SDRAM_BASE = 0x06000000;
constexpr uint32_t SH2_CACHE_THROUGH = 0x20000000;
constexpr uint32_t SH2_SYS_BASE = 0x4000;           // 32X system registers

uint32_t sh2_fetch(int sh2, uint32_t pc);
uint32_t sh2_read8(int sh2, uint32_t pc, uint32_t address);
uint32_t sh2_read16(int sh2, uint32_t pc, uint32_t address);
uint32_t sh2_read32(int sh2, uint32_t pc, uint32_t address);
void sh2_write8(int sh2, uint32_t pc, uint32_t address, uint32_t value);
void sh2_write16(int sh2, uint32_t pc, uint32_t address, uint32_t value);
void sh2_write32(int sh2, uint32_t pc, uint32_t address, uint32_t value);
// The same memory without the access hook (DMA transfers, test set-up);
// writes to registers keep their side effects (communication hook, catch-up).
uint32_t sh2_peek16(int sh2, uint32_t address);
void sh2_poke16(int sh2, uint32_t address, uint32_t value);
