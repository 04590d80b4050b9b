// The 32X's own chips as one part of the machine: system registers, VDP and
// PWM, reached by area and offset from the 68000 and from each SH-2, with the
// access rule of FM, the line timing and the SH-2 interrupt levels. The
// machine's bus modules decode addresses into these areas:
//
//   area            68000                   SH-2 (cache-through)
//   X32_AREA_SYS    A15100-A1513F           20004000-2000403F
//   X32_AREA_VDP    A15180-A1518F           20004100-2000410F
//   X32_AREA_PAL    A15200-A153FF           20004200-200043FF
//   X32_AREA_FB     840000-87FFFF           24000000-2403FFFF
//   (offset from the start of each area; the frame-buffer window includes the
//   overwrite image at 0x20000)
//   "MARS" at 68000 A130EC-A130EF: x32_mars_read8.
//
// FM (A15100 bit 15, also SH-2 4000 bit 15) gives the VDP, palette and frame
// buffer to the 68000 (0) or the SH-2s (1). A denied access reads 0 and
// writes nothing (choice: the sources do not say what a denied read gives).
// 32-bit accesses are two 16-bit accesses, high half first; a machine that
// fires the communication hook splits them itself to fire it twice.
//
// Before an access the machine asks x32_needs_sync (bring the other
// processors to the accessor's time) and x32_needs_compose (compose the 32X
// lines drawn so far with the values before the change).
//
// Example: x32_write16(x, X32_68K, X32_AREA_SYS, 0x00, 0x0003) enables the
// adapter and releases the SH-2s (result has X32_EFFECT_RESET);
// x32_write16(x, X32_MASTER, X32_AREA_VDP, 0, 1) is ignored while FM = 0.
#pragma once
#include <cstdint>

#include "console/x32/x32_pwm.h"
#include "console/x32/x32_sysregs.h"
#include "console/x32/x32_vdp.h"
#include "console/x32/x32_vdp_render.h"

enum x32_area_t : int { X32_AREA_SYS = 0, X32_AREA_VDP, X32_AREA_PAL, X32_AREA_FB };
constexpr int X32_PWM_OUT_LIMIT = 2048;    // stereo samples kept a frame

struct x32_t {
    x32_sys_t sys;
    x32_vdp_t vdp;
    x32_pwm_t pwm;
    x32_catch_up_t catch_up;
    int32_t line;                          // line of the frame, 0 = first displayed
};

void x32_reset(x32_t *x, int ntsc);
int x32_needs_sync(int accessor, int area, uint32_t offset, int write);
int x32_needs_compose(const x32_t *x, int area, uint32_t offset);
// The time of the accessor (SH-2 clocks) before VDP accesses, for FEN.
void x32_set_time(x32_t *x, int64_t sh2_clock);
uint16_t x32_read16(x32_t *x, int accessor, int area, uint32_t offset);
uint8_t x32_read8(x32_t *x, int accessor, int area, uint32_t offset);
uint32_t x32_read32(x32_t *x, int accessor, int area, uint32_t offset);
unsigned x32_write16(x32_t *x, int accessor, int area, uint32_t offset, uint16_t value);
unsigned x32_write8(x32_t *x, int accessor, int area, uint32_t offset, uint8_t value);
unsigned x32_write32(x32_t *x, int accessor, int area, uint32_t offset, uint32_t value);
uint8_t x32_mars_read8(uint32_t offset);
// Line timing. line_start at the start of every line (0 = first displayed;
// the line equal to the displayed count starts V blank: the swap, the V
// interrupt); hblank_start at each line's H blank (the H interrupt counter,
// DRAM refresh from the time last given to x32_set_time, so give the H
// blank's time first). V blank starts with the line, not 22-27 dots into
// the last displayed line's H blank as on hardware (the sources disagree on
// the count); a machine that wants it later calls line_start later. Results
// are x32_effect_t bits. Raising VRES (Mega Drive reset) is
// x32_sys_raise(&x->sys, X32_IRQ_VRES).
unsigned x32_line_start(x32_t *x, int line);
unsigned x32_hblank_start(x32_t *x);
// PWM for sh2_clocks: samples into out (stereo pairs, capacity pairs);
// raises the PWM interrupt. Returns pairs kept; DREQ1 requests wait in
// x->pwm (x32_pwm_take_dreq1).
int x32_pwm_tick(x32_t *x, int32_t sh2_clocks, int16_t *out, int capacity);
// Interrupt level requested from SH-2 `sh2` (0 master, 1 slave).
int x32_irq_level(const x32_t *x, int sh2);
// DREQ0 (words of a complete block waiting) and the DMA's FIFO read.
int x32_dreq0(const x32_t *x);
uint16_t x32_dma_fifo_pop(x32_t *x);
// The layer is shown (mode not blank).
int x32_layer_shown(const x32_t *x);
