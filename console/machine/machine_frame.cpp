// A frame of the machine (see machine_frame.h).
#include "console/machine/machine_frame.h"

#include "console/machine/machine_scheduler.h"
#include "console/vdp/vdp_timing.h"

static int lines_drawn(const vdp_t *v)
{
    if (v->row >= v->visible_lines)
        return v->visible_lines;
    return v->row + (v->clock > 0 ? 1 : 0);
}

void machine_layer_catch_up(machine_t *m, int64_t mclk)
{
    machine_vdp_to(m, mclk);
    int first = 0, count = 0;
    x32_catch_up(&m->x32.catch_up, lines_drawn(&m->vdp) - 1, &first, &count);
    const int offset = (VDP_SCREEN_ROWS - m->vdp.visible_lines) / 2;
    const int shown = x32_layer_shown(&m->x32);
    if (m->hooks.layer && *m->hooks.layer)
        (*m->hooks.layer)(first, count, offset, shown);
    if (count > 0)
        x32_vdp_compose(&m->x32.vdp, first, count, offset, m->screen, m->backdrop);
}

static void x32_event_time(machine_t *m, int64_t mclk)
{
    const int64_t t = machine_sh2_clocks(mclk);
    if (t > m->x32_time)
        m->x32_time = t;
    x32_set_time(&m->x32, m->x32_time);
}

static void line_sound(machine_t *m, int64_t from, int64_t to)
{
    const int32_t m68k = (int32_t)(to / MACHINE_MCLK_PER_M68K - from / MACHINE_MCLK_PER_M68K);
    const int32_t z80 = (int32_t)(to / MACHINE_MCLK_PER_Z80 - from / MACHINE_MCLK_PER_Z80);
    const int32_t sh2 = (int32_t)(machine_sh2_clocks(to) - machine_sh2_clocks(from));
    mixer_run_ym(&m->mixer, &m->ym, m68k);
    mixer_run_psg(&m->mixer, &m->psg, z80);
    m->pwm_count += x32_pwm_tick(&m->x32, sh2, &m->pwm_out[2 * m->pwm_count], X32_PWM_OUT_LIMIT - m->pwm_count);
    // Each timer expiry with RTP is one DREQ1 request: a pulse on both
    // SH-2s' channel 1 (a channel in edge mode moves one unit per pulse).
    const int requests = x32_pwm_take_dreq1(&m->x32.pwm);
    for (int i = 0; i < requests; i++)
        for (int id = 0; id < 2; id++) {
            sh2_onchip_dreq(&m->sh2[id].onchip, 1, 1);
            sh2_onchip_dreq(&m->sh2[id].onchip, 1, 0);
        }
    machine_update_irqs(m);
}

static void run_line(machine_t *m, int line, int last, int64_t base)
{
    machine_run_to(m, base);
    x32_event_time(m, base);
    // The displayed lines are handed over before V blank starts: a swap
    // requested in this frame shows from the next one.
    if (line == m->vdp.visible_lines)
        machine_layer_catch_up(m, base);
    machine_apply_x32_effects(m, x32_line_start(&m->x32, line));
    machine_run_to(m, base + MACHINE_HBLANK_MCLK);
    x32_event_time(m, base + MACHINE_HBLANK_MCLK);
    machine_apply_x32_effects(m, x32_hblank_start(&m->x32));
    // The frame stops one MCLK short of its end: the VDP draws a line as it
    // reaches the line's clock 0, and the next frame's first line must not
    // replace this frame's first row before the picture is taken.
    machine_run_to(m, base + VDP_MCLK_PER_LINE - (line == last ? 1 : 0));
    line_sound(m, base, base + VDP_MCLK_PER_LINE);
}

void machine_frame(machine_t *m, uint32_t buttons)
{
    m->buttons = buttons;
    m->pwm_count = 0;
    x32_catch_up_start(&m->x32.catch_up);
    const int64_t start = m->frame_start;
    const int lines = vdp_lines_per_frame(&m->vdp);
    for (int line = 0; line < lines; line++)
        run_line(m, line, lines - 1, start + (int64_t)line * VDP_MCLK_PER_LINE);
    const int64_t end = start + (int64_t)lines * VDP_MCLK_PER_LINE;
    m->frame_start = end;
    mixer_add_pwm(&m->mixer, m->pwm_out, m->pwm_count);
    const int32_t cycles = (int32_t)(end / MACHINE_MCLK_PER_M68K - start / MACHINE_MCLK_PER_M68K);
    m->audio_count = mixer_frame(&m->mixer, cycles, m->audio, MIXER_OUT_LIMIT);
}
