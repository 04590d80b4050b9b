// The SH7604's bus state controller registers and the other on-chip registers
// this emulation only keeps: the BSC (FFFFFFE0-FFFFFFFB, written as longwords
// whose high half is A55A, read back as their low half), SBYCR and the user
// break controller (FFFFFF40-FFFFFF7F). The bus timing itself is the
// machine's: its bus reports the wait states.
//
// Example: a longword write of A55A0021 to FFFFFFE8 (WCR) stores 0021 and a
// read gives 00000021; a write of 12340021 is ignored.
#pragma once
#include <cstdint>

constexpr int SH2_BSC_REGS = 7;      // BCR1 BCR2 WCR MCR RTCSR RTCNT RTCOR
constexpr int SH2_UBC_BYTES = 64;
constexpr uint32_t SH2_BSC_KEY = 0xA55A0000;
constexpr uint16_t SH2_BCR1_MASTER = 0x8000;   // reads 1 on the slave

struct sh2_bsc_t {
    uint16_t reg[SH2_BSC_REGS];
    uint8_t sbycr;
    uint8_t ubc[SH2_UBC_BYTES];
};

void sh2_bsc_reset(sh2_bsc_t *b, int id);
uint32_t sh2_bsc_read32(const sh2_bsc_t *b, uint32_t offset);
void sh2_bsc_write32(sh2_bsc_t *b, uint32_t offset, uint32_t value);
