// The SH7604's DMA controller: two channels that move bytes, words, longwords
// or 16-byte units over the external bus (never through the cache), started
// by the DREQ lines or by auto-request, each raising a transfer-end interrupt.
//
// Registers (offsets from FFFFFE00; channel 1 at +0x10 for SAR..CHCR, +8 for VCRDMA):
//   71 DRCR0, 72 DRCR1 (8 bit)  1-0 request source: 00 DREQ pin, 01 SCI RXI, 10 SCI TXI
//   180 SAR0  184 DAR0  188 TCR0 (23-0 count; 0 means 2^24)
//   18C CHCR0 15-14 DM, 13-12 SM (0 fixed, 1 +, 2 -), 11-10 TS (byte, word, long,
//             16 bytes), 9 AR, 8 AM, 7 AL, 6 DS, 5 DL, 4 TB, 3 TA, 2 IE, 1 TE, 0 DE
//   1A0 VCRDMA0, 1A8 VCRDMA1 (7-0 end vector)   1B0 DMAOR 3 PR, 2 AE, 1 NMIF, 0 DME
// A channel moves while DE = 1, DME = 1, TE = 0, NMIF = 0, AE = 0, and its
// request is there (auto-request, or its DREQ line active). A unit whose
// source or destination the bus says is held by another master waits, and
// the other channel with it, while the time passes (sh2_bus.h).
//
// The 32X feeds channel 0's DREQ from its FIFO: for each unit moved from the
// DREQ pin of channel 0 the channel writes the unit to memory, fires the DREQ
// hook with (processor, destination address, value), and only then advances
// its destination and drops its count. Example: DAR0 = 0600C000, TCR0 = 4,
// word units, four words in the FIFO: four hook calls for 0600C000, 0600C002,
// 0600C004, 0600C006, each after its word is in memory; then TE is set and,
// with IE, the end interrupt with VCRDMA0's vector is requested.
#pragma once
#include <cstdint>
#include "console/sh2/sh2_bus.h"

constexpr int SH2_DMA_CHANNELS = 2;
constexpr uint32_t SH2_CHCR_DE = 0x0001, SH2_CHCR_TE = 0x0002, SH2_CHCR_IE = 0x0004;
constexpr uint32_t SH2_CHCR_DS = 0x0040, SH2_CHCR_AR = 0x0200;
constexpr uint32_t SH2_DMAOR_DME = 0x1, SH2_DMAOR_NMIF = 0x2, SH2_DMAOR_AE = 0x4, SH2_DMAOR_PR = 0x8;
constexpr uint32_t SH2_TCR_MASK = 0x00FFFFFF;
// The bits each register keeps.
constexpr uint32_t SH2_CHCR_MASK = 0xFFFF, SH2_VCRDMA_MASK = 0xFF, SH2_DMAOR_MASK = 0xF, SH2_DRCR_MASK = 0x3;
// Register offsets from FFFFFE00: channel n's SAR at BASE + n * STRIDE, its VCRDMA at VCR_BASE + n * VCR_STRIDE.
constexpr uint32_t SH2_DMA_CHANNEL_BASE = 0x180, SH2_DMA_CHANNEL_STRIDE = 0x10;
constexpr uint32_t SH2_DMA_VCR_BASE = 0x1A0, SH2_DMA_VCR_STRIDE = 0x8, SH2_DMA_DMAOR = 0x1B0;
// The bus cycles a unit costs beyond the bus's own wait states (one read, one write).
constexpr int32_t SH2_DMA_UNIT_CYCLES = 2;

struct sh2_dma_channel_t {
    uint32_t sar, dar, tcr, chcr, vcr;
    uint8_t drcr;
    uint8_t dreq;          // the DREQ line, 1 active
    uint8_t dreq_edges;    // rising edges not yet served (edge-detect mode)
};

struct sh2_dmac_t {
    sh2_dma_channel_t ch[SH2_DMA_CHANNELS];
    uint32_t dmaor;
    int32_t budget;        // cycles the channels may still use on the bus
    int last_channel;      // the channel that moved last (round-robin order)
    int address_error;     // a DMA address error the processor has not yet taken
};

// One access of size 1, 2 or 4 through the bus (the DMAC's and the cache's way out).
inline uint32_t sh2_onchip_bus_read(const sh2_bus_t *bus, uint32_t address, int size, int32_t *cycles)
{
    if (size == 1) return bus->read8(bus->user, address, cycles);
    if (size == 2) return bus->read16(bus->user, address, cycles);
    return bus->read32(bus->user, address, cycles);
}

inline void sh2_onchip_bus_write(const sh2_bus_t *bus, uint32_t address, uint32_t value, int size, int32_t *cycles)
{
    if (size == 1) bus->write8(bus->user, address, value, cycles);
    else if (size == 2) bus->write16(bus->user, address, value, cycles);
    else bus->write32(bus->user, address, value, cycles);
}

typedef void (*const *sh2_dreq_hook_ref)(uint32_t, uint32_t, uint32_t);

void sh2_dmac_reset(sh2_dmac_t *d);
uint32_t sh2_dmac_read32(const sh2_dmac_t *d, uint32_t offset);
void sh2_dmac_write32(sh2_dmac_t *d, uint32_t offset, uint32_t value);
void sh2_dmac_dreq(sh2_dmac_t *d, int channel, int active);
// Runs the channels for cycles of bus time. hook may be null; id is the
// processor number the hook reports.
void sh2_dmac_advance(sh2_dmac_t *d, const sh2_bus_t *bus, int32_t cycles,
                      sh2_dreq_hook_ref hook, uint32_t id);
// NMI stops every channel (DMAOR.NMIF).
void sh2_dmac_nmi(sh2_dmac_t *d);
// Transfer-end request of a channel (TE and IE).
int sh2_dmac_end_request(const sh2_dmac_t *d, int channel);
