// The SH7604's division unit: register access and the two signed divisions
// with the chip's overflow rule (see sh2_divu.h).
#include "console/sh2/sh2_divu.h"

// Register offsets from FFFFFE00; 120-13F mirror 100-11F, 118/11C mirror 110/114.
constexpr uint32_t DIVU_DVSR = 0x100, DIVU_DVDNT = 0x104, DIVU_DVCR = 0x108;
// DIVU_MIRROR_MASK keeps the offsets 100-11F and folds 120-13F onto them. For example, 0x124 &
// 0x11F is 0x104 (DVDNT).
constexpr uint32_t DIVU_VCRDIV = 0x10C, DIVU_DVDNTH = 0x110, DIVU_DVDNTL = 0x114;
constexpr uint32_t DIVU_MIRROR_MASK = 0x11F;

void sh2_divu_reset(sh2_divu_t *d)
{
    *d = sh2_divu_t{};
}

static uint32_t divu_register(uint32_t offset)
{
    // Clearing the low two bits makes any byte offset inside a register select that register. For
    // example, 0x13A folds to 0x11A, then to 0x118, which the next line turns into DVDNTH.
    uint32_t r = (offset & DIVU_MIRROR_MASK) & ~3u;
    if (r == DIVU_DVDNTL + 4) return DIVU_DVDNTH;   // 118
    if (r == DIVU_DVDNTL + 8) return DIVU_DVDNTL;   // 11C
    return r;
}

uint32_t sh2_divu_read32(const sh2_divu_t *d, uint32_t offset)
{
    switch (divu_register(offset)) {
    case DIVU_DVSR: return d->dvsr;
    // DVDNT and DVDNTL are the same stored word, so after either division this read gives the
    // quotient.
    case DIVU_DVDNT: return d->dvdntl;
    case DIVU_DVCR: return d->dvcr;
    case DIVU_VCRDIV: return d->vcrdiv;
    case DIVU_DVDNTH: return d->dvdnth;
    case DIVU_DVDNTL: return d->dvdntl;
    default: return 0;
    }
}

void sh2_divu_write32(sh2_divu_t *d, uint32_t offset, uint32_t value)
{
    switch (divu_register(offset)) {
    case DIVU_DVSR: d->dvsr = value; break;
    case DIVU_DVDNT:
        // A 32-bit dividend is the 64-bit one sign-extended: one division serves both.
        d->dvdntl = value;
        // Sign-extending the 32-bit dividend makes the 64 / 32 path handle it. For example,
        // writing FFFFFFF9 (-7) sets DVDNTH to FFFFFFFF, so the division sees -7.
        d->dvdnth = (value & 0x80000000u) ? 0xFFFFFFFFu : 0;
        sh2_divu_divide64(d);
        break;
    // OVF and OVFIE are stored as written, so writing 0 to OVF clears the flag and ends the
    // request that sh2_divu_request reports.
    case DIVU_DVCR: d->dvcr = value & (SH2_DVCR_OVF | SH2_DVCR_OVFIE); break;
    case DIVU_VCRDIV: d->vcrdiv = value & SH2_VCRDIV_MASK; break;
    // Writing the high half starts nothing; the 64 / 32 division begins only on the following
    // DVDNTL write, so DVDNTH must be written first.
    case DIVU_DVDNTH: d->dvdnth = value; break;
    case DIVU_DVDNTL:
        d->dvdntl = value;
        sh2_divu_divide64(d);
        break;
    default: break;
    }
}

void sh2_divu_divide64(sh2_divu_t *d)
{
    const int64_t dividend = (int64_t)(((uint64_t)d->dvdnth << 32) | d->dvdntl);
    const int64_t divisor = (int32_t)d->dvsr;
    const int negative = (dividend < 0) != (divisor < 0);
    // Divisor 0, INT64_MIN / -1 (not representable) and quotients outside 32 bits overflow.
    int overflow = divisor == 0 || (divisor == -1 && dividend == INT64_MIN);
    int64_t quotient = 0, remainder = 0;
    if (!overflow) {
        quotient = dividend / divisor;
        remainder = dividend % divisor;
        // The quotient must fit in 32 bits. For example, dividend 0x100000000 with divisor 1 gives
        // a quotient above INT32_MAX, which counts as overflow.
        overflow = quotient > INT32_MAX || quotient < INT32_MIN;
    }
    if (!overflow) {
        d->dvdntl = (uint32_t)quotient;
        // C++ division truncates toward zero, so the remainder takes the dividend's sign. For
        // example, -7 / 2 gives -3 with remainder -1.
        d->dvdnth = (uint32_t)remainder;
        return;
    }
    d->dvcr |= SH2_DVCR_OVF;
    // On overflow DVDNTH keeps the dividend's high half; DVDNTL saturates only while OVFIE is 0.
    if (!(d->dvcr & SH2_DVCR_OVFIE))
        d->dvdntl = negative ? 0x80000000u : 0x7FFFFFFFu;
}

int sh2_divu_request(const sh2_divu_t *d)
{
    return (d->dvcr & SH2_DVCR_OVF) && (d->dvcr & SH2_DVCR_OVFIE);
}
