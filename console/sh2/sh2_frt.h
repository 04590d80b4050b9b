// The SH7604's 16-bit free-running timer: a counter clocked at the
// processor clock divided by 8, 32 or 128, two output compares (A may clear
// the counter) and an overflow flag, each able to request an interrupt.
//
// Registers (offsets from FFFFFE00, 8 bit):
//   10 TIER 7 ICIE, 3 OCIAE, 2 OCIBE, 1 OVIE (0 reads 1)
//   11 FTCSR 7 ICF, 3 OCFA, 2 OCFB, 1 OVF (a flag is cleared by writing 0), 0 CCLRA
//   12-13 FRC, 14-15 OCRA or OCRB (TOCR.OCRS), 18-19 FICR: 16 bit through a
//         temporary byte: the high byte's read latches the low one, the high
//         byte's write waits for the low byte's write
//   16 TCR 7 IEDG, 1-0 CKS (clock / 8, / 32, / 128, external)
//   17 TOCR 4 OCRS, 1 OLVLA, 0 OLVLB (7-5 read 1)
// A compare flag is set when the counter reaches the compare value; with
// CCLRA the count after OCRA is 0. Example: CKS = 1 (/32), OCRA = 100, FRC
// = 0 after reset: OCFA is set after 3200 cycles.
#pragma once
#include <cstdint>

constexpr uint8_t SH2_FTCSR_OVF = 0x02, SH2_FTCSR_OCFB = 0x04, SH2_FTCSR_OCFA = 0x08;
constexpr uint8_t SH2_FTCSR_ICF = 0x80, SH2_FTCSR_CCLRA = 0x01;
constexpr uint8_t SH2_TIER_OVIE = 0x02, SH2_TIER_OCIBE = 0x04, SH2_TIER_OCIAE = 0x08, SH2_TIER_ICIE = 0x80;
constexpr uint8_t SH2_TOCR_OCRS = 0x10;
// The bits each register keeps.
constexpr uint8_t SH2_TIER_MASK = 0x8E, SH2_FTCSR_MASK = 0x8F, SH2_FRT_TCR_MASK = 0x83, SH2_TOCR_MASK = 0x13;

struct sh2_frt_t {
    uint8_t tier, ftcsr, tcr, tocr, temp;
    uint16_t frc, ocra, ocrb, ficr;
    int32_t prescale;     // processor cycles since the counter's last step
};

void sh2_frt_reset(sh2_frt_t *f);
uint32_t sh2_frt_read8(sh2_frt_t *f, uint32_t offset);
void sh2_frt_write8(sh2_frt_t *f, uint32_t offset, uint32_t value);
void sh2_frt_advance(sh2_frt_t *f, int32_t cycles);
// Interrupt requests: input capture, output compare (A or B), overflow.
int sh2_frt_ici(const sh2_frt_t *f);
int sh2_frt_oci(const sh2_frt_t *f);
int sh2_frt_ovi(const sh2_frt_t *f);
