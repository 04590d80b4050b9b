// The 32X's own memories as both processor sides reach them: the frame buffer
// the processors draw into (and its overwrite image), the 32X palette and the
// 32X VDP registers. The 68000 bus (0x840000, 0xA15180, 0xA15200) and the SH2
// bus (0x04000000, 0x4100, 0x4200) both come here with an offset inside the
// area, so the two sides always agree.
//
// Frame buffers: the processors reach the buffer that is not on display
// (frame-buffer control bit 0 selects the displayed one). Offsets 0x00000 to
// 0x1FFFF are the buffer, 0x20000 to 0x3FFFF its overwrite image, where zero
// bytes are skipped: writing the word 0x00FF at overwrite offset 0x20010
// leaves byte 0x10 as it was and sets byte 0x11 to 0xFF.
//
// Writes to the palette and to the display registers (bitmap mode, screen
// shift) during the visible area first let the 32X layer catch up with the
// lines drawn so far (x32_picture.h), so those lines keep the old values.
#pragma once
#include <cstdint>

constexpr uint32_t X32_FB_WINDOW = 0x40000;          // buffer + overwrite image
constexpr uint32_t X32_FB_OVERWRITE = 0x20000;       // start of the overwrite image
constexpr uint32_t X32_PALETTE_BYTES = 0x200;
constexpr uint32_t X32_VDP_REG_BYTES = 0x10;
// 32X VDP register byte offsets.
constexpr uint32_t X32_VDP_BITMAP_MODE = 0x0;
constexpr uint32_t X32_VDP_SCREEN_SHIFT = 0x2;
constexpr uint32_t X32_VDP_FILL_LENGTH = 0x4;
constexpr uint32_t X32_VDP_FILL_START = 0x6;
constexpr uint32_t X32_VDP_FILL_DATA = 0x8;
constexpr uint32_t X32_VDP_FB_CONTROL = 0xA;
constexpr uint16_t X32_MODE_MASK = 0x0003;           // 0 blank, 1 packed, 2 direct, 3 run length
constexpr uint16_t X32_MODE_PRIORITY_INVERT = 0x0080;
constexpr uint16_t X32_SHIFT_BIT = 0x0001;
constexpr uint16_t X32_FB_SELECT = 0x0001;
constexpr uint16_t X32_FB_VBLANK = 0x8000;           // read-only status bits of the control register
constexpr uint16_t X32_FB_PEN = 0x2000;

// Frame buffer the processors reach now (the one not displayed).
int x32_draw_buffer(void);
// Offsets are within X32_FB_WINDOW; 16-bit accesses use the even address.
uint32_t x32_fb_read8(uint32_t offset);
uint32_t x32_fb_read16(uint32_t offset);
void x32_fb_write8(uint32_t offset, uint32_t value);
void x32_fb_write16(uint32_t offset, uint32_t value);

uint32_t x32_palette_read16(uint32_t offset);
void x32_palette_write16(uint32_t offset, uint32_t value);
void x32_palette_write8(uint32_t offset, uint32_t value);

uint32_t x32_vdp_read16(uint32_t offset);
void x32_vdp_write16(uint32_t offset, uint32_t value);
void x32_vdp_write8(uint32_t offset, uint32_t value);

// Makes a requested frame-buffer flip the displayed one (start of the
// vertical blank; a flip asked for during the blank takes effect at once).
void x32_apply_flip(void);
