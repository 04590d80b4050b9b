// The SH7604's serial interface, as far as the two 32X processors send each
// other bytes: a byte written to TDR leaves when the program clears TDRE (TE
// on) and waits in an outgoing slot until the machine takes it and hands it
// to the other processor's sh2_sci_receive. Bit timing, framing and errors
// other than overrun are not modelled; a byte moves at once.
//
// Registers (offsets from FFFFFE00, 8 bit):
//   00 SMR  01 BRR  02 SCR 7 TIE, 6 RIE, 5 TE, 4 RE, 3 MPIE, 2 TEIE, 1-0 CKE
//   03 TDR  04 SSR 7 TDRE, 6 RDRF, 5 ORER, 4 FER, 3 PER (cleared by writing 0), 2 TEND, 1 MPB, 0 MPBT
//   05 RDR
// Example: master writes 0x42 to TDR, clears TDRE; sh2_sci_take gives 0x42;
// sh2_sci_receive(slave, 0x42) sets the slave's RDRF with RDR = 0x42.
#pragma once
#include <cstdint>

constexpr uint8_t SH2_SCR_TIE = 0x80, SH2_SCR_RIE = 0x40, SH2_SCR_TE = 0x20, SH2_SCR_RE = 0x10, SH2_SCR_TEIE = 0x04;
constexpr uint8_t SH2_SSR_TDRE = 0x80, SH2_SSR_RDRF = 0x40, SH2_SSR_ORER = 0x20, SH2_SSR_FER = 0x10;
constexpr uint8_t SH2_SSR_PER = 0x08, SH2_SSR_TEND = 0x04, SH2_SSR_MPBT = 0x01;

struct sh2_sci_t {
    uint8_t smr, brr, scr, tdr, ssr, rdr;
    uint8_t out_byte, out_full;    // the byte sent and not yet taken
};

void sh2_sci_reset(sh2_sci_t *s);
uint32_t sh2_sci_read8(const sh2_sci_t *s, uint32_t offset);
void sh2_sci_write8(sh2_sci_t *s, uint32_t offset, uint32_t value);
int sh2_sci_take(sh2_sci_t *s, uint8_t *byte);    // 1 with a byte sent
int sh2_sci_receive(sh2_sci_t *s, uint8_t byte);  // 0 when RE is off (byte lost)
int sh2_sci_eri(const sh2_sci_t *s);
int sh2_sci_rxi(const sh2_sci_t *s);
int sh2_sci_txi(const sh2_sci_t *s);
int sh2_sci_tei(const sh2_sci_t *s);
