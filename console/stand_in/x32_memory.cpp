// The 32X frame buffers, palette and VDP registers as the processors reach
// them; see x32_memory.h for the address rules.
#include "console/stand_in/x32_memory.h"
#include "console/stand_in/stand_in.h"
#include "console/stand_in/x32_picture.h"

// Autofill walks the low 8 bits of the word address only: a fill never leaves
// its 256-word block, which is what lets the game clear one line at a time.
static constexpr uint32_t FILL_ADDRESS_BLOCK = 0xFF00;
static constexpr uint32_t FILL_ADDRESS_STEP = 0x00FF;

// Returns the buffer whose number is not in the control register's select bit (select 0 gives 1,
// select 1 gives 0); that bit changes only in x32_apply_flip, so a requested flip does not move
// the processors until it is applied.
int x32_draw_buffer(void)
{
    return (machine.vdp32x_regs[X32_VDP_FB_CONTROL / 2] & X32_FB_SELECT) ^ 1;
}

static uint8_t *draw_bytes(void)
{
    return machine.frame_buffer[x32_draw_buffer()];
}

uint32_t x32_fb_read8(uint32_t offset)
{
    // The offset is reduced modulo the buffer size, so overwrite-image offsets read the same bytes
    // as the buffer.
    return draw_bytes()[offset % MACHINE_FRAME_BUFFER_SIZE];
}

uint32_t x32_fb_read16(uint32_t offset)
{
    const uint8_t *fb = draw_bytes();
    // Bit 0 is cleared before wrapping, so a word read takes the even byte as its high half.
    uint32_t o = (offset & ~1u) % MACHINE_FRAME_BUFFER_SIZE;
    return (uint32_t)fb[o] << 8 | fb[o + 1];
}

void x32_fb_write8(uint32_t offset, uint32_t value)
{
    value &= 0xFF;
    // Zero bytes written through the overwrite image leave the buffer byte unchanged.
    if (offset >= X32_FB_OVERWRITE && value == 0)
        return;
    draw_bytes()[offset % MACHINE_FRAME_BUFFER_SIZE] = (uint8_t)value;
}

void x32_fb_write16(uint32_t offset, uint32_t value)
{
    // Each byte goes through x32_fb_write8, so the overwrite rule is applied per byte.
    offset &= ~1u;
    x32_fb_write8(offset, value >> 8);
    x32_fb_write8(offset + 1, value);
}

uint32_t x32_palette_read16(uint32_t offset)
{
    return machine.palette[(offset % X32_PALETTE_BYTES) / 2];
}

void x32_palette_write16(uint32_t offset, uint32_t value)
{
    // Lines drawn so far are composed before the entry changes, so they keep the old colour.
    if (machine_in_visible_area())
        x32_catch_up();
    machine.palette[(offset % X32_PALETTE_BYTES) / 2] = (uint16_t)value;
}

void x32_palette_write8(uint32_t offset, uint32_t value)
{
    // A byte write merges into the stored word: word 0x1234 with 0xAB at an odd offset becomes
    // 0x12AB.
    uint32_t word = x32_palette_read16(offset);
    word = (offset & 1) ? (word & 0xFF00) | (value & 0xFF) : (word & 0x00FF) | (value & 0xFF) << 8;
    x32_palette_write16(offset, word);
}

uint32_t x32_vdp_read16(uint32_t offset)
{
    offset = (offset % X32_VDP_REG_BYTES) & ~1u;
    uint32_t value = machine.vdp32x_regs[offset / 2];
    // The status bits are only added on read; the control write case never stores them.
    if (offset == X32_VDP_FB_CONTROL && !machine_in_visible_area())
        value |= X32_FB_VBLANK | X32_FB_PEN;
    return value;
}

static void autofill(uint32_t data)
{
    uint16_t *regs = machine.vdp32x_regs;
    // The low byte is the length minus one: 0 fills one word, 0xFF fills 256.
    uint32_t count = (regs[X32_VDP_FILL_LENGTH / 2] & 0xFF) + 1u;
    uint32_t address = regs[X32_VDP_FILL_START / 2];
    uint8_t *fb = draw_bytes();
    for (uint32_t i = 0; i < count; i++) {
        // The start register holds a word address, so the byte offset is twice it.
        uint32_t o = (address * 2) % MACHINE_FRAME_BUFFER_SIZE;
        fb[o] = (uint8_t)(data >> 8);
        fb[o + 1] = (uint8_t)data;
        // Start 0x12FF is followed by 0x1200, not 0x1300.
        address = (address & FILL_ADDRESS_BLOCK) | ((address + 1) & FILL_ADDRESS_STEP);
    }
    // The start register is left after the last word, so a following fill continues from there.
    regs[X32_VDP_FILL_START / 2] = (uint16_t)address;
}

void x32_vdp_write16(uint32_t offset, uint32_t value)
{
    offset = (offset % X32_VDP_REG_BYTES) & ~1u;
    uint16_t *reg = &machine.vdp32x_regs[offset / 2];
    switch (offset) {
    case X32_VDP_BITMAP_MODE:
    case X32_VDP_SCREEN_SHIFT:
        if (machine_in_visible_area())
            x32_catch_up();
        *reg = (uint16_t)value;
        break;
    case X32_VDP_FILL_DATA:
        *reg = (uint16_t)value;
        autofill(value & 0xFFFF);
        break;
    case X32_VDP_FB_CONTROL:
        // Only the request is kept here; during the visible area it waits for x32_apply_flip at
        // the vertical blank.
        machine.fb_requested = (uint16_t)(value & X32_FB_SELECT);
        if (!machine_in_visible_area())
            x32_apply_flip();
        break;
    default:
        *reg = (uint16_t)value;
        break;
    }
}

void x32_vdp_write8(uint32_t offset, uint32_t value)
{
    uint32_t word = machine.vdp32x_regs[((offset % X32_VDP_REG_BYTES) & ~1u) / 2];
    // The pending request replaces the select bit, so a byte write to the high half keeps it.
    if ((offset % X32_VDP_REG_BYTES) == X32_VDP_FB_CONTROL)
        word = (word & ~(uint32_t)X32_FB_SELECT) | machine.fb_requested;
    word = (offset & 1) ? (word & 0xFF00) | (value & 0xFF) : (word & 0x00FF) | (value & 0xFF) << 8;
    x32_vdp_write16(offset, word);
}

void x32_apply_flip(void)
{
    uint16_t *reg = &machine.vdp32x_regs[X32_VDP_FB_CONTROL / 2];
    *reg = (uint16_t)((*reg & ~X32_FB_SELECT) | machine.fb_requested);
}
