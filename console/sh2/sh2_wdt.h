// The SH7604's watchdog timer, used by 32X programs as an interval timer: an
// 8-bit counter clocked at the processor clock divided by 2 to 8192 whose
// overflow sets OVF and requests the interval interrupt (or, in watchdog
// mode, sets WOVF).
//
// Registers (offsets from FFFFFE00):
//   80 WTCSR (read 8 bit) 7 OVF, 6 WT/IT, 5 TME, 2-0 CKS (/2 /64 /128 /256
//      /512 /1024 /4096 /8192); bits 4-3 read 1
//   81 WTCNT (read 8 bit)   83 RSTCSR (read 8 bit) 7 WOVF, 6 RSTE, 5 RSTS
// Writes are 16-bit words only: to 80 with high byte A5 into WTCSR, with 5A
// into WTCNT; to 82 with A5 clears WOVF (low byte bit 7 = 0), with 5A sets
// RSTE and RSTS. Example: word A5 21 at 80 (interval mode, TME, /64), WTCNT
// 0: OVF after 256 x 64 = 16384 cycles.
#pragma once
#include <cstdint>

constexpr uint8_t SH2_WTCSR_OVF = 0x80, SH2_WTCSR_WT = 0x40, SH2_WTCSR_TME = 0x20;
constexpr uint8_t SH2_RSTCSR_WOVF = 0x80;
// The bits each register keeps.
constexpr uint8_t SH2_WTCSR_MASK = 0xE7, SH2_RSTCSR_MASK = 0xE0;

struct sh2_wdt_t {
    uint8_t wtcsr, wtcnt, rstcsr;
    int32_t prescale;
};

void sh2_wdt_reset(sh2_wdt_t *w);
uint32_t sh2_wdt_read8(const sh2_wdt_t *w, uint32_t offset);
void sh2_wdt_write16(sh2_wdt_t *w, uint32_t offset, uint32_t value);
void sh2_wdt_advance(sh2_wdt_t *w, int32_t cycles);
int sh2_wdt_request(const sh2_wdt_t *w);
