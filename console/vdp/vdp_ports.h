// The VDP's two ports as the 68000 (or the Z80 through its bank) drives them:
// 0xC00000 data, 0xC00004 control (status on reading), 0xC00008 the HV counter.
// Byte writes reach the chip as the word with the byte in both halves; that
// duplication is the bus's, done by the machine.
//
// Control port words:
//   10RRRRR DDDDDDDD                     register R (0-31) = D, when no command is half-written
//   CD1 CD0 A13..A0                      first half of a command: code bits 0-1, address bits 0-13
//   0000 0000 CD5 CD4 CD3 CD2 00 A15 A14 second half: code bits 2-5, address bits 14-15
// Access codes (CD3-CD0): 1 VRAM write, 3 CRAM write, 5 VSRAM write; 0 VRAM
// read, 8 CRAM read, 4 VSRAM read, 12 VRAM byte read. CD5 with register 1
// bit 4 set starts a DMA (vdp_dma.h). Every data word moves the address by
// register 15.
// Example: 0x4000, 0x0003 aims at VRAM 0xC000 for writing; 0xC000, 0x0000 at
// CRAM entry 0; 0x4000, 0x0010 at VSRAM word 0; 0x8F02 sets the increment to 2.
//
// Status word: bits 15-10 read the open bus (0b001101 here), 9 FIFO empty,
// 8 FIFO full, 7 V interrupt pending, 6 sprite overflow, 5 sprite collision,
// 4 odd frame (interlace), 3 vertical blank (or display off), 2 horizontal
// blank, 1 DMA busy, 0 PAL. Reading it forgets a half-written command and
// clears the overflow and collision bits.
#pragma once
#include "console/vdp/vdp.h"

constexpr uint16_t VDP_STATUS_OPEN_BUS = 0x3400;
constexpr uint16_t VDP_STATUS_FIFO_EMPTY = 0x0200;
constexpr uint16_t VDP_STATUS_FIFO_FULL = 0x0100;
constexpr uint16_t VDP_STATUS_VINT = 0x0080;
constexpr uint16_t VDP_STATUS_OVERFLOW = 0x0040;
constexpr uint16_t VDP_STATUS_COLLISION = 0x0020;
constexpr uint16_t VDP_STATUS_ODD = 0x0010;
constexpr uint16_t VDP_STATUS_VBLANK = 0x0008;
constexpr uint16_t VDP_STATUS_HBLANK = 0x0004;
constexpr uint16_t VDP_STATUS_DMA = 0x0002;
constexpr uint16_t VDP_STATUS_PAL = 0x0001;

// Access codes of the low four code bits.
constexpr uint8_t VDP_CODE_VRAM_WRITE = 1, VDP_CODE_CRAM_WRITE = 3, VDP_CODE_VSRAM_WRITE = 5;
constexpr uint8_t VDP_CODE_VRAM_READ = 0, VDP_CODE_CRAM_READ = 8, VDP_CODE_VSRAM_READ = 4;
constexpr uint8_t VDP_CODE_VRAM_BYTE_READ = 12;
constexpr uint8_t VDP_CODE_ACCESS = 0x0F;
constexpr uint8_t VDP_CODE_DMA = 0x20;

void vdp_write_control(vdp_t *v, uint16_t word);
void vdp_write_data(vdp_t *v, uint16_t word);
uint16_t vdp_read_data(vdp_t *v);
uint16_t vdp_read_status(vdp_t *v);
// V counter in the high byte, H counter in the low byte (the latched pair
// while register 0 bit 1 is set).
uint16_t vdp_read_hv(vdp_t *v);
// The light gun's latch input (TH): with register 0 bit 1 set, the counters
// of this moment are kept for reading.
void vdp_latch_hv(vdp_t *v);
// Stores one word by an access code at an address (the data port's and the
// 68000 DMA's path into the memories); read codes store nothing.
void vdp_store_word(vdp_t *v, uint8_t code, uint32_t address, uint16_t word);
// Moves the access address by the increment register.
void vdp_advance_address(vdp_t *v);
