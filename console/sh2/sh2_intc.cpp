// The SH7604's interrupt controller: its registers and the choice of the one
// request the processor sees (see sh2_intc.h).
#include "console/sh2/sh2_intc.h"

// Each vector register holds two 7-bit vectors, one per byte; VCRD holds only its high one.
constexpr uint16_t INTC_VECTOR_PAIR = 0x7F7F, INTC_VECTOR_HIGH = 0x7F00;
// IPRA keeps bits 15-4 and IPRB bits 15-8, the nibbles sh2_intc_source_level reads.
constexpr uint16_t INTC_IPRA_MASK = 0xFFF0, INTC_IPRB_MASK = 0xFF00;
// An ICR write changes only NMIE and VECMD; every other ICR bit keeps its stored value.
constexpr uint16_t INTC_ICR_MASK = SH2_ICR_NMIE | SH2_ICR_VECMD;

void sh2_intc_reset(sh2_intc_t *c)
{
    *c = sh2_intc_t{};
}

int sh2_intc_source_level(const sh2_intc_t *c, int source)
{
    switch (source) {
    case SH2_INT_DIVU: return c->ipra >> 12 & 15;
    case SH2_INT_DMA0: case SH2_INT_DMA1: return c->ipra >> 8 & 15;
    case SH2_INT_WDT_ITI: case SH2_INT_BSC_CMI: return c->ipra >> 4 & 15;
    case SH2_INT_SCI_ERI: case SH2_INT_SCI_RXI: case SH2_INT_SCI_TXI: case SH2_INT_SCI_TEI: return c->iprb >> 12 & 15;
    // Every source not named above takes its level from IPRB bits 11-8.
    default: return c->iprb >> 8 & 15;
    }
}

// The vectors held in the interrupt controller's own registers (the DIVU's
// and the DMA channels' are in those modules and come filled in).
static void fill_vectors(const sh2_intc_t *c, uint8_t *v)
{
    v[SH2_INT_WDT_ITI] = (uint8_t)(c->vcrwdt >> 8 & 0x7F);
    v[SH2_INT_BSC_CMI] = (uint8_t)(c->vcrwdt & 0x7F);
    v[SH2_INT_SCI_ERI] = (uint8_t)(c->vcra >> 8 & 0x7F);
    v[SH2_INT_SCI_RXI] = (uint8_t)(c->vcra & 0x7F);
    v[SH2_INT_SCI_TXI] = (uint8_t)(c->vcrb >> 8 & 0x7F);
    v[SH2_INT_SCI_TEI] = (uint8_t)(c->vcrb & 0x7F);
    v[SH2_INT_FRT_ICI] = (uint8_t)(c->vcrc >> 8 & 0x7F);
    v[SH2_INT_FRT_OCI] = (uint8_t)(c->vcrc & 0x7F);
    // VCRD's low byte is not used, so only one vector comes from it.
    v[SH2_INT_FRT_OVI] = (uint8_t)(c->vcrd >> 8 & 0x7F);
}

int sh2_intc_choose(const sh2_intc_t *c, sh2_intc_requests_t *requests, uint32_t *vector)
{
    // A pending NMI wins before any level comparison, and the request list is not scanned.
    if (c->nmi_pending) {
        *vector = SH2_NMI_VECTOR;
        return SH2_NMI_LEVEL;
    }
    int best = 0;
    // An IRL level of 0 means no external request. Without VECMD the vector is the auto vector for
    // the level: for example, level 9 gives SH2_AUTO_VECTOR_BASE + 4.
    if (c->irl_level > 0) {
        best = c->irl_level;
        *vector = (c->icr & SH2_ICR_VECMD) ? (uint32_t)c->irl_vector
                                           : SH2_AUTO_VECTOR_BASE + (uint32_t)c->irl_level / 2;
    }
    // The controller's vectors are written into the caller's requests, which is why that pointer
    // is not const.
    fill_vectors(c, requests->vector);
    // Sources are scanned in the fixed order, so only a higher level displaces an earlier one.
    for (int s = 0; s < SH2_INT_SOURCES; s++) {
        if (!(requests->active >> s & 1)) continue;
        const int level = sh2_intc_source_level(c, s);
        // The strict comparison lets an equal level keep the earlier winner: IRL first, then the
        // lower source index. For example, IRL at 5 and DIVU at 5 leave IRL's vector.
        if (level > best) {
            best = level;
            *vector = requests->vector[s];
        }
    }
    // A return of 0 means no request is pending, and *vector is then left unwritten.
    return best;
}

uint32_t sh2_intc_read16(const sh2_intc_t *c, uint32_t offset)
{
    // Dropping bit 0 lets a byte offset select the 16-bit register that contains it.
    switch (offset & ~1u) {
    case SH2_IPRB: return c->iprb;
    case SH2_VCRA: return c->vcra;
    case SH2_VCRB: return c->vcrb;
    case SH2_VCRC: return c->vcrc;
    case SH2_VCRD: return c->vcrd;
    case SH2_ICR: return c->icr;
    case SH2_IPRA: return c->ipra;
    case SH2_VCRWDT: return c->vcrwdt;
    default: return 0;
    }
}

void sh2_intc_write16(sh2_intc_t *c, uint32_t offset, uint32_t value)
{
    const uint16_t v = (uint16_t)value;
    switch (offset & ~1u) {
    case SH2_IPRB: c->iprb = v & INTC_IPRB_MASK; break;
    case SH2_VCRA: c->vcra = v & INTC_VECTOR_PAIR; break;
    case SH2_VCRB: c->vcrb = v & INTC_VECTOR_PAIR; break;
    case SH2_VCRC: c->vcrc = v & INTC_VECTOR_PAIR; break;
    case SH2_VCRD: c->vcrd = v & INTC_VECTOR_HIGH; break;
    // The bits outside the ICR mask are preserved from the old value rather than taken from the
    // write.
    case SH2_ICR: c->icr = (uint16_t)((c->icr & ~INTC_ICR_MASK) | (v & INTC_ICR_MASK)); break;
    case SH2_IPRA: c->ipra = v & INTC_IPRA_MASK; break;
    case SH2_VCRWDT: c->vcrwdt = v & INTC_VECTOR_PAIR; break;
    default: break;
    }
}
