// The SH7604's on-chip modules as one: the register block's dispatch by
// access width, the interrupt choice over every source, time, and the
// packing of the state (layouts in sh2_onchip.h).
#include "console/sh2/sh2_onchip.h"
#include <cstring>

constexpr uint32_t ONCHIP_OFFSET_MASK = 0x1FF;
constexpr uint32_t ONCHIP_WIDE_FIRST = 0x100;          // 32-bit modules from FFFFFF00 on
constexpr uint32_t ONCHIP_SCI_END = 0x06, ONCHIP_FRT_FIRST = 0x10, ONCHIP_FRT_END = 0x1A;
constexpr uint32_t ONCHIP_DRCR0 = 0x71, ONCHIP_DRCR1 = 0x72;
constexpr uint32_t ONCHIP_WDT_FIRST = 0x80, ONCHIP_WDT_END = 0x84;
constexpr uint32_t ONCHIP_SBYCR = 0x91, ONCHIP_CCR = 0x92;
// The wide half opens with the divider, then the break controller and the DMAC.
constexpr uint32_t ONCHIP_UBC_FIRST = 0x140, ONCHIP_DMAC_FIRST = 0x180;
constexpr uint32_t ONCHIP_BSC_FIRST = 0x1E0;

// The 16-bit registers of the narrow half: the interrupt controller's.
static int is_word_register(uint32_t off)
{
    // Covers IPRB through VCRD (60-69) and ICR through VCRWDT (E0-E5), odd offsets included, so a
    // byte access reaches its half of the word.
    return (off >= SH2_IPRB && off < SH2_VCRD + 2) || (off >= SH2_ICR && off < SH2_VCRWDT + 2);
}

// Each module is reset in turn. The bus state controller is given id, and id is stored. dreq_hook
// is left as it was.
void sh2_onchip_reset(sh2_onchip_t *o, int id)
{
    sh2_cache_reset(&o->cache);
    sh2_intc_reset(&o->intc);
    sh2_dmac_reset(&o->dmac);
    sh2_divu_reset(&o->divu);
    sh2_frt_reset(&o->frt);
    sh2_wdt_reset(&o->wdt);
    sh2_bsc_reset(&o->bsc, id);
    sh2_sci_reset(&o->sci);
    o->id = id;
}

// Offsets are checked module by module; anything matched by none reads 0.
static uint32_t read8(sh2_onchip_t *o, uint32_t off)
{
    if (off < ONCHIP_SCI_END) return sh2_sci_read8(&o->sci, off);
    if (off >= ONCHIP_FRT_FIRST && off < ONCHIP_FRT_END) return sh2_frt_read8(&o->frt, off);
    if (off == ONCHIP_DRCR0 || off == ONCHIP_DRCR1) return o->dmac.ch[off - ONCHIP_DRCR0].drcr;
    if (off >= ONCHIP_WDT_FIRST && off < ONCHIP_WDT_END) return sh2_wdt_read8(&o->wdt, off);
    if (off == ONCHIP_SBYCR) return o->bsc.sbycr;
    if (off == ONCHIP_CCR) return sh2_cache_ccr_read(&o->cache);
    // A byte read of a 16-bit register takes the high byte at an even offset and the low byte at
    // an odd one. Example: IPRA = 0x0550 reads 0x05 at E2 and 0x50 at E3.
    if (is_word_register(off)) return sh2_intc_read16(&o->intc, off) >> ((off & 1) ? 0 : 8) & 0xFF;
    return 0;
}

// The value is cut to 8 bits first, so callers may pass a wider value, as write16 does.
static void write8(sh2_onchip_t *o, uint32_t off, uint32_t value)
{
    value &= 0xFF;
    if (off < ONCHIP_SCI_END) sh2_sci_write8(&o->sci, off, value);
    else if (off >= ONCHIP_FRT_FIRST && off < ONCHIP_FRT_END) sh2_frt_write8(&o->frt, off, value);
    else if (off == ONCHIP_DRCR0 || off == ONCHIP_DRCR1) o->dmac.ch[off - ONCHIP_DRCR0].drcr = (uint8_t)(value & SH2_DRCR_MASK);
    else if (off == ONCHIP_SBYCR) o->bsc.sbycr = (uint8_t)value;
    else if (off == ONCHIP_CCR) sh2_cache_ccr_write(&o->cache, (uint8_t)value);
    else if (is_word_register(off)) {
        // A byte write to a 16-bit register replaces its half.
        const uint32_t old = sh2_intc_read16(&o->intc, off);
        // Example: IPRA = 0x0550 and byte 0x12 written at E3 gives (0x0500 | 0x12) = 0x0512.
        // Written at E2 it gives 0x1250.
        const uint32_t merged = (off & 1) ? (old & 0xFF00) | value : (old & 0x00FF) | value << 8;
        sh2_intc_write16(&o->intc, off, merged);
    }
    // The watchdog takes word writes only.
}

// Outside the interrupt controller, a word is two byte reads, big-endian: the byte at off is the
// high half.
static uint32_t read16(sh2_onchip_t *o, uint32_t off)
{
    if (is_word_register(off)) return sh2_intc_read16(&o->intc, off);
    return read8(o, off) << 8 | read8(o, off + 1);
}

// Only the interrupt controller and the watchdog take a word whole. Anything else becomes two byte
// writes, the high byte to off and the low byte to off + 1, and write8 masks each.
static void write16(sh2_onchip_t *o, uint32_t off, uint32_t value)
{
    if (is_word_register(off)) sh2_intc_write16(&o->intc, off, value);
    else if (off >= ONCHIP_WDT_FIRST && off < ONCHIP_WDT_END) sh2_wdt_write16(&o->wdt, off, value);
    else {
        write8(o, off, value >> 8);
        write8(o, off + 1, value);
    }
}

// off is longword-aligned. The ranges are 100-13F divider, 140-17F user break bytes assembled
// big-endian, 180-1DF DMAC, and 1E0-1FF BSC.
static uint32_t read32(const sh2_onchip_t *o, uint32_t off)
{
    if (off < ONCHIP_UBC_FIRST) return sh2_divu_read32(&o->divu, off);
    if (off < ONCHIP_DMAC_FIRST) {
        const uint8_t *b = &o->bsc.ubc[off - ONCHIP_UBC_FIRST];
        return (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
    }
    if (off < ONCHIP_BSC_FIRST) return sh2_dmac_read32(&o->dmac, off);
    return sh2_bsc_read32(&o->bsc, off);
}

// Writes the bytes of value selected by mask (a longword's lanes) to the 32-bit register at off.
static void write32(sh2_onchip_t *o, uint32_t off, uint32_t value, uint32_t mask)
{
    // Lane i is the byte at off + i, and i = 0 is the most significant byte of value. Only lanes
    // with a nonzero mask byte are stored.
    if (off >= ONCHIP_UBC_FIRST && off < ONCHIP_DMAC_FIRST) {
        for (int i = 0; i < 4; i++)
            if (mask >> (24 - 8 * i) & 0xFF) o->bsc.ubc[off - ONCHIP_UBC_FIRST + (uint32_t)i] = (uint8_t)(value >> (24 - 8 * i));
        return;
    }
    if (off >= ONCHIP_DMAC_FIRST && off < ONCHIP_BSC_FIRST) {
        // Read, merge and write back: bits outside mask keep their current value. Example: mask
        // 0x0000FF00 replaces only the third byte.
        sh2_dmac_write32(&o->dmac, off, (sh2_dmac_read32(&o->dmac, off) & ~mask) | (value & mask));
        return;
    }
    // The DIVU and the BSC take whole longwords only.
    if (mask != 0xFFFFFFFFu) return;
    if (off < ONCHIP_UBC_FIRST) sh2_divu_write32(&o->divu, off, value);
    else sh2_bsc_write32(&o->bsc, off, value);
}

// The low nine bits give the offset, because FFFFFE00 has none of them set. Example: FFFFFE92
// gives 092, which is CCR.
uint32_t sh2_onchip_read(sh2_onchip_t *o, uint32_t address, int size)
{
    const uint32_t off = address & ONCHIP_OFFSET_MASK;
    if (off >= ONCHIP_WIDE_FIRST) {
        // Example: a byte read at offset 103 gives shift (4 - 1 - 3) * 8 = 0, which is the
        // longword's low byte.
        return sh2_longword_part(read32(o, off & ~3u), off, size);
    }
    // A longword in the narrow half is two word reads at the aligned offset, high word first.
    if (size == 4) return read16(o, off & ~3u) << 16 | read16(o, (off & ~3u) + 2);
    if (size == 2) return read16(o, off & ~1u);
    return read8(o, off);
}

void sh2_onchip_write(sh2_onchip_t *o, uint32_t address, uint32_t value, int size)
{
    const uint32_t off = address & ONCHIP_OFFSET_MASK;
    if (off >= ONCHIP_WIDE_FIRST) {
        if (size == 4) {
            write32(o, off & ~3u, value, 0xFFFFFFFFu);
            return;
        }
        // Byte offset within the longword, rounded down to the access width, turned into a
        // right-to-left bit shift. Example: a word at offset 2 gives (4 - 2 - 2) * 8 = 0; a byte
        // at offset 1 gives 16, lane 0x00FF0000.
        const uint32_t shift = (4 - (uint32_t)size - (off & 3 & ~(uint32_t)(size - 1))) * 8;
        const uint32_t lane = (size == 2 ? 0xFFFFu : 0xFFu) << shift;
        // The value is moved into its lane and passed with that lane as mask, so write32 merges or
        // ignores it per module.
        write32(o, off & ~3u, value << shift & lane, lane);
        return;
    }
    // A longword in the narrow half is split into a high word at the aligned offset and a low word
    // at +2.
    if (size == 4) {
        write16(o, off & ~3u, value >> 16 & 0xFFFF);
        write16(o, (off & ~3u) + 2, value & 0xFFFF);
    } else if (size == 2) {
        write16(o, off & ~1u, value & 0xFFFF);
    } else {
        write8(o, off, value);
    }
}

int sh2_onchip_interrupt(sh2_onchip_t *o, uint32_t *vector)
{
    // Zero-initialised, so every source starts inactive and every vector 0 until set below.
    sh2_intc_requests_t r{};
    const struct { int source; int active; } sources[] = {
        {SH2_INT_DIVU, sh2_divu_request(&o->divu)},
        {SH2_INT_DMA0, sh2_dmac_end_request(&o->dmac, 0)},
        {SH2_INT_DMA1, sh2_dmac_end_request(&o->dmac, 1)},
        {SH2_INT_WDT_ITI, sh2_wdt_request(&o->wdt)},
        {SH2_INT_SCI_ERI, sh2_sci_eri(&o->sci)},
        {SH2_INT_SCI_RXI, sh2_sci_rxi(&o->sci)},
        {SH2_INT_SCI_TXI, sh2_sci_txi(&o->sci)},
        {SH2_INT_SCI_TEI, sh2_sci_tei(&o->sci)},
        {SH2_INT_FRT_ICI, sh2_frt_ici(&o->frt)},
        {SH2_INT_FRT_OCI, sh2_frt_oci(&o->frt)},
        {SH2_INT_FRT_OVI, sh2_frt_ovi(&o->frt)},
    };
    // Each active source sets bit 1 << source, as sh2_intc_choose expects.
    for (const auto &s : sources)
        if (s.active) r.active |= 1u << s.source;
    // Only the divider and the DMA channels hold their own vectors. sh2_intc_choose fills the rest
    // from the interrupt controller's registers.
    r.vector[SH2_INT_DIVU] = (uint8_t)o->divu.vcrdiv;
    r.vector[SH2_INT_DMA0] = (uint8_t)o->dmac.ch[0].vcr;
    r.vector[SH2_INT_DMA1] = (uint8_t)o->dmac.ch[1].vcr;
    return sh2_intc_choose(&o->intc, &r, vector);
}

void sh2_onchip_interrupt_taken(sh2_onchip_t *o, int level)
{
    // NMI is an edge and is used up by its acceptance; the others stay until
    // their source is cleared (the machine withdraws IRL, the program clears flags).
    if (level == SH2_NMI_LEVEL) o->intc.nmi_pending = 0;
}

void sh2_onchip_irq(sh2_onchip_t *o, int level, int vector)
{
    // The level is clamped to 0-15. Example: 20 becomes 15 and -1 becomes 0. The vector is stored
    // as given.
    o->intc.irl_level = level < 0 ? 0 : level > 15 ? 15 : level;
    o->intc.irl_vector = vector;
}

void sh2_onchip_nmi(sh2_onchip_t *o)
{
    // The edge stays pending until sh2_onchip_interrupt_taken(16). The DMAC is told as well.
    o->intc.nmi_pending = 1;
    sh2_dmac_nmi(&o->dmac);
}

int sh2_onchip_address_error(sh2_onchip_t *o)
{
    // Read and clear, so each DMA address error is returned once.
    const int e = o->dmac.address_error;
    o->dmac.address_error = 0;
    return e;
}

void sh2_onchip_advance(sh2_onchip_t *o, const sh2_bus_t *bus, int32_t cycles)
{
    // Every module gets the same cycle count. The DMAC also gets the bus for its transfers and the
    // hook and id for DREQ callbacks.
    sh2_frt_advance(&o->frt, cycles);
    sh2_wdt_advance(&o->wdt, cycles);
    sh2_dmac_advance(&o->dmac, bus, cycles, o->dreq_hook, (uint32_t)o->id);
}

void sh2_onchip_dreq(sh2_onchip_t *o, int channel, int active)
{
    sh2_dmac_dreq(&o->dmac, channel, active);
}
