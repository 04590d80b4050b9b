// DREQ: the 68000 pushes 16-bit words into the 32X FIFO (0xA15112) while the
// transfer is on (DREQ control bit 2), and DMA channel 0 of an SH2 whose
// source is the FIFO register (0x4012) moves them into SH2 memory. For each
// word, in order: the word is written to SH2 memory, then the DREQ hook
// (zelk_dreq_write_hook) gets the SH2, the word's destination and the word;
// only then does the destination advance by 2 and the count drop by 1.
// Moving stops when the FIFO is empty or the count's last word has moved;
// words wait in the FIFO until a channel takes them.
//
// SH2 channel 0 registers (on-chip, 0xFFFFFF80 on): SAR0 source, DAR0
// destination, TCR0 count (24 bits, 0 means 2^24), CHCR0 control (bit 0 DE
// enable, bit 1 TE end, bits 10-11 size: 1 = word, bits 14-15 destination
// mode: 1 increment, 2 decrement), DMAOR 0xFFFFFFB0 (bit 0 DME master enable,
// bits 1-2 NMI / address error stop every channel).
// Example: DAR0 0x0600C000, TCR0 4, CHCR0 0x4405, DME: four FIFO words
// 0x1111..0x4444 reach 0x0600C000..0x0600C006, the hook sees those four
// addresses, then TCR0 is 0 and CHCR0 has TE.
//
// A full FIFO (8 words) drops further words, as the hardware loses words a
// 68000 pushes without looking at the FULL bit.
#pragma once
#include <cstdint>

#include "console/stand_in/bus_sh2.h"
#include "console/stand_in/x32_sysregs.h"

constexpr uint32_t SH2_PERI_BASE = 0xFFFFFE00;
constexpr uint32_t SH2_SAR0 = 0xFFFFFF80;
constexpr uint32_t SH2_DAR0 = 0xFFFFFF84;
constexpr uint32_t SH2_TCR0 = 0xFFFFFF88;
constexpr uint32_t SH2_CHCR0 = 0xFFFFFF8C;
constexpr uint32_t SH2_DMAOR = 0xFFFFFFB0;
constexpr uint32_t SH2_FIFO_ADDRESS = SH2_SYS_BASE + X32_SYS_DREQ_FIFO;
constexpr uint32_t SH2_CHCR_DE = 0x0001;
constexpr uint32_t SH2_CHCR_TE = 0x0002;
constexpr uint32_t SH2_DMAOR_DME = 0x0001;

// 68S written 1 with the length register's word count / written 0.
void dreq_start(uint32_t length);
void dreq_stop(void);
// A word written to the FIFO register by the 68000.
void dreq_push(uint16_t word);
// An SH2's own read of the FIFO register: the oldest word, or 0 when empty.
uint32_t dreq_pop(void);
// Moves waiting words into any ready channel (after a channel register write).
void dreq_run(void);
// Big-endian 32-bit peripheral register of an SH2 (address 0xFFFFFE00 on).
uint32_t sh2_peri_get32(int sh2, uint32_t address);
void sh2_peri_set32(int sh2, uint32_t address, uint32_t value);
