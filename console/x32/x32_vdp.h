// The 32X VDP: its registers, the two frame buffers (with the overwrite
// image) and the palette, as both sides reach them, and its timing status.
// Which side may reach them (FM) is the system registers' business (x32.h).
//
// Registers (68000 A15180-A1518B, SH-2 20004100-0B):
//   00 bitmap mode  15 PAL (R: 1 NTSC, 0 PAL), 7 PRI, 6 240 lines (PAL only),
//                   1-0 mode: 0 blank, 1 packed pixel, 2 direct colour, 3 run length
//   02 shift        0 SFT: packed-pixel lines start one pixel later
//   04 fill length  7-0: a fill writes value + 1 words
//   06 fill start   word address; a fill steps only bits 7-0 (it wraps in its
//                   256-word line) and leaves the register after the last word
//   08 fill data    writing starts the fill into the frame buffer reached now
//   0A FB control   15 VBLK, 14 HBLK, 13 PEN (palette accessible), 1 FEN
//                   (busy: fill or DRAM refresh) read only; 0 FS: the
//                   displayed buffer. A write of FS takes effect at the next
//                   V blank start; at once in V blank or in blank mode. FS
//                   reads the buffer displayed, so a program polls it.
// Frame buffers: two of 128 KB, 65,536 big-endian words each; the processors
// reach the one not displayed (FS ^ 1). Window offsets 0x00000-0x1FFFF are
// the buffer, 0x20000-0x3FFFF its overwrite image where a byte of value 0 is
// not written (a word write checks each half). A 68000 byte write to the
// normal window skips zero bytes too (tested on hardware per MAME's notes);
// SH-2 byte writes and word writes to the normal window write every byte.
// Palette: 256 words, bit 15 priority, 14-10 blue, 9-5 green, 4-0 red.
// PEN reads 0 in packed-pixel and run-length modes during the active part of
// a displayed line; palette writes are still taken then (choice: the
// sources say only that the palette is "not accessible"; losing them would
// lose colours of any program that misjudges its timing).
//
// Timing (SH-2 clocks, the time given with x32_vdp_set_time):
//   a fill keeps FEN 1 for 7 + 3 * (length + 1) clocks (ares's count; one
//   source says 7 + 3 * length); DRAM refresh keeps FEN 1 for 40 clocks from
//   each H blank start.
//
// Example: length 3, start 0x01FE, data 0x1234: words 0x01FE, 0x01FF, 0x0100,
// 0x0101 become 0x1234 and the start register reads 0x0102; FEN reads 1 for
// the next 19 clocks. Overwrite: the word 0x00FF at window offset 0x20010
// leaves byte 0x10 and sets byte 0x11 to 0xFF.
#pragma once
#include <cstdint>

constexpr uint32_t X32_FB_BYTES = 0x20000;
constexpr uint32_t X32_FB_WORDS = X32_FB_BYTES / 2;
constexpr uint32_t X32_FB_WINDOW = 0x40000;            // buffer + overwrite image
constexpr uint32_t X32_FB_OVERWRITE = 0x20000;
constexpr int X32_PALETTE_WORDS = 256;
constexpr uint32_t X32_PALETTE_BYTES = 0x200;
constexpr uint32_t X32_VDP_REG_BYTES = 0x10;
constexpr uint32_t X32_VDP_MODE = 0x0;
constexpr uint32_t X32_VDP_SHIFT = 0x2;
constexpr uint32_t X32_VDP_FILL_LENGTH = 0x4;
constexpr uint32_t X32_VDP_FILL_START = 0x6;
constexpr uint32_t X32_VDP_FILL_DATA = 0x8;
constexpr uint32_t X32_VDP_FB_CONTROL = 0xA;
constexpr uint16_t X32_MODE_BITS = 0x0003;
constexpr uint16_t X32_MODE_240 = 0x0040;
constexpr uint16_t X32_MODE_PRI = 0x0080;
constexpr uint16_t X32_MODE_NTSC = 0x8000;
constexpr uint16_t X32_FB_VBLK = 0x8000;
constexpr uint16_t X32_FB_HBLK = 0x4000;
constexpr uint16_t X32_FB_PEN = 0x2000;
constexpr uint16_t X32_FB_FEN = 0x0002;
constexpr uint16_t X32_FB_FS = 0x0001;
constexpr uint16_t X32_COLOUR_PRIORITY = 0x8000;
constexpr int X32_FILL_BASE_CLOCKS = 7;
constexpr int X32_FILL_WORD_CLOCKS = 3;
constexpr int X32_REFRESH_CLOCKS = 40;
enum x32_mode_t : int { X32_BLANK = 0, X32_PACKED = 1, X32_DIRECT = 2, X32_RUN_LENGTH = 3 };

struct x32_vdp_t {
    uint8_t fb[2][X32_FB_BYTES];         // big-endian bytes
    uint16_t palette[X32_PALETTE_WORDS];
    uint16_t mode;                       // PRI, 240, mode bits (PAL read from `ntsc`)
    uint16_t shift;
    uint16_t fill_length, fill_start, fill_data;
    uint8_t fs;                          // displayed buffer
    uint8_t fs_requested;                // FS written, shown from the next V blank
    uint8_t ntsc;
    uint8_t vblank, hblank;
    int64_t now;                         // SH-2 clocks
    int64_t busy_until;                  // FEN while now is below
};

// Power-on: memories 0, blank mode, buffer 0 displayed, in V blank.
void x32_vdp_reset(x32_vdp_t *v, int ntsc);
// The time of the next accesses (SH-2 clocks, never decreasing).
void x32_vdp_set_time(x32_vdp_t *v, int64_t now);
uint16_t x32_vdp_reg_read16(const x32_vdp_t *v, uint32_t offset);
void x32_vdp_reg_write16(x32_vdp_t *v, uint32_t offset, uint16_t value);
void x32_vdp_reg_write8(x32_vdp_t *v, uint32_t offset, uint8_t value);
// 1 when a register write at this offset changes the picture of lines already
// drawn (mode, shift): the machine composes the lines so far first.
int x32_vdp_reg_changes_picture(uint32_t offset);
uint16_t x32_vdp_palette_read16(const x32_vdp_t *v, uint32_t offset);
void x32_vdp_palette_write16(x32_vdp_t *v, uint32_t offset, uint16_t value);
void x32_vdp_palette_write8(x32_vdp_t *v, uint32_t offset, uint8_t value);
// Frame-buffer window (offsets within X32_FB_WINDOW), the buffer not displayed.
uint16_t x32_vdp_fb_read16(const x32_vdp_t *v, uint32_t offset);
uint8_t x32_vdp_fb_read8(const x32_vdp_t *v, uint32_t offset);
void x32_vdp_fb_write16(x32_vdp_t *v, uint32_t offset, uint16_t value);
// skip_zero: a 68000 byte write (zero bytes skipped in both windows).
void x32_vdp_fb_write8(x32_vdp_t *v, uint32_t offset, uint8_t value, int skip_zero);
// Timing from the machine: H blank starts / ends on the current line.
void x32_vdp_hblank(x32_vdp_t *v, int in_hblank);
// V blank starts (returns 1 when a requested swap took place) / ends.
int x32_vdp_vblank_start(x32_vdp_t *v);
void x32_vdp_vblank_end(x32_vdp_t *v);
// Displayed lines: 240 with the 240 bit in PAL, else 224.
int x32_vdp_lines(const x32_vdp_t *v);
inline int x32_vdp_mode(const x32_vdp_t *v) { return v->mode & X32_MODE_BITS; }
inline int x32_vdp_draw_buffer(const x32_vdp_t *v) { return v->fs ^ 1; }
inline uint16_t x32_vdp_fb_word(const x32_vdp_t *v, int buffer, uint32_t word)
{
    const uint8_t *p = &v->fb[buffer][(word % X32_FB_WORDS) * 2];
    return (uint16_t)(p[0] << 8 | p[1]);
}
