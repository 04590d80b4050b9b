// The SH7604's free-running timer: registers through the temporary byte,
// counting with its prescaler, compare matches and overflow (see sh2_frt.h).
#include "console/sh2/sh2_frt.h"

constexpr uint32_t FRT_TIER = 0x10, FRT_FTCSR = 0x11, FRT_FRC_H = 0x12, FRT_FRC_L = 0x13;
constexpr uint32_t FRT_OCR_H = 0x14, FRT_OCR_L = 0x15, FRT_TCR = 0x16, FRT_TOCR = 0x17;
constexpr uint32_t FRT_FICR_H = 0x18, FRT_FICR_L = 0x19;
constexpr uint8_t FRT_TIER_READS_1 = 0x01;
constexpr uint8_t FRT_FTCSR_FLAGS = 0x8E;
constexpr uint8_t FRT_TOCR_READS_1 = 0xE0;
constexpr int FRT_CKS_EXTERNAL = 3;
constexpr int32_t FRT_SMALLEST_DIVIDER = 8;   // / 8, / 32, / 128: four times per step of CKS
constexpr int32_t FRT_COUNTER_RANGE = 0x10000;

void sh2_frt_reset(sh2_frt_t *f)
{
    *f = sh2_frt_t{};
    f->ocra = 0xFFFF;
    f->ocrb = 0xFFFF;
}

uint32_t sh2_frt_read8(sh2_frt_t *f, uint32_t offset)
{
    const uint16_t ocr = (f->tocr & SH2_TOCR_OCRS) ? f->ocrb : f->ocra;
    switch (offset) {
    case FRT_TIER: return f->tier | FRT_TIER_READS_1;
    case FRT_FTCSR: return f->ftcsr;
    case FRT_FRC_H: f->temp = (uint8_t)f->frc; return f->frc >> 8;
    case FRT_FRC_L: return f->temp;
    case FRT_OCR_H: return ocr >> 8;
    case FRT_OCR_L: return ocr & 0xFF;
    case FRT_TCR: return f->tcr;
    case FRT_TOCR: return f->tocr | FRT_TOCR_READS_1;
    case FRT_FICR_H: f->temp = (uint8_t)f->ficr; return f->ficr >> 8;
    case FRT_FICR_L: return f->temp;
    default: return 0;
    }
}

void sh2_frt_write8(sh2_frt_t *f, uint32_t offset, uint32_t value)
{
    const uint8_t v = (uint8_t)value;
    const uint16_t word = (uint16_t)(f->temp << 8 | v);
    switch (offset) {
    case FRT_TIER: f->tier = v & SH2_TIER_MASK; break;
    case FRT_FTCSR:
        // Flags are cleared by writing 0 and kept by writing 1; CCLRA is plain.
        f->ftcsr = (uint8_t)((f->ftcsr & v & FRT_FTCSR_FLAGS) | (v & SH2_FTCSR_CCLRA));
        break;
    case FRT_FRC_H: case FRT_OCR_H: f->temp = v; break;
    case FRT_FRC_L: f->frc = word; break;
    case FRT_OCR_L:
        if (f->tocr & SH2_TOCR_OCRS) f->ocrb = word;
        else f->ocra = word;
        break;
    case FRT_TCR: f->tcr = v & SH2_FRT_TCR_MASK; break;
    case FRT_TOCR: f->tocr = v & SH2_TOCR_MASK; break;
    default: break;
    }
}

static void frt_compare(sh2_frt_t *f)
{
    if (f->frc == f->ocra) f->ftcsr |= SH2_FTCSR_OCFA;
    if (f->frc == f->ocrb) f->ftcsr |= SH2_FTCSR_OCFB;
}

// Counts from the counter to a target value (a full turn when they are equal).
static int32_t steps_to(uint16_t from, uint16_t target)
{
    const int32_t d = (int32_t)(uint16_t)(target - from);
    return d ? d : FRT_COUNTER_RANGE;
}

// Advances the counter by steps, stopping at every value that sets a flag.
static void frt_count(sh2_frt_t *f, int32_t steps)
{
    while (steps > 0) {
        if ((f->ftcsr & SH2_FTCSR_CCLRA) && f->frc == f->ocra) {
            // Compare match A clears the counter on the next count.
            f->frc = 0;
            steps--;
            frt_compare(f);
            continue;
        }
        int32_t d = steps_to(f->frc, 0);
        if (steps_to(f->frc, f->ocra) < d) d = steps_to(f->frc, f->ocra);
        if (steps_to(f->frc, f->ocrb) < d) d = steps_to(f->frc, f->ocrb);
        if (steps < d) {
            f->frc = (uint16_t)(f->frc + steps);
            return;
        }
        f->frc = (uint16_t)(f->frc + d);
        steps -= d;
        if (f->frc == 0) f->ftcsr |= SH2_FTCSR_OVF;
        frt_compare(f);
    }
}

void sh2_frt_advance(sh2_frt_t *f, int32_t cycles)
{
    const int cks = f->tcr & 3;
    if (cks == FRT_CKS_EXTERNAL || cycles <= 0) return;
    const int32_t divider = FRT_SMALLEST_DIVIDER << (2 * cks);
    f->prescale += cycles;
    const int32_t steps = f->prescale / divider;
    f->prescale %= divider;
    frt_count(f, steps);
}

int sh2_frt_ici(const sh2_frt_t *f) { return (f->ftcsr & SH2_FTCSR_ICF) && (f->tier & SH2_TIER_ICIE); }
int sh2_frt_ovi(const sh2_frt_t *f) { return (f->ftcsr & SH2_FTCSR_OVF) && (f->tier & SH2_TIER_OVIE); }

int sh2_frt_oci(const sh2_frt_t *f)
{
    return ((f->ftcsr & SH2_FTCSR_OCFA) && (f->tier & SH2_TIER_OCIAE)) ||
           ((f->ftcsr & SH2_FTCSR_OCFB) && (f->tier & SH2_TIER_OCIBE));
}
