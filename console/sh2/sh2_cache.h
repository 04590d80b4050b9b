// The SH7604's cache: 4 KB in four ways of 64 sets of 16-byte lines, LRU
// replacement, write-through, filled only on read misses, plus the two-way
// mode in which ways 0 and 1 of the data array become 2 KB of on-chip RAM.
//
// Storage layout (what the address and data arrays show the program):
//   data array byte  (way << 10) | (set << 4) | byte   (C0000000 + that)
//   address array    way from CCR W1-W0, set from address bits 9-4 (60000000 + set << 4)
//     read value:    tag (address bits 28-10) | LRU bits 9-4 | V bit 2
//   the set of an address is its bits 9-4, its tag its bits 28-10.
// LRU: six bits per set, one per pair of ways, 1 when the higher-numbered way
// of the pair was used more recently: bit 5 ways 0/1, 4 0/2, 3 0/3, 2 1/2,
// 1 1/3, 0 2/3.
//
// Packed tags (the "cache tags" chunk, 1024 bytes): the address array as the
// processor reads it, one big-endian longword per line at byte
// (way << 8) | (set << 2): tag (bits 28-10) | the set's LRU bits 9-4 | V bit
// 2. Every way of a set repeats the set's LRU bits; unpacking refuses a
// chunk whose ways disagree on them or that sets any other bit.
// Example: way 2 of set 0x23 valid for 06001234, LRU 0x2A, packs at byte
// 0x28C the longword 060012A4 (06001000 | 0x2A << 4 | 4).
//
// Example: with CE on, a longword read of 06001234 misses, reads the line
// 06001230-0600123F from the bus into the least recently used way w of set
// 0x23 (data array bytes w*1024 + 0x230 ...), tags it 0x06001234 & 0x1FFFFC00
// and marks w most recently used; a second read of 06001238 then hits.
#pragma once
#include <cstdint>
#include "console/sh2/sh2_bus.h"

constexpr int SH2_CACHE_WAYS = 4;
constexpr int SH2_CACHE_SETS = 64;
constexpr int SH2_CACHE_LINE = 16;
constexpr int SH2_CACHE_BYTES = SH2_CACHE_WAYS * SH2_CACHE_SETS * SH2_CACHE_LINE;
constexpr uint32_t SH2_CACHE_TAG_MASK = 0x1FFFFC00;
constexpr int SH2_CACHE_TAG_PACK_BYTES = SH2_CACHE_WAYS * SH2_CACHE_SETS * 4;

// CCR bits.
constexpr uint8_t SH2_CCR_CE = 0x01;   // cache enable
constexpr uint8_t SH2_CCR_ID = 0x02;   // no replacement on instruction fetch misses
constexpr uint8_t SH2_CCR_OD = 0x04;   // no replacement on data read misses
constexpr uint8_t SH2_CCR_TW = 0x08;   // two-way mode
constexpr uint8_t SH2_CCR_CP = 0x10;   // purge (write 1; reads 0)
constexpr uint8_t SH2_CCR_WAY_SHIFT = 6;
constexpr uint8_t SH2_CCR_RESERVED = 0x20;   // reads 0

struct sh2_cache_t {
    uint8_t data[SH2_CACHE_BYTES];
    uint32_t tag[SH2_CACHE_SETS][SH2_CACHE_WAYS];   // address bits 28-10
    uint8_t valid[SH2_CACHE_SETS];                  // bit w: way w valid
    uint8_t lru[SH2_CACHE_SETS];                    // six LRU bits
    uint8_t ccr;
};

void sh2_cache_reset(sh2_cache_t *c);
// CCR as the program writes it (a CP bit purges and is not kept) and reads it.
void sh2_cache_ccr_write(sh2_cache_t *c, uint8_t value);
uint8_t sh2_cache_ccr_read(const sh2_cache_t *c);
// Invalidates every line and clears every set's LRU bits (CCR.CP).
void sh2_cache_purge_all(sh2_cache_t *c);
// The way a hit finds for address (-1: a miss). Looks at all four ways.
int sh2_cache_find(const sh2_cache_t *c, uint32_t address);
// The way the next fill of set would take by its LRU bits and CCR.TW.
int sh2_cache_victim(const sh2_cache_t *c, int set);
// Marks way of set most recently used.
void sh2_cache_touch(sh2_cache_t *c, int set, int way);
// The tags, valid bits and LRU bits packed and back (layout above); the
// unpack changes nothing and returns 0 for a chunk it refuses.
void sh2_cache_pack_tags(const sh2_cache_t *c, uint8_t out[SH2_CACHE_TAG_PACK_BYTES]);
int sh2_cache_unpack_tags(sh2_cache_t *c, const uint8_t in[SH2_CACHE_TAG_PACK_BYTES]);
