// The Mega Drive VDP's ports as the 68000 drives them (0xC00000 data,
// 0xC00004 control): register writes, and VRAM / CRAM / VSRAM reads and writes
// through an address set by a two-word command, advancing by the
// auto-increment register after each data word; DMA from 68000 memory, VRAM
// fill and VRAM copy (register 23 bits 7-6: 0x from the 68000, 10 fill, 11 copy).
//
// Command words (the way a game sets the memories up):
//   0x8000 | reg << 8 | value      register write (reg 0-31)
//   first word  CD1 CD0 A13..A0    code bits 0-1, address bits 0-13
//   second word 0 0 0 0 0 0 0 0 CD5 CD4 CD3 CD2 0 0 A15 A14
// Codes: 1 VRAM write, 3 CRAM write, 5 VSRAM write, 0 VRAM read, 8 CRAM read,
// 4 VSRAM read; CD5 with register 1 bit 4 set starts a DMA.
// Example: 0x4000, 0x0003 aims at VRAM 0xC000 for writing; 0xC000, 0x0000 at
// CRAM entry 0; 0x4000, 0x0010 at VSRAM word 0.
#pragma once
#include <cstdint>

// Register numbers and bits the picture uses.
constexpr int VDP_REG_MODE2 = 1;            // bit 6 display on, bit 4 DMA on, bit 3 240 lines
constexpr int VDP_REG_PLANE_A = 2;          // bits 3-5 x 0x2000
constexpr int VDP_REG_PLANE_B = 4;          // bits 0-2 x 0x2000
constexpr int VDP_REG_SPRITES = 5;          // bits 1-6 x 0x400 (40-cell mode)
constexpr int VDP_REG_BACKDROP = 7;         // bits 0-5 CRAM index
constexpr int VDP_REG_MODE3 = 11;           // bits 0-1 horizontal scroll mode, bit 2 two-cell vertical scroll
constexpr int VDP_REG_HSCROLL = 13;         // bits 0-5 x 0x400
constexpr int VDP_REG_INCREMENT = 15;
constexpr int VDP_REG_PLANE_SIZE = 16;      // bits 0-1 width, 4-5 height: 0 32 cells, 1 64, 3 128
constexpr uint8_t VDP_MODE2_DISPLAY = 0x40;
constexpr uint8_t VDP_MODE2_DMA = 0x10;
constexpr uint8_t VDP_MODE2_V30 = 0x08;

void vdp_write_control(uint32_t word);
void vdp_write_data(uint32_t word);
uint32_t vdp_read_data(void);
uint32_t vdp_read_status(void);
// RGB565 of a CRAM word (----BBB-GGG-RRR-), as the picture shows it.
uint16_t vdp_cram_rgb565(uint16_t cram_word);
// Recomputes the whole converted palette (after a state load).
void vdp_rebuild_palette(void);
