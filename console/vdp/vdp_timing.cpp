// The VDP's line and frame clock, counters and interrupts; see vdp_timing.h.
#include "console/vdp/vdp_timing.h"
#include "console/vdp/vdp_dma.h"
#include "console/vdp/vdp_render.h"

// The internal pixel counter of each width: values before the jump, where it
// jumps to, the H counter at which the line steps, the blank flag's edges.
struct h_mode_t {
    int first_run;
    int jump_to;
    int step_h;
    int blank_from_h, blank_to_h;
};
// 0x16D pixels before the jump and 0x200 - 0x1C9 = 55 after it make the 420 pixels of a 40-column
// line; for 32 columns it is 0x128 + 46 = 342.
static constexpr h_mode_t H40_MODE = { 0x16D, 0x1C9, 0xA5, 0xB3, 0x06 };
static constexpr h_mode_t H32_MODE = { 0x128, 0x1D2, 0x85, 0x93, 0x05 };
static constexpr int H40_FAST_PIXELS = 0x16D;      // 8-clock pixels before the sync run
static constexpr int H40_SLOW_PIXELS = 30;         // 10-clock pixels of the sync
static constexpr int H32_PIXEL_CLOCKS = 10;
static constexpr int H40_PIXEL_CLOCKS = 8;
static constexpr int VINT_H = 0x01;
enum { EVENT_DRAW, EVENT_VINT, EVENT_STEP, EVENT_COUNT };

static const h_mode_t *h_mode(const vdp_t *v)
{
    return vdp_h40(v) ? &H40_MODE : &H32_MODE;
}

// Pixel position (0 = H counter 0) at a clock of the line, and back.
static int pixel_at(const vdp_t *v, int clock)
{
    if (!vdp_h40(v))
        return clock / H32_PIXEL_CLOCKS;
    // Pixels 0-364 last 8 clocks each (ending at clock 2920), the 30 sync pixels 10 each (ending
    // at 3220), and the last 25 again 8. Example: clock 3000 is pixel 365 + 80 / 10 = 373.
    int fast_end = H40_FAST_PIXELS * H40_PIXEL_CLOCKS;
    int slow_end = fast_end + H40_SLOW_PIXELS * 10;
    if (clock < fast_end)
        return clock / H40_PIXEL_CLOCKS;
    if (clock < slow_end)
        return H40_FAST_PIXELS + (clock - fast_end) / 10;
    return H40_FAST_PIXELS + H40_SLOW_PIXELS + (clock - slow_end) / H40_PIXEL_CLOCKS;
}

// Clock of an H counter value below the jump (its first pixel).
static int clock_of_h(const vdp_t *v, int h)
{
    // One H count covers two pixels, and below the sync run every pixel is 8 or 10 clocks long.
    // Example: H 0xA5 in 40 columns is pixel 330, clock 2640.
    int pixel = h * 2;
    return pixel * (vdp_h40(v) ? H40_PIXEL_CLOCKS : H32_PIXEL_CLOCKS);
}

int vdp_timing_h(const vdp_t *v)
{
    const h_mode_t *m = h_mode(v);
    int p = pixel_at(v, v->clock);
    // Example: pixel 373 lies past 0x16D, so it is internal pixel 0x1C9 + 8 = 0x1D1 and the H
    // counter reads 0xE8.
    int internal = p < m->first_run ? p : m->jump_to + (p - m->first_run);
    return (internal >> 1) & 0xFF;
}

int vdp_lines_per_frame(const vdp_t *v)
{
    return v->pal ? VDP_LINES_PAL : VDP_LINES_NTSC;
}

static int step_clock(const vdp_t *v)
{
    return clock_of_h(v, h_mode(v)->step_h);
}

// The line the V counter stands on (0 to lines - 1), before its jump.
static int v_line(const vdp_t *v)
{
    // The V counter steps at the step clock, before row itself changes at the line's end; the last
    // row's step wraps to 0.
    int line = v->row + (v->clock >= step_clock(v) ? 1 : 0);
    return line == vdp_lines_per_frame(v) ? 0 : line;
}

static int v_counter(const vdp_t *v, int line)
{
    int v30 = v->visible_lines == 240;
    int last, jump_to;
    if (v->pal) {
        last = v30 ? 0x10A : 0x102;
        jump_to = v30 ? 0x1D2 : 0x1CA;
    } else {
        last = v30 ? 0xFF : 0xEA;
        jump_to = v30 ? 0x100 : 0x1E5;
    }
    int c = line <= last ? line : jump_to + (line - last - 1);
    c &= 0x1FF;
    if (v->regs[VDP_REG_MODE4] & VDP_MODE4_INTERLACE)
        return ((c << 1) | (c >> 8)) & 0xFF;
    return c & 0xFF;
}

int vdp_timing_v(const vdp_t *v)
{
    return v_counter(v, v_line(v));
}

uint16_t vdp_timing_hv(const vdp_t *v)
{
    return (uint16_t)(vdp_timing_v(v) << 8 | vdp_timing_h(v));
}

int vdp_timing_in_vblank(const vdp_t *v)
{
    return v_line(v) >= v->visible_lines;
}

int vdp_timing_in_hblank(const vdp_t *v)
{
    const h_mode_t *m = h_mode(v);
    int h = vdp_timing_h(v);
    // The range wraps past 0xFF: in 40 columns it is 0xB3-0xFF plus 0x00-0x05.
    return h >= m->blank_from_h || h < m->blank_to_h;
}

int vdp_timing_row_active(const vdp_t *v, int row)
{
    return row < v->visible_lines && (v->regs[VDP_REG_MODE2] & VDP_MODE2_DISPLAY);
}

static int event_clock(const vdp_t *v, int event)
{
    switch (event) {
    // Event clocks rise with the index (0, then 16 or 20, then 2640 or 2660), so vdp_run can take
    // them in order through events_done.
    case EVENT_DRAW: return 0;
    case EVENT_VINT: return clock_of_h(v, VINT_H);
    default: return step_clock(v);
    }
}

// The H interrupt counter at the V counter's step after row `row`.
static void count_hint(vdp_t *v)
{
    // With register 10 = 10, the counter runs from 10 to 0 over rows 0-9, underflows on row 10,
    // and then underflows every 11 rows.
    if (v->row <= v->visible_lines) {
        if (--v->hint_counter < 0) {
            v->hint_pending = 1;
            v->hint_counter = v->regs[VDP_REG_HINT];
        }
    } else {
        v->hint_counter = v->regs[VDP_REG_HINT];
    }
}

static void handle_event(vdp_t *v, int event)
{
    switch (event) {
    case EVENT_DRAW:
        if (v->row < v->visible_lines)
            vdp_render_line(v, v->row);
        break;
    case EVENT_VINT:
        // The Z80 line falls at every row's step event, so it stays up from H 0x01 to this row's
        // step: 2624 clocks in 40 columns.
        if (v->row == v->visible_lines) {
            v->vint_pending = 1;
            v->z80_irq = 1;
        }
        break;
    default:
        count_hint(v);
        v->z80_irq = 0;
        break;
    }
}

// A frame starts: the row count of register 1 and the interlace field.
static void start_frame(vdp_t *v)
{
    v->frame++;
    v->odd_frame = (v->regs[VDP_REG_MODE4] & VDP_MODE4_INTERLACE) ? !v->odd_frame : 0;
    // The row count is read only at a frame's start, so a change of the 30-row bit applies from
    // the next frame.
    int lines = (v->regs[VDP_REG_MODE2] & VDP_MODE2_V30) ? 240 : 224;
    if (lines != v->visible_lines) {
        v->visible_lines = lines;
        vdp_render_clear(v);
        if (v->bus.mode_change)
            v->bus.mode_change(v->bus.user, (VDP_SCREEN_ROWS - lines) / 2, lines);
    }
}

void vdp_run(vdp_t *v, uint32_t mclk)
{
    for (;;) {
        // Events due at the current clock fire before time passes, including the draw at clock 0
        // after a line wraps, even when mclk is already used up.
        while (v->events_done < EVENT_COUNT && v->clock >= event_clock(v, v->events_done))
            handle_event(v, v->events_done++);
        if (mclk == 0)
            return;
        // Advance to the next event or to the line's end, but no further than the clocks left.
        int next = v->events_done < EVENT_COUNT ? event_clock(v, v->events_done) : VDP_MCLK_PER_LINE;
        uint32_t step = (uint32_t)(next - v->clock);
        if (step > mclk)
            step = mclk;
        vdp_dma_progress(v, v->clock, v->clock + (int)step);
        v->clock += (int)step;
        mclk -= step;
        if (v->clock >= VDP_MCLK_PER_LINE) {
            v->clock = 0;
            v->events_done = 0;
            if (++v->row == vdp_lines_per_frame(v)) {
                v->row = 0;
                start_frame(v);
            }
        }
    }
}

uint32_t vdp_clocks_to_frame_end(const vdp_t *v)
{
    // Example: NTSC row 261 at clock 1000 leaves 3420 - 1000 = 2420 clocks.
    return (uint32_t)((vdp_lines_per_frame(v) - v->row) * VDP_MCLK_PER_LINE - v->clock);
}

int vdp_m68k_irq_level(const vdp_t *v)
{
    // V wins when both are pending and enabled; a pending but disabled interrupt stays pending.
    if (v->vint_pending && (v->regs[VDP_REG_MODE2] & VDP_MODE2_VINT_ON))
        return 6;
    if (v->hint_pending && (v->regs[VDP_REG_MODE1] & VDP_MODE1_HINT_ON))
        return 4;
    return 0;
}

void vdp_m68k_irq_ack(vdp_t *v, int level)
{
    if (level == 6)
        v->vint_pending = 0;
    else if (level == 4)
        v->hint_pending = 0;
}

int vdp_z80_irq(const vdp_t *v)
{
    return v->z80_irq;
}

uint32_t vdp_take_m68k_hold(vdp_t *v)
{
    uint32_t cycles = v->hold_mclk / VDP_MCLK_PER_M68K;
    v->hold_mclk -= cycles * VDP_MCLK_PER_M68K;
    return cycles;
}
