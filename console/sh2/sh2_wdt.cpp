// The SH7604's watchdog timer: keyed word writes, counting with its
// prescaler, and the overflow in interval or watchdog mode (see sh2_wdt.h).
#include "console/sh2/sh2_wdt.h"

constexpr uint32_t WDT_WTCSR = 0x80, WDT_WTCNT = 0x81, WDT_RSTCSR_W = 0x82, WDT_RSTCSR = 0x83;
constexpr uint32_t WDT_KEY_CSR = 0xA5, WDT_KEY_CNT = 0x5A;
constexpr uint8_t WDT_WTCSR_READS_1 = 0x18;
constexpr uint8_t WDT_RSTCSR_READS_1 = 0x1F;
constexpr int32_t WDT_COUNTER_RANGE = 0x100;
static const int32_t wdt_dividers[8] = {2, 64, 128, 256, 512, 1024, 4096, 8192};

void sh2_wdt_reset(sh2_wdt_t *w)
{
    *w = sh2_wdt_t{};
}

uint32_t sh2_wdt_read8(const sh2_wdt_t *w, uint32_t offset)
{
    switch (offset) {
    case WDT_WTCSR: return w->wtcsr | WDT_WTCSR_READS_1;
    case WDT_WTCNT: return w->wtcnt;
    case WDT_RSTCSR: return w->rstcsr | WDT_RSTCSR_READS_1;
    default: return 0;
    }
}

void sh2_wdt_write16(sh2_wdt_t *w, uint32_t offset, uint32_t value)
{
    const uint32_t key = value >> 8 & 0xFF;
    const uint8_t v = (uint8_t)value;
    if ((offset & ~1u) == WDT_WTCSR) {
        if (key == WDT_KEY_CSR) {
            // OVF is cleared by writing 0 and kept by writing 1; stopping the timer clears the counter.
            w->wtcsr = (uint8_t)((v & SH2_WTCSR_MASK & ~SH2_WTCSR_OVF) | (w->wtcsr & v & SH2_WTCSR_OVF));
            if (!(w->wtcsr & SH2_WTCSR_TME)) {
                w->wtcnt = 0;
                w->prescale = 0;
            }
        } else if (key == WDT_KEY_CNT) {
            w->wtcnt = v;
        }
    } else if ((offset & ~1u) == WDT_RSTCSR_W) {
        if (key == WDT_KEY_CSR && !(v & SH2_RSTCSR_WOVF)) w->rstcsr &= (uint8_t)~SH2_RSTCSR_WOVF;
        else if (key == WDT_KEY_CNT) w->rstcsr = (uint8_t)((w->rstcsr & SH2_RSTCSR_WOVF) | (v & SH2_RSTCSR_MASK & ~SH2_RSTCSR_WOVF));
    }
}

void sh2_wdt_advance(sh2_wdt_t *w, int32_t cycles)
{
    if (!(w->wtcsr & SH2_WTCSR_TME) || cycles <= 0) return;
    const int32_t divider = wdt_dividers[w->wtcsr & 7];
    w->prescale += cycles;
    const int32_t steps = w->prescale / divider;
    w->prescale %= divider;
    if (w->wtcnt + steps < WDT_COUNTER_RANGE) {
        w->wtcnt = (uint8_t)(w->wtcnt + steps);
        return;
    }
    w->wtcnt = (uint8_t)((w->wtcnt + steps) % WDT_COUNTER_RANGE);
    // The reset a watchdog overflow asks for with RSTE is left to the machine.
    if (w->wtcsr & SH2_WTCSR_WT) w->rstcsr |= SH2_RSTCSR_WOVF;
    else w->wtcsr |= SH2_WTCSR_OVF;
}

int sh2_wdt_request(const sh2_wdt_t *w)
{
    return (w->wtcsr & SH2_WTCSR_OVF) && !(w->wtcsr & SH2_WTCSR_WT);
}
