// The VDP's clock: lines of 3420 master clocks, frames of 262 (NTSC) or 313
// (PAL) lines, the H and V counters with their jumps, the blanking flags and
// the interrupt outputs.
//
// A line's clock 0 is H counter 0, the first pixel of the active picture.
// The H counter counts pixel pairs of an internal 9-bit pixel counter:
//   40 columns: pixels 0x000-0x16C, then 0x1C9-0x1FF (420 a line); 390 of them
//               last 8 master clocks, the 30 from 0x1C9 on (horizontal sync) 10
//   32 columns: pixels 0x000-0x127, then 0x1D2-0x1FF (342 a line), 10 clocks each
// so the H counter reads 0x00-0xB6, 0xE4-0xFF (40) or 0x00-0x93, 0xE9-0xFF (32).
// Within a line, in order:
//   clock 0                   the line is drawn (visible lines only)
//   H counter 0x01            on the first line past the visible ones: V
//                             interrupt pending, the Z80's line raised
//   H counter 0xA5 / 0x85     the V counter steps to the next line; the H
//   (40 / 32 columns)         interrupt counter counts down on lines 0 to the
//                             visible count (inclusive), an H interrupt when it
//                             passes 0, and is reloaded from register 10 then
//                             and on every other line; the Z80's line falls
//   H counter 0xB3 / 0x93     horizontal blank flag set (clear from 0x06 / 0x05)
// The V counter reads (9 bits, the low 8 shown):
//   NTSC 28 rows 0x000-0x0EA, 0x1E5-0x1FF   NTSC 30 rows 0x000-0x0FF, 0x000-0x005
//   PAL 28 rows  0x000-0x102, 0x1CA-0x1FF   PAL 30 rows  0x000-0x10A, 0x1D2-0x1FF
// and in interlace modes bit 0 shows bit 8. The vertical blank flag is set
// from V counter = visible count until the counter returns to 0.
// Example, NTSC 40 columns 28 rows with register 10 = 10: H interrupts on
// lines 10, 21, 32, ... 219; the V interrupt 16 master clocks into line 224.
#pragma once
#include "console/vdp/vdp.h"

// Runs the chip for a number of master clocks.
void vdp_run(vdp_t *v, uint32_t mclk);
// Master clocks until the next frame starts (line 0, clock 0).
uint32_t vdp_clocks_to_frame_end(const vdp_t *v);
int vdp_lines_per_frame(const vdp_t *v);
// The interrupt level the 68000 sees: 6 (V), 4 (H) or 0.
int vdp_m68k_irq_level(const vdp_t *v);
// The 68000 acknowledges the level it takes; that interrupt's pending flag clears.
void vdp_m68k_irq_ack(vdp_t *v, int level);
// 1 while the Z80's interrupt line is raised.
int vdp_z80_irq(const vdp_t *v);
// Master clocks of 68000 waiting owed since the last call, in whole 68000
// cycles (the remainder is kept).
uint32_t vdp_take_m68k_hold(vdp_t *v);

// H counter of the current moment, V counter (as read), and the pair.
int vdp_timing_h(const vdp_t *v);
int vdp_timing_v(const vdp_t *v);
uint16_t vdp_timing_hv(const vdp_t *v);
int vdp_timing_in_vblank(const vdp_t *v);
int vdp_timing_in_hblank(const vdp_t *v);
// 1 when a row is an active picture line for DMA and FIFO slots.
int vdp_timing_row_active(const vdp_t *v, int row);
