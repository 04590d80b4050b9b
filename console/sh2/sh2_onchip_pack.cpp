// The packing of the on-chip modules' state (512 bytes, layout in
// sh2_onchip.h) and of the cache's data array (4096 bytes).
#include "console/sh2/sh2_onchip.h"
#include <cstring>

// Offsets into the 512-byte image, matching the layout in sh2_onchip.h. The DMA channels use the
// SH2_DMA_* offsets of the register map.
constexpr uint32_t PACK_SCI = 0x00, PACK_SCI_OUT = 0x06, PACK_SCI_OUT_FULL = 0x07;
constexpr uint32_t PACK_FRT = 0x10, PACK_OCRB = 0x1A, PACK_FRT_TEMP = 0x1C;
constexpr uint32_t PACK_FRT_PRESCALE = 0x20, PACK_WDT_PRESCALE = 0x24, PACK_DMA_BUDGET = 0x28, PACK_DMA_LAST = 0x2C;
constexpr uint32_t PACK_DRCR = 0x71, PACK_WDT = 0x80, PACK_RSTCSR = 0x83;
constexpr uint32_t PACK_SBYCR = 0x91, PACK_CCR = 0x92;
constexpr uint32_t PACK_DIVU = 0x100, PACK_HIDDEN = 0x120, PACK_IRL_VECTOR = 0x128;
constexpr uint32_t PACK_UBC = 0x140;
constexpr uint32_t PACK_BSC = 0x1E0, PACK_LAYOUT = 0x1FC;
// Stored at 1FC. sh2_onchip_unpack refuses any image whose byte there differs.
constexpr uint8_t PACK_LAYOUT_NUMBER = 1;
constexpr int32_t PACK_PRESCALE_LIMIT = 8192;        // the largest divider of either timer
constexpr int32_t PACK_BUDGET_LIMIT = -(1 << 20);    // a DMA debt beyond this cannot arise

// Big-endian helpers. Example: put32(p, 0x12345678) writes 12 34 56 78.
static void put16(uint8_t *p, uint32_t v) { p[0] = (uint8_t)(v >> 8); p[1] = (uint8_t)v; }
static void put32(uint8_t *p, uint32_t v) { put16(p, v >> 16); put16(p + 2, v); }
static uint16_t get16(const uint8_t *p) { return (uint16_t)(p[0] << 8 | p[1]); }
static uint32_t get32(const uint8_t *p) { return (uint32_t)get16(p) << 16 | get16(p + 2); }

// The interrupt controller's words in register order with their offsets.
static const uint32_t intc_offsets[] = {SH2_IPRB, SH2_VCRA, SH2_VCRB, SH2_VCRC, SH2_VCRD, SH2_ICR, SH2_IPRA, SH2_VCRWDT};

// FRT registers sit at their own offsets 10-19. OCRB goes to 1A because it shares OCRA's address.
// Both prescalers are stored as 32-bit values in holes.
static void pack_timers(const sh2_onchip_t *o, uint8_t *out)
{
    const sh2_frt_t *f = &o->frt;
    out[PACK_FRT] = f->tier;
    out[PACK_FRT + 1] = f->ftcsr;
    put16(out + PACK_FRT + 2, f->frc);
    put16(out + PACK_FRT + 4, f->ocra);
    out[PACK_FRT + 6] = f->tcr;
    out[PACK_FRT + 7] = f->tocr;
    put16(out + PACK_FRT + 8, f->ficr);
    put16(out + PACK_OCRB, f->ocrb);
    out[PACK_FRT_TEMP] = f->temp;
    put32(out + PACK_FRT_PRESCALE, (uint32_t)f->prescale);
    out[PACK_WDT] = o->wdt.wtcsr;
    out[PACK_WDT + 1] = o->wdt.wtcnt;
    out[PACK_RSTCSR] = o->wdt.rstcsr;
    put32(out + PACK_WDT_PRESCALE, (uint32_t)o->wdt.prescale);
}

// For each channel, SAR, DAR, TCR and CHCR sit at base + stride * n, VCR at its own offset, DRCR
// at 71 + n, the DREQ line at 123 + n and its pending edges at 125 + n.
static void pack_dmac(const sh2_dmac_t *d, uint8_t *out)
{
    for (int n = 0; n < SH2_DMA_CHANNELS; n++) {
        const sh2_dma_channel_t *c = &d->ch[n];
        uint8_t *p = out + SH2_DMA_CHANNEL_BASE + SH2_DMA_CHANNEL_STRIDE * (uint32_t)n;
        put32(p, c->sar);
        put32(p + 4, c->dar);
        put32(p + 8, c->tcr);
        put32(p + 12, c->chcr);
        put32(out + SH2_DMA_VCR_BASE + SH2_DMA_VCR_STRIDE * (uint32_t)n, c->vcr);
        out[PACK_DRCR + n] = c->drcr;
        out[PACK_HIDDEN + 3 + n] = c->dreq;
        out[PACK_HIDDEN + 5 + n] = c->dreq_edges;
    }
    put32(out + SH2_DMA_DMAOR, d->dmaor);
    put32(out + PACK_DMA_BUDGET, (uint32_t)d->budget);
    out[PACK_DMA_LAST] = (uint8_t)d->last_channel;
    out[PACK_HIDDEN + 2] = (uint8_t)d->address_error;
}

void sh2_onchip_pack(const sh2_onchip_t *o, uint8_t out[SH2_ONCHIP_PACK_BYTES])
{
    // The image is cleared first, so holes and unused offsets are always 0 in the output.
    std::memset(out, 0, SH2_ONCHIP_PACK_BYTES);
    const sh2_sci_t *s = &o->sci;
    const uint8_t sci[] = {s->smr, s->brr, s->scr, s->tdr, s->ssr, s->rdr};
    std::memcpy(out + PACK_SCI, sci, sizeof sci);
    out[PACK_SCI_OUT] = s->out_byte;
    out[PACK_SCI_OUT_FULL] = s->out_full;
    pack_timers(o, out);
    // The interrupt controller words are taken through its read path, at their register offsets.
    for (uint32_t off : intc_offsets) put16(out + off, sh2_intc_read16(&o->intc, off));
    out[PACK_HIDDEN] = (uint8_t)o->intc.irl_level;
    out[PACK_HIDDEN + 1] = (uint8_t)o->intc.nmi_pending;
    put32(out + PACK_IRL_VECTOR, (uint32_t)o->intc.irl_vector);
    out[PACK_SBYCR] = o->bsc.sbycr;
    out[PACK_CCR] = o->cache.ccr;
    // DVDNTL is stored twice, at 104 and 114. Unpacking reads it from 114 only.
    const uint32_t divu[] = {o->divu.dvsr, o->divu.dvdntl, o->divu.dvcr, o->divu.vcrdiv, o->divu.dvdnth, o->divu.dvdntl};
    for (int i = 0; i < 6; i++) put32(out + PACK_DIVU + 4 * i, divu[i]);
    std::memcpy(out + PACK_UBC, o->bsc.ubc, SH2_UBC_BYTES);
    pack_dmac(&o->dmac, out);
    // Each BSC register fills a longword slot. Unpacking reads back only its low half.
    for (int i = 0; i < SH2_BSC_REGS; i++) put32(out + PACK_BSC + 4 * i, o->bsc.reg[i]);
    out[PACK_LAYOUT] = PACK_LAYOUT_NUMBER;
}

// The bits are read as signed before clamping. Example: a packed 0xFFFFFFFF is -1, so a prescaler
// clamps to 0.
static int32_t clamp32(uint32_t v, int32_t lo, int32_t hi)
{
    const int32_t s = (int32_t)v;
    return s < lo ? lo : s > hi ? hi : s;
}

static void unpack_timers(sh2_onchip_t *o, const uint8_t *in)
{
    sh2_frt_t *f = &o->frt;
    // Every register is masked with its module's mask, so stray bits in the image are dropped.
    f->tier = in[PACK_FRT] & SH2_TIER_MASK;
    f->ftcsr = in[PACK_FRT + 1] & SH2_FTCSR_MASK;
    f->frc = get16(in + PACK_FRT + 2);
    f->ocra = get16(in + PACK_FRT + 4);
    f->tcr = in[PACK_FRT + 6] & SH2_FRT_TCR_MASK;
    f->tocr = in[PACK_FRT + 7] & SH2_TOCR_MASK;
    f->ficr = get16(in + PACK_FRT + 8);
    f->ocrb = get16(in + PACK_OCRB);
    f->temp = in[PACK_FRT_TEMP];
    // Clamped to 0-8192, so a damaged image cannot give a prescale beyond the largest divider.
    f->prescale = clamp32(get32(in + PACK_FRT_PRESCALE), 0, PACK_PRESCALE_LIMIT);
    o->wdt.wtcsr = in[PACK_WDT] & SH2_WTCSR_MASK;
    o->wdt.wtcnt = in[PACK_WDT + 1];
    o->wdt.rstcsr = in[PACK_RSTCSR] & SH2_RSTCSR_MASK;
    o->wdt.prescale = clamp32(get32(in + PACK_WDT_PRESCALE), 0, PACK_PRESCALE_LIMIT);
}

static void unpack_dmac(sh2_dmac_t *d, const uint8_t *in)
{
    // The DMAC is reset first, so any field not in the image starts at its reset value.
    sh2_dmac_reset(d);
    for (int n = 0; n < SH2_DMA_CHANNELS; n++) {
        sh2_dma_channel_t *c = &d->ch[n];
        const uint8_t *p = in + SH2_DMA_CHANNEL_BASE + SH2_DMA_CHANNEL_STRIDE * (uint32_t)n;
        c->sar = get32(p);
        c->dar = get32(p + 4);
        c->tcr = get32(p + 8) & SH2_TCR_MASK;
        c->chcr = get32(p + 12) & SH2_CHCR_MASK;
        c->vcr = get32(in + SH2_DMA_VCR_BASE + SH2_DMA_VCR_STRIDE * (uint32_t)n) & SH2_VCRDMA_MASK;
        c->drcr = in[PACK_DRCR + n] & SH2_DRCR_MASK;
        // The DREQ line and the address error flag become 0 or 1. last_channel keeps only bit 0.
        c->dreq = in[PACK_HIDDEN + 3 + n] ? 1 : 0;
        c->dreq_edges = in[PACK_HIDDEN + 5 + n];
    }
    d->dmaor = get32(in + SH2_DMA_DMAOR) & SH2_DMAOR_MASK;
    // Clamped to the range -2^20 to 0, so a positive packed budget becomes 0.
    d->budget = clamp32(get32(in + PACK_DMA_BUDGET), PACK_BUDGET_LIMIT, 0);
    d->last_channel = in[PACK_DMA_LAST] & 1;
    d->address_error = in[PACK_HIDDEN + 2] ? 1 : 0;
}

int sh2_onchip_unpack(sh2_onchip_t *o, const uint8_t in[SH2_ONCHIP_PACK_BYTES])
{
    // The check comes before any store, so a refused image leaves the state untouched.
    if (in[PACK_LAYOUT] != PACK_LAYOUT_NUMBER) return 0;
    sh2_sci_t *s = &o->sci;
    s->smr = in[PACK_SCI];
    s->brr = in[PACK_SCI + 1];
    s->scr = in[PACK_SCI + 2];
    s->tdr = in[PACK_SCI + 3];
    s->ssr = in[PACK_SCI + 4];
    s->rdr = in[PACK_SCI + 5];
    s->out_byte = in[PACK_SCI_OUT];
    s->out_full = in[PACK_SCI_OUT_FULL] ? 1 : 0;
    unpack_timers(o, in);
    for (uint32_t off : intc_offsets) sh2_intc_write16(&o->intc, off, get16(in + off));
    // ICR keeps only NMIE and VECMD from the image, whatever the write above left in it.
    o->intc.icr = get16(in + SH2_ICR) & (SH2_ICR_NMIE | SH2_ICR_VECMD);
    // The IRL level is cut to 0-15. The vector at 128 is taken as all 32 bits.
    o->intc.irl_level = in[PACK_HIDDEN] & 15;
    o->intc.nmi_pending = in[PACK_HIDDEN + 1] ? 1 : 0;
    o->intc.irl_vector = (int)get32(in + PACK_IRL_VECTOR);
    o->bsc.sbycr = in[PACK_SBYCR];
    // The cache's tags are not in this chunk: it comes back purged until
    // they are unpacked.
    sh2_cache_purge_all(&o->cache);
    sh2_cache_ccr_write(&o->cache, in[PACK_CCR]);
    o->divu.dvsr = get32(in + PACK_DIVU);
    // Only the overflow flag and its interrupt enable survive from DVCR.
    o->divu.dvcr = get32(in + PACK_DIVU + 8) & (SH2_DVCR_OVF | SH2_DVCR_OVFIE);
    o->divu.vcrdiv = get32(in + PACK_DIVU + 12) & SH2_VCRDIV_MASK;
    o->divu.dvdnth = get32(in + PACK_DIVU + 16);
    o->divu.dvdntl = get32(in + PACK_DIVU + 20);
    std::memcpy(o->bsc.ubc, in + PACK_UBC, SH2_UBC_BYTES);
    unpack_dmac(&o->dmac, in);
    for (int i = 0; i < SH2_BSC_REGS; i++) o->bsc.reg[i] = get16(in + PACK_BSC + 4 * i + 2);
    // BCR1's top bit is the processor's identity, not state.
    o->bsc.reg[0] = (uint16_t)((o->bsc.reg[0] & ~SH2_BCR1_MASTER) | (o->id ? SH2_BCR1_MASTER : 0));
    return 1;
}

void sh2_cache_pack_data(const sh2_onchip_t *o, uint8_t out[SH2_CACHE_BYTES])
{
    // The whole data array is copied byte for byte, two-way RAM included.
    std::memcpy(out, o->cache.data, SH2_CACHE_BYTES);
}

int sh2_cache_unpack_data(sh2_onchip_t *o, const uint8_t in[SH2_CACHE_BYTES])
{
    // Any bytes are accepted, and the result is always 1.
    std::memcpy(o->cache.data, in, SH2_CACHE_BYTES);
    return 1;
}
