// The SH7604's DMA controller: register access, the channels' requests and
// the moving of units over the bus with the DREQ hook (see sh2_dmac.h).
#include "console/sh2/sh2_dmac.h"

constexpr uint32_t DMA_DRCR_DREQ_PIN = 0;
constexpr int DMA_TS_SHIFT = 10, DMA_SM_SHIFT = 12, DMA_DM_SHIFT = 14;
constexpr int DMA_TS_16BYTE = 3;
constexpr int DMA_16BYTE_LONGS = 4;

void sh2_dmac_reset(sh2_dmac_t *d)
{
    *d = sh2_dmac_t{};
}

uint32_t sh2_dmac_read32(const sh2_dmac_t *d, uint32_t offset)
{
    offset &= ~3u;
    if (offset == SH2_DMA_DMAOR) return d->dmaor;
    if (offset >= SH2_DMA_VCR_BASE && offset < SH2_DMA_VCR_BASE + SH2_DMA_CHANNELS * SH2_DMA_VCR_STRIDE)
        return (offset - SH2_DMA_VCR_BASE) % SH2_DMA_VCR_STRIDE ? 0 : d->ch[(offset - SH2_DMA_VCR_BASE) / SH2_DMA_VCR_STRIDE].vcr;
    if (offset < SH2_DMA_CHANNEL_BASE || offset >= SH2_DMA_CHANNEL_BASE + SH2_DMA_CHANNELS * SH2_DMA_CHANNEL_STRIDE) return 0;
    const sh2_dma_channel_t *c = &d->ch[(offset - SH2_DMA_CHANNEL_BASE) / SH2_DMA_CHANNEL_STRIDE];
    switch (offset & 0xC) {
    case 0x0: return c->sar;
    case 0x4: return c->dar;
    case 0x8: return c->tcr;
    default: return c->chcr;
    }
}

// Flags the hardware sets (TE, AE, NMIF) are cleared by writing 0 and kept by writing 1.
static uint32_t write_flags(uint32_t old, uint32_t value, uint32_t mask, uint32_t flags)
{
    return (value & mask & ~flags) | (old & value & flags);
}

void sh2_dmac_write32(sh2_dmac_t *d, uint32_t offset, uint32_t value)
{
    offset &= ~3u;
    if (offset == SH2_DMA_DMAOR) {
        d->dmaor = write_flags(d->dmaor, value, SH2_DMAOR_MASK, SH2_DMAOR_AE | SH2_DMAOR_NMIF);
        return;
    }
    if (offset >= SH2_DMA_VCR_BASE && offset < SH2_DMA_VCR_BASE + SH2_DMA_CHANNELS * SH2_DMA_VCR_STRIDE) {
        if ((offset - SH2_DMA_VCR_BASE) % SH2_DMA_VCR_STRIDE == 0)
            d->ch[(offset - SH2_DMA_VCR_BASE) / SH2_DMA_VCR_STRIDE].vcr = value & SH2_VCRDMA_MASK;
        return;
    }
    if (offset < SH2_DMA_CHANNEL_BASE || offset >= SH2_DMA_CHANNEL_BASE + SH2_DMA_CHANNELS * SH2_DMA_CHANNEL_STRIDE) return;
    sh2_dma_channel_t *c = &d->ch[(offset - SH2_DMA_CHANNEL_BASE) / SH2_DMA_CHANNEL_STRIDE];
    switch (offset & 0xC) {
    case 0x0: c->sar = value; break;
    case 0x4: c->dar = value; break;
    case 0x8: c->tcr = value & SH2_TCR_MASK; break;
    default: c->chcr = write_flags(c->chcr, value, SH2_CHCR_MASK, SH2_CHCR_TE); break;
    }
}

void sh2_dmac_dreq(sh2_dmac_t *d, int channel, int active)
{
    sh2_dma_channel_t *c = &d->ch[channel & 1];
    if (active && !c->dreq && c->dreq_edges < UINT8_MAX) c->dreq_edges++;
    c->dreq = active ? 1 : 0;
}

void sh2_dmac_nmi(sh2_dmac_t *d)
{
    d->dmaor |= SH2_DMAOR_NMIF;
}

int sh2_dmac_end_request(const sh2_dmac_t *d, int channel)
{
    const uint32_t chcr = d->ch[channel].chcr;
    return (chcr & SH2_CHCR_TE) && (chcr & SH2_CHCR_IE);
}

static int channel_on_dreq_pin(const sh2_dma_channel_t *c)
{
    return !(c->chcr & SH2_CHCR_AR) && c->drcr == DMA_DRCR_DREQ_PIN;
}

// Whether the channel may move a unit now: enabled, not finished, and requested.
static int channel_ready(const sh2_dmac_t *d, const sh2_dma_channel_t *c)
{
    if (!(d->dmaor & SH2_DMAOR_DME) || (d->dmaor & (SH2_DMAOR_NMIF | SH2_DMAOR_AE))) return 0;
    if ((c->chcr & (SH2_CHCR_DE | SH2_CHCR_TE)) != SH2_CHCR_DE) return 0;
    if (c->chcr & SH2_CHCR_AR) return 1;
    if (!channel_on_dreq_pin(c)) return 0;   // requests from the SCI are not modelled
    return (c->chcr & SH2_CHCR_DS) ? c->dreq_edges > 0 : c->dreq;
}

// The step of an address for mode 0 fixed, 1 increment, 2 decrement (3 reserved: fixed).
static uint32_t address_step(uint32_t mode, uint32_t size)
{
    if (mode == 1) return size;
    if (mode == 2) return (uint32_t)-(int32_t)size;
    return 0;
}

// Moves one transfer unit of channel n; returns the cycles it took.
static int32_t move_unit(sh2_dmac_t *d, int n, const sh2_bus_t *bus, sh2_dreq_hook_ref hook, uint32_t id)
{
    sh2_dma_channel_t *c = &d->ch[n];
    const int ts = (int)(c->chcr >> DMA_TS_SHIFT & 3);
    const int size = ts == DMA_TS_16BYTE ? 4 : 1 << ts;
    const int parts = ts == DMA_TS_16BYTE ? DMA_16BYTE_LONGS : 1;
    const uint32_t unit_align = (uint32_t)size - 1;
    if ((c->sar | c->dar) & unit_align) {
        d->dmaor |= SH2_DMAOR_AE;
        d->address_error = 1;
        return 0;
    }
    const uint32_t sstep = address_step(c->chcr >> DMA_SM_SHIFT & 3, (uint32_t)size);
    const uint32_t dstep = address_step(c->chcr >> DMA_DM_SHIFT & 3, (uint32_t)size);
    const int fire = n == 0 && channel_on_dreq_pin(c) && hook;
    int32_t cycles = 0;
    for (int i = 0; i < parts; i++) {
        const uint32_t value = sh2_onchip_bus_read(bus, c->sar, size, &cycles);
        sh2_onchip_bus_write(bus, c->dar, value, size, &cycles);
        // The hook sees the unit already in memory, at its own destination,
        // before the destination and the count move on.
        if (fire && *hook) (*hook)(id, c->dar, value);
        c->sar += sstep;
        c->dar += dstep;
        cycles += SH2_DMA_UNIT_CYCLES;
    }
    // A count of 0 stands for 2^24 units; a 16-byte unit takes four off the count.
    const uint32_t drop = (uint32_t)parts;
    c->tcr = (c->tcr != 0 && c->tcr <= drop) ? 0 : (c->tcr - drop) & SH2_TCR_MASK;
    if (c->tcr == 0) c->chcr |= SH2_CHCR_TE;
    if ((c->chcr & SH2_CHCR_DS) && !(c->chcr & SH2_CHCR_AR) && c->dreq_edges) c->dreq_edges--;
    return cycles;
}

// Whether the channel's next unit reaches a device another bus master holds.
static int unit_held(const sh2_dma_channel_t *c, const sh2_bus_t *bus)
{
    return bus->held && (bus->held(bus->user, c->sar) || bus->held(bus->user, c->dar));
}

// The channel to move the next unit, -1 when none is ready: in fixed order
// channel 0 before channel 1; in round-robin (PR) the one after the channel
// that moved last, so two busy channels take turns unit by unit.
static int next_channel(const sh2_dmac_t *d)
{
    const int first = (d->dmaor & SH2_DMAOR_PR) ? (d->last_channel + 1) % SH2_DMA_CHANNELS : 0;
    for (int k = 0; k < SH2_DMA_CHANNELS; k++) {
        const int n = (first + k) % SH2_DMA_CHANNELS;
        if (channel_ready(d, &d->ch[n])) return n;
    }
    return -1;
}

void sh2_dmac_advance(sh2_dmac_t *d, const sh2_bus_t *bus, int32_t cycles, sh2_dreq_hook_ref hook, uint32_t id)
{
    d->budget += cycles;
    for (int n; d->budget > 0 && (n = next_channel(d)) >= 0;) {
        // A channel waiting for a held device keeps the bus: neither
        // channel moves, and the time passes.
        if (unit_held(&d->ch[n], bus)) {
            d->budget = 0;
            return;
        }
        d->budget -= move_unit(d, n, bus, hook, id);
        d->last_channel = n;
    }
    // Time in which no channel wanted the bus is not saved up for later.
    if (d->budget > 0) d->budget = 0;
}
