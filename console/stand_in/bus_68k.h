// The 68000 side of the machine: what the 68000 reaches at a 24-bit address.
// Every access names the pc of the instruction making it, which the
// communication hook reports for writes to the communication ports.
//
// Address map:
//   0x000000-0x3FFFFF  cartridge ROM
//   0x840000-0x85FFFF  32X frame buffer (the one not displayed)
//   0x860000-0x87FFFF  its overwrite image
//   0x880000-0x8FFFFF  cartridge ROM 0x000000-0x07FFFF (the 32X's fixed window)
//   0x900000-0x9FFFFF  the 1 MB ROM bank chosen by 0xA15104 bits 0-1
//   0xA10000-0xA1001F  I/O port registers (odd bytes); data port 1 (0xA10003)
//                      reads pad 1 as a three-button pad answers: with TH
//                      (bit 6 as last written) high ?1CBRLDU, low ?0SA00DU,
//                      pressed buttons reading 0
//   0xA15100-0xA1513F  32X system registers (0xA15120-0xA1512F communication)
//   0xA15180-0xA1518F  32X VDP registers
//   0xA15200-0xA153FF  32X palette
//   0xC00000-0xC0001F  VDP data (0-3) and control (4-7) ports
//   0xE00000-0xFFFFFF  work RAM, 64 KB repeated (0xFF0000 is the usual view)
// Anything else reads 0 and ignores writes. A 32-bit access is two 16-bit
// accesses, high word first: a long write to 0xA15120 is word 0xA15120 then
// word 0xA15122. Byte writes to the VDP ports write the byte into both halves.
#pragma once
#include <cstdint>

#include "console/stand_in/x32_sysregs.h"

constexpr uint32_t M68K_ADDRESS_MASK = 0xFFFFFF;
constexpr uint32_t M68K_RAM_BASE = 0xFF0000;
constexpr uint32_t M68K_SYS_BASE = 0xA15100;
constexpr uint32_t M68K_COMM_BASE = M68K_SYS_BASE + X32_COMM_FIRST;
constexpr uint32_t M68K_DREQ_FIFO = M68K_SYS_BASE + X32_SYS_DREQ_FIFO;
constexpr uint32_t M68K_VDP_DATA = 0xC00000;
constexpr uint32_t M68K_VDP_CONTROL = 0xC00004;
constexpr uint32_t M68K_32X_VDP_BASE = 0xA15180;
constexpr uint32_t M68K_32X_PALETTE = 0xA15200;
constexpr uint32_t M68K_FRAME_BUFFER = 0x840000;
constexpr uint32_t M68K_ROM_WINDOW = 0x880000;
constexpr uint32_t M68K_ROM_BANK = 0x900000;

uint32_t bus68k_read8(uint32_t pc, uint32_t address);
uint32_t bus68k_read16(uint32_t pc, uint32_t address);
uint32_t bus68k_read32(uint32_t pc, uint32_t address);
void bus68k_write8(uint32_t pc, uint32_t address, uint32_t value);
void bus68k_write16(uint32_t pc, uint32_t address, uint32_t value);
void bus68k_write32(uint32_t pc, uint32_t address, uint32_t value);
