// The SH7604's on-chip modules as one: cache, interrupt controller, DMAC,
// DIVU, FRT, WDT, BSC and SCI, the register block FFFFFE00-FFFFFFFF that
// reaches them, and the packing of their state.
//
// Register block access rules: FFFFFE00-FFFFFEFF holds 8- and 16-bit
// registers (a longword access is two word accesses, a word access to 8-bit
// registers two byte accesses, a byte access to a 16-bit register its half);
// FFFFFF00-FFFFFFFF holds 32-bit registers (a narrower read gives its part of
// the longword; narrower writes are ignored by DIVU and BSC and merged into
// the DMAC's and the user break controller's registers). Unused addresses
// read 0 and ignore writes. The module-stop bits of SBYCR are kept but stop
// nothing.
//
// Packed registers (512 bytes, big-endian): every register at its own offset
// from FFFFFE00 as it is stored (not as a read with side effects would see it:
// OCRB, which shares OCRA's address, sits at 1A), the state no register shows
// in unused holes, and a layout number at 1FC:
//   06 SCI outgoing byte, 07 its full flag          1A-1B OCRB, 1C FRT temporary
//   20-23 FRT prescale  24-27 WDT prescale  28-2B DMA budget  2C DMA channel that moved last
//   120 IRL level, 121 NMI pending, 122 DMA address error, 123-124 DREQ lines,
//   125-126 DREQ edges not served, 128-12B IRL vector
// The cache's tags do not fit the chunk and are packed apart (sh2_cache.h):
// unpacking the registers leaves the cache as a purge does (every line
// invalid), and unpacking the tags after them brings the lines back. The
// data array (4096 bytes, the two-way RAM among it) is packed whole, byte
// (way << 10 | set << 4 | byte).
// Example: pack after IPRA = 0x0F00 has bytes 0F 00 at 0xE2.
//
// DMA address errors: when a channel's address is not aligned to its unit,
// DMAOR.AE is set, the channels stop, and sh2_onchip_address_error returns 1
// once: the processor then takes vector 10 at the next instruction boundary,
// whatever its interrupt mask.
//
// Interrupts: the on-chip requests and IRL are levels (they stay until their
// flag is cleared or the machine withdraws IRL); NMI is an edge, used up by
// sh2_onchip_interrupt_taken(16). A DIVU result is ready at once: no stall.
//
// sh2_onchip_reset keeps dreq_hook (the machine's wiring, not chip state):
// an owner that clears the whole struct sets it again afterwards.
#pragma once
#include <cstdint>
#include "console/sh2/sh2_bus.h"
#include "console/sh2/sh2_cache.h"
#include "console/sh2/sh2_intc.h"
#include "console/sh2/sh2_dmac.h"
#include "console/sh2/sh2_divu.h"
#include "console/sh2/sh2_frt.h"
#include "console/sh2/sh2_wdt.h"
#include "console/sh2/sh2_bsc.h"
#include "console/sh2/sh2_sci.h"

constexpr int SH2_ONCHIP_PACK_BYTES = 512;
constexpr uint32_t SH2_ONCHIP_BASE = 0xFFFFFE00;
constexpr uint32_t SH2_DMA_ADDRESS_ERROR_VECTOR = 10;

struct sh2_onchip_t {
    sh2_cache_t cache;
    sh2_intc_t intc;
    sh2_dmac_t dmac;
    sh2_divu_t divu;
    sh2_frt_t frt;
    sh2_wdt_t wdt;
    sh2_bsc_t bsc;
    sh2_sci_t sci;
    int id;                        // 0 master, 1 slave
    // The DREQ hook variable (null: none); read at every firing.
    void (*const *dreq_hook)(uint32_t, uint32_t, uint32_t);
};

// The part of a longword that a narrower access at address reads: the byte
// or word at that offset, big-endian (a word at offset 2 is the low half).
inline uint32_t sh2_longword_part(uint32_t longword, uint32_t address, int size)
{
    if (size == 4) return longword;
    const uint32_t shift = (4 - (uint32_t)size - (address & 3 & ~(uint32_t)(size - 1))) * 8;
    return longword >> shift & (size == 2 ? 0xFFFFu : 0xFFu);
}

void sh2_onchip_reset(sh2_onchip_t *o, int id);
uint32_t sh2_onchip_read(sh2_onchip_t *o, uint32_t address, int size);
void sh2_onchip_write(sh2_onchip_t *o, uint32_t address, uint32_t value, int size);

uint32_t sh2_cache_read(sh2_onchip_t *o, const sh2_bus_t *bus, uint32_t address, int size, int fetch, int32_t *cycles);
void sh2_cache_write(sh2_onchip_t *o, const sh2_bus_t *bus, uint32_t address, uint32_t value, int size, int32_t *cycles);
void sh2_cache_purge_line(sh2_onchip_t *o, uint32_t address);
uint32_t sh2_cache_array_read(sh2_onchip_t *o, uint32_t address, int size);
void sh2_cache_array_write(sh2_onchip_t *o, uint32_t address, uint32_t value, int size);

int sh2_onchip_interrupt(sh2_onchip_t *o, uint32_t *vector);
void sh2_onchip_interrupt_taken(sh2_onchip_t *o, int level);
void sh2_onchip_irq(sh2_onchip_t *o, int level, int vector);
void sh2_onchip_nmi(sh2_onchip_t *o);
int sh2_onchip_address_error(sh2_onchip_t *o);

void sh2_onchip_advance(sh2_onchip_t *o, const sh2_bus_t *bus, int32_t cycles);
void sh2_onchip_dreq(sh2_onchip_t *o, int channel, int active);

void sh2_onchip_pack(const sh2_onchip_t *o, uint8_t out[SH2_ONCHIP_PACK_BYTES]);
int sh2_onchip_unpack(sh2_onchip_t *o, const uint8_t in[SH2_ONCHIP_PACK_BYTES]);
void sh2_cache_pack_data(const sh2_onchip_t *o, uint8_t out[SH2_CACHE_BYTES]);
int sh2_cache_unpack_data(sh2_onchip_t *o, const uint8_t in[SH2_CACHE_BYTES]);
