// The SH7604's serial interface, as a byte mailbox between the two
// processors (see sh2_sci.h).
#include "console/sh2/sh2_sci.h"

// These are byte offsets of the serial registers within their block.
constexpr uint32_t SCI_SMR = 0x00, SCI_BRR = 0x01, SCI_SCR = 0x02, SCI_TDR = 0x03, SCI_SSR = 0x04, SCI_RDR = 0x05;
// These SSR bits can only be cleared by a program write. The error subset drives the error
// interrupt.
constexpr uint8_t SCI_SSR_FLAGS = SH2_SSR_TDRE | SH2_SSR_RDRF | SH2_SSR_ORER | SH2_SSR_FER | SH2_SSR_PER;
constexpr uint8_t SCI_SSR_ERRORS = SH2_SSR_ORER | SH2_SSR_FER | SH2_SSR_PER;

void sh2_sci_reset(sh2_sci_t *s)
{
    *s = sh2_sci_t{};
    // Reset zeroes everything, then sets BRR and TDR to 0xFF and reports the transmitter empty and
    // finished.
    s->brr = 0xFF;
    s->tdr = 0xFF;
    s->ssr = SH2_SSR_TDRE | SH2_SSR_TEND;
}

uint32_t sh2_sci_read8(const sh2_sci_t *s, uint32_t offset)
{
    switch (offset) {
    case SCI_SMR: return s->smr;
    case SCI_BRR: return s->brr;
    case SCI_SCR: return s->scr;
    case SCI_TDR: return s->tdr;
    case SCI_SSR: return s->ssr;
    case SCI_RDR: return s->rdr;
    // Offsets above 5 read as 0, and writes to them are ignored.
    default: return 0;
    }
}

// A byte the program released (TDRE cleared) goes out when the outgoing slot is free.
static void sci_send(sh2_sci_t *s)
{
    // A byte goes out only with TE enabled, TDRE cleared by the program and the previous byte
    // taken. Setting TDRE and TEND again then lets the program load the next byte.
    if (!(s->scr & SH2_SCR_TE) || (s->ssr & SH2_SSR_TDRE) || s->out_full) return;
    s->out_byte = s->tdr;
    s->out_full = 1;
    s->ssr |= SH2_SSR_TDRE | SH2_SSR_TEND;
}

void sh2_sci_write8(sh2_sci_t *s, uint32_t offset, uint32_t value)
{
    const uint8_t v = (uint8_t)value;
    switch (offset) {
    case SCI_SMR: s->smr = v; break;
    case SCI_BRR: s->brr = v; break;
    // Writing SCR can enable TE while a released byte is waiting, so a send is tried.
    case SCI_SCR: s->scr = v; sci_send(s); break;
    case SCI_TDR: s->tdr = v; break;
    case SCI_SSR: {
        // A flag stays set only if it was set and the write has a 1 there. Writing 1 never sets a
        // flag, and writing 0 clears it. MPBT is copied from the write, and the other bits are
        // kept.
        const uint8_t flags = s->ssr & v & SCI_SSR_FLAGS;
        uint8_t ssr = (uint8_t)((s->ssr & ~(SCI_SSR_FLAGS | SH2_SSR_MPBT)) | flags | (v & SH2_SSR_MPBT));
        if (!(ssr & SH2_SSR_TDRE)) ssr &= (uint8_t)~SH2_SSR_TEND;
        s->ssr = ssr;
        sci_send(s);
        break;
    }
    default: break;
    }
}

// sh2_sci_take returns 1 with the byte when one is waiting, otherwise 0. Freeing the slot lets a
// byte already released from TDR go out at once.
int sh2_sci_take(sh2_sci_t *s, uint8_t *byte)
{
    if (!s->out_full) return 0;
    *byte = s->out_byte;
    s->out_full = 0;
    sci_send(s);
    return 1;
}

int sh2_sci_receive(sh2_sci_t *s, uint8_t byte)
{
    // With the receiver disabled, the byte is refused and 0 is returned.
    if (!(s->scr & SH2_SCR_RE)) return 0;
    if (s->ssr & SH2_SSR_RDRF) {
        s->ssr |= SH2_SSR_ORER;   // the previous byte was not read: this one is lost
        return 1;
    }
    s->rdr = byte;
    s->ssr |= SH2_SSR_RDRF;
    return 1;
}

// Each request stays asserted as long as its enable bit and its status flag are both set.
int sh2_sci_eri(const sh2_sci_t *s) { return (s->scr & SH2_SCR_RIE) && (s->ssr & SCI_SSR_ERRORS); }
int sh2_sci_rxi(const sh2_sci_t *s) { return (s->scr & SH2_SCR_RIE) && (s->ssr & SH2_SSR_RDRF); }
int sh2_sci_txi(const sh2_sci_t *s) { return (s->scr & SH2_SCR_TIE) && (s->ssr & SH2_SSR_TDRE); }
int sh2_sci_tei(const sh2_sci_t *s) { return (s->scr & SH2_SCR_TEIE) && (s->ssr & SH2_SSR_TEND); }
