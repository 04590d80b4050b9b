// The VDP's data, control and HV ports; see vdp_ports.h for the word layouts.
#include "console/vdp/vdp_ports.h"
#include "console/vdp/vdp_dma.h"
#include "console/vdp/vdp_timing.h"

static constexpr uint16_t VSRAM_MASK = 0x07FF;
static constexpr uint16_t CRAM_BITS = 0x0EEE;

void vdp_advance_address(vdp_t *v)
{
    // The address wraps at 16 bits, so with an increment of 2 the address 0xFFFE moves to 0x0000.
    // An increment of 0 keeps every word at the same address.
    v->address = (v->address + v->regs[VDP_REG_INCREMENT]) & 0xFFFF;
}

void vdp_store_word(vdp_t *v, uint8_t code, uint32_t address, uint16_t word)
{
    // Only the low four code bits choose the memory, so the DMA bit 0x20 makes no difference to
    // where a word goes.
    switch (code & VDP_CODE_ACCESS) {
    case VDP_CODE_VRAM_WRITE: {
        // An odd address writes the two bytes swapped into the word's pair.
        uint32_t a = address & 0xFFFE;
        // Example: word 0x1234 at address 0x0101 stores 0x34 at 0x0100 and 0x12 at 0x0101.
        uint16_t w = (address & 1) ? (uint16_t)(word >> 8 | word << 8) : word;
        vdp_vram_write_byte(v, a, (uint8_t)(w >> 8));
        vdp_vram_write_byte(v, a + 1, (uint8_t)w);
        break;
    }
    case VDP_CODE_CRAM_WRITE:
        // CRAM is indexed by word, so address bit 0 is dropped.
        vdp_cram_write(v, (int)(address >> 1), word);
        break;
    case VDP_CODE_VSRAM_WRITE: {
        // A VSRAM index at or past VDP_VSRAM_USED is dropped. It still advances the address like
        // any other write.
        uint32_t i = (address >> 1) & (VDP_VSRAM_WORDS - 1);
        if (i < (uint32_t)VDP_VSRAM_USED)
            v->vsram[i] = word & VSRAM_MASK;
        break;
    }
    default:
        break;   // a write with a read code goes nowhere
    }
}

static void write_register(vdp_t *v, int reg, uint8_t value)
{
    uint8_t old = v->regs[reg];
    v->regs[reg] = value;
    // Setting the latch bit freezes the counters of this moment.
    if (reg == VDP_REG_MODE1 && (value & VDP_MODE1_HV_LATCH) && !(old & VDP_MODE1_HV_LATCH))
        v->hv_latch = vdp_timing_hv(v);
}

void vdp_write_control(vdp_t *v, uint16_t word)
{
    // For the second half, word bits 0-1 become address bits 14-15 and word bits 4-7 become code
    // bits 2-5. Example: 0x4000 then 0x0003 gives code 1 and address 0xC000, which is a VRAM
    // write.
    if (v->pending) {
        v->pending = 0;
        v->address = (v->address & 0x3FFF) | (uint32_t)(word & 3) << 14;
        v->code = (uint8_t)((v->code & 3) | (word >> 2 & 0x3C));
        v->fill_pending = 0;   // a new command drops a fill still waiting for its word
        if ((v->code & VDP_CODE_DMA) && (v->regs[VDP_REG_MODE2] & VDP_MODE2_DMA))
            vdp_dma_start(v);
        return;
    }
    // A register write is recognised only when no command is half-written. While a command is
    // pending, a word starting 10 is taken as its second half.
    if ((word & 0xC000) == 0x8000) {
        write_register(v, word >> 8 & 0x1F, (uint8_t)word);
        return;
    }
    // The first half keeps address bits 14-15 and code bits 2-5 from the previous command until
    // the second half replaces them.
    v->pending = 1;
    v->address = (v->address & 0xC000) | (word & 0x3FFF);
    v->code = (uint8_t)((v->code & 0x3C) | word >> 14);
}

void vdp_write_data(vdp_t *v, uint16_t word)
{
    v->pending = 0;
    v->last_data = word;
    vdp_dma_fifo_push(v);
    vdp_store_word(v, v->code, v->address, word);
    // The first data word after a fill command is stored as usual and then becomes the fill value.
    if (v->fill_pending) {
        // The fill goes on from the address just written, which it moves itself.
        v->fill_pending = 0;
        vdp_dma_fill_begin(v, word);
        return;
    }
    vdp_advance_address(v);
}

uint16_t vdp_read_data(vdp_t *v)
{
    v->pending = 0;
    vdp_dma_fifo_wait_empty(v);
    uint16_t value = 0;
    uint32_t a = v->address;
    switch (v->code & VDP_CODE_ACCESS) {
    case VDP_CODE_VRAM_READ:
        value = vdp_vram_word(v, a);
        break;
    case VDP_CODE_VRAM_BYTE_READ:
        // The low byte comes from VRAM at the address with bit 0 flipped, so address 0x0100 reads
        // vram[0x0101]. The high byte repeats the last data word.
        value = (uint16_t)((v->last_data & 0xFF00) | v->vram[(a ^ 1) & 0xFFFF]);
        break;
    case VDP_CODE_CRAM_READ:
        // Bits CRAM does not drive read what the FIFO last held.
        value = (uint16_t)(v->cram[(a >> 1) & (VDP_CRAM_WORDS - 1)] | (v->last_data & ~CRAM_BITS));
        break;
    case VDP_CODE_VSRAM_READ: {
        uint32_t i = (a >> 1) & (VDP_VSRAM_WORDS - 1);
        // An index past the used words reads word 0.
        uint16_t w = i < (uint32_t)VDP_VSRAM_USED ? v->vsram[i] : v->vsram[0];
        value = (uint16_t)(w | (v->last_data & ~VSRAM_MASK));
        break;
    }
    default:
        // An unknown read code returns 0 and leaves the address where it is.
        return 0;
    }
    vdp_advance_address(v);
    return value;
}

uint16_t vdp_read_status(vdp_t *v)
{
    uint16_t s = VDP_STATUS_OPEN_BUS;
    if (v->fifo_count == 0)
        s |= VDP_STATUS_FIFO_EMPTY;
    if (v->fifo_count >= (uint32_t)VDP_FIFO_DEPTH)
        s |= VDP_STATUS_FIFO_FULL;
    if (v->vint_pending)
        s |= VDP_STATUS_VINT;
    if (v->sprite_overflow)
        s |= VDP_STATUS_OVERFLOW;
    if (v->sprite_collision)
        s |= VDP_STATUS_COLLISION;
    if (v->odd_frame)
        s |= VDP_STATUS_ODD;
    // With the display off, vblank reads as set on every line.
    if (vdp_timing_in_vblank(v) || !(v->regs[VDP_REG_MODE2] & VDP_MODE2_DISPLAY))
        s |= VDP_STATUS_VBLANK;
    if (vdp_timing_in_hblank(v))
        s |= VDP_STATUS_HBLANK;
    if (v->dma_kind != VDP_DMA_NONE)
        s |= VDP_STATUS_DMA;
    if (v->pal)
        s |= VDP_STATUS_PAL;
    v->pending = 0;
    // The flags are cleared only after they have been copied into `s`, so this read still reports
    // them.
    v->sprite_overflow = v->sprite_collision = 0;
    return s;
}

uint16_t vdp_read_hv(vdp_t *v)
{
    if (v->regs[VDP_REG_MODE1] & VDP_MODE1_HV_LATCH)
        return v->hv_latch;
    return vdp_timing_hv(v);
}

void vdp_latch_hv(vdp_t *v)
{
    // Without the latch bit, the TH input has no effect.
    if (v->regs[VDP_REG_MODE1] & VDP_MODE1_HV_LATCH)
        v->hv_latch = vdp_timing_hv(v);
}
