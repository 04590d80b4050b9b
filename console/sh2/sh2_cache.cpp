// The SH7604's cache: lookup, LRU, line fill on read misses, write-through,
// purges and the address and data arrays (layout in sh2_cache.h).
#include "console/sh2/sh2_onchip.h"
#include <cstring>

// The set is address bits 9-4. For example, 06001234 shifted right by 4 is 0x600123, and masked
// with 63 it gives set 0x23.
constexpr int CACHE_SET_SHIFT = 4;
constexpr uint32_t CACHE_SET_MASK = SH2_CACHE_SETS - 1;
constexpr uint32_t CACHE_LINE_MASK = SH2_CACHE_LINE - 1;
constexpr uint32_t CACHE_DATA_MASK = SH2_CACHE_BYTES - 1;
constexpr uint32_t CACHE_ADDRESS_V = 0x4;       // address array: valid bit
constexpr int CACHE_ADDRESS_LRU_SHIFT = 4;      // address array: LRU bits 9-4
constexpr uint8_t CACHE_LRU_MASK = 0x3F;
constexpr int CACHE_TWO_WAY_FIRST = 2;          // two-way mode replaces only ways 2 and 3

// Per way: the LRU bits a use clears and sets, and the pattern under a mask
// that makes the way the least recently used.
struct lru_rule_t { uint8_t keep, set, mask, match; };
// A use of way w ANDs the set's LRU with keep and ORs in set, so each pair bit that names w then
// marks w as the newer way; way 1, for example, sets bit 5 and clears bits 2 and 1. After a purge
// (LRU 0) the victim search falls through to way 3. Touching way 3 gives 0x0B, whose bits under
// way 2's mask 0x15 equal 0x01, so way 2 is replaced next.
static const lru_rule_t lru_rules[SH2_CACHE_WAYS] = {
    {0x07, 0x00, 0x38, 0x38},
    {0x19, 0x20, 0x26, 0x06},
    {0x2A, 0x14, 0x15, 0x01},
    {0x34, 0x0B, 0x0B, 0x00},
};

static int cache_set(uint32_t address) { return (int)((address >> CACHE_SET_SHIFT) & CACHE_SET_MASK); }

void sh2_cache_reset(sh2_cache_t *c)
{
    // Reset also clears CCR, so the cache starts disabled with every line invalid.
    std::memset(c, 0, sizeof *c);
}

void sh2_cache_purge_all(sh2_cache_t *c)
{
    // Tags and data stay as they were; only the valid bits and the LRU order are cleared.
    std::memset(c->valid, 0, sizeof c->valid);
    std::memset(c->lru, 0, sizeof c->lru);
}

void sh2_cache_ccr_write(sh2_cache_t *c, uint8_t value)
{
    if (value & SH2_CCR_CP) sh2_cache_purge_all(c);
    // The purge runs before the new value is stored. Neither CP nor the reserved bit is kept, so a
    // read never shows them.
    c->ccr = value & (uint8_t)~(SH2_CCR_CP | SH2_CCR_RESERVED);
}

uint8_t sh2_cache_ccr_read(const sh2_cache_t *c) { return c->ccr; }

int sh2_cache_find(const sh2_cache_t *c, uint32_t address)
{
    const int set = cache_set(address);
    // The tag drops bits 31-29, so 06001234 and 26001234 find the same line.
    const uint32_t tag = address & SH2_CACHE_TAG_MASK;
    for (int way = 0; way < SH2_CACHE_WAYS; way++)
        if ((c->valid[set] >> way & 1) && c->tag[set][way] == tag) return way;
    return -1;
}

int sh2_cache_victim(const sh2_cache_t *c, int set)
{
    const uint8_t lru = c->lru[set];
    // In two-way mode only the 2/3 pair bit counts. A 1 means way 3 is newer, so way 2 is
    // replaced.
    if (c->ccr & SH2_CCR_TW) return (lru & 1) ? CACHE_TWO_WAY_FIRST : CACHE_TWO_WAY_FIRST + 1;
    // LRU patterns no sequence of uses makes fall through to way 3.
    for (int way = 0; way < SH2_CACHE_WAYS - 1; way++)
        if ((lru & lru_rules[way].mask) == lru_rules[way].match) return way;
    return SH2_CACHE_WAYS - 1;
}

void sh2_cache_touch(sh2_cache_t *c, int set, int way)
{
    c->lru[set] = (uint8_t)((c->lru[set] & lru_rules[way].keep) | lru_rules[way].set);
}

static uint8_t *line_bytes(sh2_cache_t *c, int set, int way)
{
    // For example, way 2, set 0x23 starts at data byte 0x800 | 0x230 = 0xA30.
    return &c->data[((uint32_t)way << 10) | ((uint32_t)set << CACHE_SET_SHIFT)];
}

static uint32_t bytes_get(const uint8_t *p, int size)
{
    uint32_t v = 0;
    // The bytes are read big-endian: the first byte ends up most significant.
    for (int i = 0; i < size; i++) v = v << 8 | p[i];
    return v;
}

static void bytes_put(uint8_t *p, uint32_t value, int size)
{
    for (int i = size - 1; i >= 0; i--, value >>= 8) p[i] = (uint8_t)value;
}

// Reads the whole line of address into way of its set, as four longwords.
static void cache_fill(sh2_cache_t *c, const sh2_bus_t *bus, uint32_t address, int way, int32_t *cycles)
{
    const int set = cache_set(address);
    // The fill reads four longwords from the line's aligned start, each adding its wait states to
    // cycles. It then replaces the way's tag without looking at what the way held.
    const uint32_t base = address & ~CACHE_LINE_MASK;
    uint8_t *line = line_bytes(c, set, way);
    for (int i = 0; i < SH2_CACHE_LINE; i += 4)
        bytes_put(line + i, bus->read32(bus->user, base + (uint32_t)i, cycles), 4);
    c->tag[set][way] = address & SH2_CACHE_TAG_MASK;
    c->valid[set] |= (uint8_t)(1u << way);
}

uint32_t sh2_cache_read(sh2_onchip_t *o, const sh2_bus_t *bus, uint32_t address, int size, int fetch, int32_t *cycles)
{
    sh2_cache_t *c = &o->cache;
    if (!(c->ccr & SH2_CCR_CE)) return sh2_onchip_bus_read(bus, address, size, cycles);
    const int set = cache_set(address);
    int way = sh2_cache_find(c, address);
    if (way < 0) {
        // With ID (for a fetch) or OD (for data) set, a miss reads the bus and leaves tags, data
        // and LRU untouched.
        if (c->ccr & (fetch ? SH2_CCR_ID : SH2_CCR_OD)) return sh2_onchip_bus_read(bus, address, size, cycles);
        way = sh2_cache_victim(c, set);
        cache_fill(c, bus, address, way, cycles);
    }
    // Both a hit and a fresh fill make the way the most recently used.
    sh2_cache_touch(c, set, way);
    return bytes_get(line_bytes(c, set, way) + (address & CACHE_LINE_MASK), size);
}

void sh2_cache_write(sh2_onchip_t *o, const sh2_bus_t *bus, uint32_t address, uint32_t value, int size, int32_t *cycles)
{
    sh2_cache_t *c = &o->cache;
    // Writes go through to the bus. A hit updates the cached bytes and the LRU, a miss allocates
    // nothing, and the bus write happens either way, even with the cache off.
    if (c->ccr & SH2_CCR_CE) {
        const int way = sh2_cache_find(c, address);
        if (way >= 0) {
            const int set = cache_set(address);
            bytes_put(line_bytes(c, set, way) + (address & CACHE_LINE_MASK), value, size);
            sh2_cache_touch(c, set, way);
        }
    }
    sh2_onchip_bus_write(bus, address, value, size, cycles);
}

void sh2_cache_purge_line(sh2_onchip_t *o, uint32_t address)
{
    sh2_cache_t *c = &o->cache;
    const int set = cache_set(address);
    const uint32_t tag = address & SH2_CACHE_TAG_MASK;
    for (int way = 0; way < SH2_CACHE_WAYS; way++)
        if (c->tag[set][way] == tag) c->valid[set] &= (uint8_t)~(1u << way);
}

// The address array's longword for way of set (tag, LRU bits, V).
static uint32_t address_entry(const sh2_cache_t *c, int set, int way)
{
    return c->tag[set][way] | (uint32_t)c->lru[set] << CACHE_ADDRESS_LRU_SHIFT |
           ((c->valid[set] >> way & 1) ? CACHE_ADDRESS_V : 0);
}

// For example, way 2, set 0x23 packs at 2 * 256 + 0x23 * 4 = 0x28C.
static int tag_pack_at(int set, int way) { return way * SH2_CACHE_SETS * 4 + set * 4; }

void sh2_cache_pack_tags(const sh2_cache_t *c, uint8_t out[SH2_CACHE_TAG_PACK_BYTES])
{
    for (int set = 0; set < SH2_CACHE_SETS; set++)
        for (int way = 0; way < SH2_CACHE_WAYS; way++)
            bytes_put(out + tag_pack_at(set, way), address_entry(c, set, way), 4);
}

int sh2_cache_unpack_tags(sh2_cache_t *c, const uint8_t in[SH2_CACHE_TAG_PACK_BYTES])
{
    constexpr uint32_t lru_bits = (uint32_t)CACHE_LRU_MASK << CACHE_ADDRESS_LRU_SHIFT;
    constexpr uint32_t known = SH2_CACHE_TAG_MASK | lru_bits | CACHE_ADDRESS_V;
    for (int set = 0; set < SH2_CACHE_SETS; set++)
        for (int way = 0; way < SH2_CACHE_WAYS; way++) {
            const uint32_t v = bytes_get(in + tag_pack_at(set, way), 4);
            // This pass only checks, so a refused chunk changes nothing. Any bit outside tag, LRU
            // and V, or LRU bits that differ from way 0's, rejects the chunk.
            if ((v & ~known) || (v & lru_bits) != (bytes_get(in + tag_pack_at(set, 0), 4) & lru_bits))
                return 0;
        }
    for (int set = 0; set < SH2_CACHE_SETS; set++) {
        c->valid[set] = 0;
        for (int way = 0; way < SH2_CACHE_WAYS; way++) {
            const uint32_t v = bytes_get(in + tag_pack_at(set, way), 4);
            c->tag[set][way] = v & SH2_CACHE_TAG_MASK;
            c->valid[set] |= (uint8_t)((v & CACHE_ADDRESS_V ? 1u : 0u) << way);
        }
        // The LRU bits come from way 0's longword; the check above made every way agree with it.
        c->lru[set] = (uint8_t)(bytes_get(in + tag_pack_at(set, 0), 4) >> CACHE_ADDRESS_LRU_SHIFT) & CACHE_LRU_MASK;
    }
    return 1;
}

// Address bits 31-29 tell the arrays apart: 011 the address array, 110 the data array.
static int is_address_array(uint32_t address) { return (address >> 29) == 3; }

uint32_t sh2_cache_array_read(sh2_onchip_t *o, uint32_t address, int size)
{
    sh2_cache_t *c = &o->cache;
    if (!is_address_array(address))
        return bytes_get(&c->data[address & CACHE_DATA_MASK & ~(uint32_t)(size - 1)], size);
    const int set = cache_set(address);
    // The way comes from CCR bits 7-6, not from the address.
    const int way = c->ccr >> SH2_CCR_WAY_SHIFT;
    return sh2_longword_part(address_entry(c, set, way), address, size);
}

// The address array takes the tag and the valid bit from the address written
// to and the LRU bits from the value.
void sh2_cache_array_write(sh2_onchip_t *o, uint32_t address, uint32_t value, int size)
{
    sh2_cache_t *c = &o->cache;
    if (!is_address_array(address)) {
        bytes_put(&c->data[address & CACHE_DATA_MASK & ~(uint32_t)(size - 1)], value, size);
        return;
    }
    const int set = cache_set(address);
    const int way = c->ccr >> SH2_CCR_WAY_SHIFT;
    c->tag[set][way] = address & SH2_CACHE_TAG_MASK;
    if (address & CACHE_ADDRESS_V) c->valid[set] |= (uint8_t)(1u << way);
    else c->valid[set] &= (uint8_t)~(1u << way);
    // The written LRU bits replace the whole set's bits, which all four ways share.
    c->lru[set] = (uint8_t)(value >> CACHE_ADDRESS_LRU_SHIFT) & CACHE_LRU_MASK;
}
