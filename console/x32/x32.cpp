// The 32X chips reached by area from both sides, with FM's access rule and
// the line timing; see x32.h.
#include "console/x32/x32.h"

// Indexed with offset & 3, so only the four letters are read, repeating every four bytes.
static constexpr char MARS_ID[] = "MARS";

void x32_reset(x32_t *x, int ntsc)
{
    x32_sys_reset(&x->sys);
    x32_vdp_reset(&x->vdp, ntsc);
    x32_pwm_reset(&x->pwm);
    x32_catch_up_start(&x->catch_up);
    x->line = 0;
}

// The offset is taken modulo the area size, so the PWM registers match in every repeat of the
// system area.
static int is_pwm(uint32_t offset)
{
    offset %= X32_SYS_BYTES;
    return offset >= X32_PWM_FIRST && offset < X32_PWM_END;
}

// FM gives the VDP, palette and frame buffer to one side at a time.
static int vdp_allowed(const x32_t *x, int accessor)
{
    // With FM set, every accessor other than the 68000 gets the VDP side; with FM clear, only the
    // 68000 gets it.
    return x32_sys_fm(&x->sys) ? accessor != X32_68K : accessor == X32_68K;
}

int x32_needs_sync(int accessor, int area, uint32_t offset, int write)
{
    // Only system registers outside PWM can ask for a sync; the system module decides which ones.
    return area == X32_AREA_SYS && !is_pwm(offset) && x32_sys_needs_sync(accessor, offset, write);
}

int x32_needs_compose(const x32_t *, int area, uint32_t offset)
{
    if (area == X32_AREA_PAL)
        return 1;
    // Palette accesses always compose. VDP register offsets are reduced to one register block with
    // the low bit dropped, so either byte of the frame-buffer control word counts.
    return area == X32_AREA_VDP
        && (x32_vdp_reg_changes_picture(offset) || (offset % X32_VDP_REG_BYTES & ~1u) == X32_VDP_FB_CONTROL);
}

void x32_set_time(x32_t *x, int64_t sh2_clock)
{
    x32_vdp_set_time(&x->vdp, sh2_clock);
}

uint16_t x32_read16(x32_t *x, int accessor, int area, uint32_t offset)
{
    // PWM gets the offset within the system area, while the system registers get it unreduced.
    if (area == X32_AREA_SYS)
        return is_pwm(offset) ? x32_pwm_read16(&x->pwm, offset % X32_SYS_BYTES)
                              : x32_sys_read16(&x->sys, accessor, offset);
    // Denied reads of the VDP side give 0.
    if (!vdp_allowed(x, accessor))
        return 0;
    if (area == X32_AREA_VDP)
        return x32_vdp_reg_read16(&x->vdp, offset);
    if (area == X32_AREA_PAL)
        return x32_vdp_palette_read16(&x->vdp, offset);
    return x32_vdp_fb_read16(&x->vdp, offset);
}

uint8_t x32_read8(x32_t *x, int accessor, int area, uint32_t offset)
{
    // System registers outside PWM and the frame buffer have their own byte reads; the frame
    // buffer still checks FM.
    if (area == X32_AREA_SYS && !is_pwm(offset))
        return x32_sys_read8(&x->sys, accessor, offset);
    if (area == X32_AREA_FB)
        return vdp_allowed(x, accessor) ? x32_vdp_fb_read8(&x->vdp, offset) : 0;
    // Other areas read the whole word and pick the byte big-endian: with word 0x1234 at offset 2,
    // offset 3 gives 0x34.
    uint16_t word = x32_read16(x, accessor, area, offset & ~1u);
    return (uint8_t)((offset & 1) ? word : word >> 8);
}

uint32_t x32_read32(x32_t *x, int accessor, int area, uint32_t offset)
{
    // Two separate word accesses, high half first, each checked against FM on its own.
    uint32_t high = x32_read16(x, accessor, area, offset);
    return high << 16 | x32_read16(x, accessor, area, offset + 2);
}

unsigned x32_write16(x32_t *x, int accessor, int area, uint32_t offset, uint16_t value)
{
    if (area == X32_AREA_SYS) {
        if (!is_pwm(offset))
            return x32_sys_write16(&x->sys, accessor, offset, value);
        // The 68000 flag lets the PWM module limit which control bits that side may write.
        x32_pwm_write16(&x->pwm, offset % X32_SYS_BYTES, value, accessor == X32_68K);
        return X32_EFFECT_NONE;
    }
    if (!vdp_allowed(x, accessor))
        return X32_EFFECT_NONE;
    if (area == X32_AREA_VDP)
        x32_vdp_reg_write16(&x->vdp, offset, value);
    else if (area == X32_AREA_PAL)
        x32_vdp_palette_write16(&x->vdp, offset, value);
    else
        x32_vdp_fb_write16(&x->vdp, offset, value);
    return X32_EFFECT_NONE;
}

unsigned x32_write8(x32_t *x, int accessor, int area, uint32_t offset, uint8_t value)
{
    if (area == X32_AREA_SYS) {
        if (!is_pwm(offset))
            return x32_sys_write8(&x->sys, accessor, offset, value);
        x32_pwm_write8(&x->pwm, offset % X32_SYS_BYTES, value, accessor == X32_68K);
        return X32_EFFECT_NONE;
    }
    if (!vdp_allowed(x, accessor))
        return X32_EFFECT_NONE;
    if (area == X32_AREA_VDP)
        x32_vdp_reg_write8(&x->vdp, offset, value);
    else if (area == X32_AREA_PAL)
        x32_vdp_palette_write8(&x->vdp, offset, value);
    else
        x32_vdp_fb_write8(&x->vdp, offset, value, accessor == X32_68K);
    return X32_EFFECT_NONE;
}

unsigned x32_write32(x32_t *x, int accessor, int area, uint32_t offset, uint32_t value)
{
    unsigned effect = x32_write16(x, accessor, area, offset, (uint16_t)(value >> 16));
    // The effect bits of both halves are merged into one result.
    return effect | x32_write16(x, accessor, area, offset + 2, (uint16_t)value);
}

uint8_t x32_mars_read8(uint32_t offset)
{
    return (uint8_t)MARS_ID[offset & 3];
}

unsigned x32_line_start(x32_t *x, int line)
{
    x->line = line;
    // Each line starts outside H blank; x32_hblank_start sets it.
    x32_vdp_hblank(&x->vdp, 0);
    if (line == 0) {
        x32_vdp_vblank_end(&x->vdp);
        x32_sys_frame_start(&x->sys);
        x32_catch_up_start(&x->catch_up);
    }
    // Only the line equal to the displayed count starts V blank and raises the V interrupt.
    if (line != x32_vdp_lines(&x->vdp))
        return X32_EFFECT_NONE;
    x32_vdp_vblank_start(&x->vdp);
    x32_sys_raise(&x->sys, X32_IRQ_V);
    return X32_EFFECT_IRQ;
}

unsigned x32_hblank_start(x32_t *x)
{
    x32_vdp_hblank(&x->vdp, 1);
    // The system module is told 1 outside V blank and 0 inside it; the IRQ effect is reported
    // every time.
    x32_sys_hblank(&x->sys, !x->vdp.vblank);
    return X32_EFFECT_IRQ;
}

int x32_pwm_tick(x32_t *x, int32_t sh2_clocks, int16_t *out, int capacity)
{
    int kept = x32_pwm_run(&x->pwm, sh2_clocks, out, capacity);
    // The PWM flag is taken and cleared, so any number of timer expiries in one run raise the
    // interrupt once.
    if (x32_pwm_take_irq(&x->pwm))
        x32_sys_raise(&x->sys, X32_IRQ_PWM);
    return kept;
}

int x32_irq_level(const x32_t *x, int sh2)
{
    return x32_sys_irq_level(&x->sys, sh2);
}

int x32_dreq0(const x32_t *x)
{
    return x32_fifo_dreq(&x->sys.fifo);
}

uint16_t x32_dma_fifo_pop(x32_t *x)
{
    return x32_fifo_pop(&x->sys.fifo);
}

int x32_layer_shown(const x32_t *x)
{
    return x32_vdp_mode(&x->vdp) != X32_BLANK;
}
