// The Mega Drive VDP's ports; see vdp.h for the command word layout.
#include "console/stand_in/vdp.h"
#include "console/stand_in/bus_68k.h"
#include "console/stand_in/stand_in.h"

static constexpr uint32_t CODE_VRAM_WRITE = 1, CODE_CRAM_WRITE = 3, CODE_VSRAM_WRITE = 5;
static constexpr uint32_t CODE_VRAM_READ = 0, CODE_CRAM_READ = 8, CODE_VSRAM_READ = 4;
static constexpr uint32_t CODE_ACCESS_MASK = 0x0F;
static constexpr uint32_t CODE_DMA = 0x20;
static constexpr uint16_t CRAM_MASK = 0x0EEE;           // 3 bits a component
static constexpr int REG_DMA_LENGTH_LOW = 19, REG_DMA_LENGTH_HIGH = 20;
static constexpr int REG_DMA_SOURCE_LOW = 21, REG_DMA_SOURCE_MID = 22, REG_DMA_SOURCE_HIGH = 23;
static constexpr uint8_t DMA_NOT_FROM_68K = 0x80;       // register 23 bit 7: fill or copy
static constexpr uint8_t DMA_COPY = 0x40;               // with bit 7: VRAM copy, else fill
// Status: FIFO empty, and the vertical blank bit.
static constexpr uint32_t STATUS_BASE = 0x3400 | 0x0200;
static constexpr uint32_t STATUS_VBLANK = 0x0008;

// 3-bit components widened by repeating their top bits, so 7 is full scale.
uint16_t vdp_cram_rgb565(uint16_t c)
{
    uint32_t r = c >> 1 & 7, g = c >> 5 & 7, b = c >> 9 & 7;
    return (uint16_t)(((r << 2) | (r >> 1)) << 11 | ((g << 3) | g) << 5 | ((b << 2) | (b >> 1)));
}

void vdp_rebuild_palette(void)
{
    for (int i = 0; i < MACHINE_CRAM_WORDS; i++)
        machine.cram565[i] = vdp_cram_rgb565(machine.cram[i]);
}

static void store_word(uint32_t code, uint32_t address, uint32_t word)
{
    switch (code & CODE_ACCESS_MASK) {
    case CODE_VRAM_WRITE: {
        // An odd address writes the bytes swapped, as the VRAM bus does.
        uint32_t a = address & 0xFFFE;
        uint32_t w = (address & 1) ? (word >> 8 | word << 8) & 0xFFFF : word;
        machine.vram[a] = (uint8_t)(w >> 8);
        machine.vram[a + 1] = (uint8_t)w;
        break;
    }
    case CODE_CRAM_WRITE: {
        int i = (int)(address >> 1) & (MACHINE_CRAM_WORDS - 1);
        machine.cram[i] = (uint16_t)(word & CRAM_MASK);
        machine.cram565[i] = vdp_cram_rgb565(machine.cram[i]);
        break;
    }
    case CODE_VSRAM_WRITE:
        machine.vsram[(address >> 1) & (MACHINE_VSRAM_WORDS - 1)] = (uint16_t)(word & 0x07FF);
        break;
    default:
        break;   // a write with a read code goes nowhere
    }
}

static void advance(void)
{
    machine.vdp_port.address = (machine.vdp_port.address + machine.vdp_regs[VDP_REG_INCREMENT]) & 0xFFFF;
}

static uint32_t dma_length(void)
{
    uint32_t length = (uint32_t)machine.vdp_regs[REG_DMA_LENGTH_HIGH] << 8 | machine.vdp_regs[REG_DMA_LENGTH_LOW];
    return length ? length : 0x10000;
}

// 68000 memory to VRAM, CRAM or VSRAM; the copy reads words through the bus,
// so it sees what the 68000 would see.
static void dma_from_68k(void)
{
    const uint8_t *r = machine.vdp_regs;
    uint32_t length = dma_length();
    uint32_t source = ((uint32_t)(r[REG_DMA_SOURCE_HIGH] & 0x7F) << 17 |
                       (uint32_t)r[REG_DMA_SOURCE_MID] << 9 | (uint32_t)r[REG_DMA_SOURCE_LOW] << 1);
    for (uint32_t i = 0; i < length; i++) {
        store_word(machine.vdp_port.code, machine.vdp_port.address, bus68k_read16(0, source));
        advance();
        // The source walks inside a 128 KB block, as the VDP's counter does.
        source = (source & 0xFE0000) | ((source + 2) & 0x1FFFF);
    }
    machine.vdp_regs[REG_DMA_LENGTH_LOW] = machine.vdp_regs[REG_DMA_LENGTH_HIGH] = 0;
}

// VRAM fill: after the data word is written as usual, its high byte is
// written at each following address, `length` times (with an increment of 1:
// a run of `length` bytes of that value).
static void dma_fill(uint32_t word)
{
    uint32_t length = dma_length();
    for (uint32_t i = 0; i < length; i++) {
        machine.vram[machine.vdp_port.address & 0xFFFF] = (uint8_t)(word >> 8);
        advance();
    }
    machine.vdp_regs[REG_DMA_LENGTH_LOW] = machine.vdp_regs[REG_DMA_LENGTH_HIGH] = 0;
}

// VRAM copy: `length` bytes from the source address (registers 21-22) on.
static void dma_copy(void)
{
    uint32_t length = dma_length();
    uint32_t source = (uint32_t)machine.vdp_regs[REG_DMA_SOURCE_MID] << 8 | machine.vdp_regs[REG_DMA_SOURCE_LOW];
    for (uint32_t i = 0; i < length; i++) {
        machine.vram[machine.vdp_port.address & 0xFFFF] = machine.vram[source & 0xFFFF];
        source++;
        advance();
    }
    machine.vdp_regs[REG_DMA_LENGTH_LOW] = machine.vdp_regs[REG_DMA_LENGTH_HIGH] = 0;
}

void vdp_write_control(uint32_t word)
{
    machine_vdp_port_t *p = &machine.vdp_port;
    word &= 0xFFFF;
    if (p->pending) {
        p->pending = 0;
        p->address = (p->address & 0x3FFF) | (word & 3) << 14;
        p->code = (p->code & 3) | (word >> 2 & 0x3C);
        if ((p->code & CODE_DMA) && (machine.vdp_regs[VDP_REG_MODE2] & VDP_MODE2_DMA)) {
            uint8_t mode = machine.vdp_regs[REG_DMA_SOURCE_HIGH];
            if (!(mode & DMA_NOT_FROM_68K))
                dma_from_68k();
            else if (mode & DMA_COPY)
                dma_copy();
            else
                p->fill_pending = 1;   // the fill starts with the next data word
        }
        return;
    }
    if ((word & 0xC000) == 0x8000) {
        int reg = (int)(word >> 8) & 0x1F;
        // A change of the line count takes effect at the next frame.
        machine.vdp_regs[reg] = (uint8_t)word;
        return;
    }
    p->pending = 1;
    p->address = (p->address & 0xC000) | (word & 0x3FFF);
    p->code = (p->code & 0x3C) | word >> 14;
}

void vdp_write_data(uint32_t word)
{
    machine.vdp_port.pending = 0;
    store_word(machine.vdp_port.code, machine.vdp_port.address, word & 0xFFFF);
    advance();
    if (machine.vdp_port.fill_pending) {
        machine.vdp_port.fill_pending = 0;
        dma_fill(word & 0xFFFF);
    }
}

uint32_t vdp_read_data(void)
{
    machine_vdp_port_t *p = &machine.vdp_port;
    p->pending = 0;
    uint32_t value = 0;
    switch (p->code & CODE_ACCESS_MASK) {
    case CODE_VRAM_READ: {
        uint32_t a = p->address & 0xFFFE;
        value = (uint32_t)machine.vram[a] << 8 | machine.vram[a + 1];
        break;
    }
    case CODE_CRAM_READ:
        value = machine.cram[(p->address >> 1) & (MACHINE_CRAM_WORDS - 1)];
        break;
    case CODE_VSRAM_READ:
        value = machine.vsram[(p->address >> 1) & (MACHINE_VSRAM_WORDS - 1)];
        break;
    default:
        break;
    }
    advance();
    return value;
}

uint32_t vdp_read_status(void)
{
    machine.vdp_port.pending = 0;
    return STATUS_BASE | (machine_in_visible_area() ? 0 : STATUS_VBLANK);
}
