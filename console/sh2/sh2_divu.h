// The SH7604's division unit: signed 32 / 32 and 64 / 32 divisions started by
// a register write, with an overflow flag and interrupt. The result is ready
// at once (no stall is modelled for reading it early).
//
// Registers (offsets from FFFFFE00, 32 bit; 120-13F mirror 100-11F):
//   100 DVSR divisor        104 DVDNT dividend, writing starts 32 / 32; reads the quotient
//   108 DVCR 1 OVFIE, 0 OVF 10C VCRDIV 6-0 overflow vector
//   110 DVDNTH dividend high, after a division the remainder
//   114 DVDNTL dividend low, writing starts 64 / 32; after it the quotient
//   118, 11C mirror DVDNTH, DVDNTL
// Quotients truncate toward zero; the remainder takes the dividend's sign.
// Overflow (divisor 0, or a quotient outside -2^31 .. 2^31-1): OVF is set;
// with OVFIE = 0 the quotient saturates to 7FFFFFFF (positive) or 80000000
// (negative) and DVDNTH keeps the dividend's high half; with OVFIE = 1 the
// registers keep the dividend and the overflow interrupt is requested.
// Example: DVDNTH:DVDNTL = FFFFFFFF:FFFFFFF9 (-7), DVSR = 2 gives DVDNTL
// FFFFFFFD (-3), DVDNTH FFFFFFFF (-1).
#pragma once
#include <cstdint>

constexpr uint32_t SH2_DVCR_OVF = 0x1, SH2_DVCR_OVFIE = 0x2, SH2_VCRDIV_MASK = 0x7F;

struct sh2_divu_t {
    uint32_t dvsr, dvcr, vcrdiv, dvdnth, dvdntl;
};

void sh2_divu_reset(sh2_divu_t *d);
uint32_t sh2_divu_read32(const sh2_divu_t *d, uint32_t offset);
void sh2_divu_write32(sh2_divu_t *d, uint32_t offset, uint32_t value);
void sh2_divu_divide64(sh2_divu_t *d);   // DVDNTH:DVDNTL / DVSR
int sh2_divu_request(const sh2_divu_t *d);
