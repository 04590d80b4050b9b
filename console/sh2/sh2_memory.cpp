// The SH7604's area decode for fetches and data accesses that are not plain
// cache-through bus accesses; see sh2_memory.h for the map.
#include "console/sh2/sh2_memory.h"

namespace {

// The data array holds way after way, each its sets' lines in order.
constexpr uint32_t WAY_BYTES = SH2_CACHE_SETS * SH2_CACHE_LINE;

enum sh2_area {
    AREA_CACHED = 0,
    AREA_THROUGH = 1,
    AREA_PURGE = 2,
    AREA_ADDRESS_ARRAY = 3,
    AREA_DATA_ARRAY = 6,
    AREA_ONCHIP = 7,
};

uint32_t through_read(sh2_t *s, uint32_t address, int size)
{
    if (size == 1)
        return s->bus.read8(s->bus.user, address, &s->clock);
    if (size == 2)
        return s->bus.read16(s->bus.user, address, &s->clock);
    return s->bus.read32(s->bus.user, address, &s->clock);
}

void through_write(sh2_t *s, uint32_t address, uint32_t value, int size)
{
    if (size == 1)
        s->bus.write8(s->bus.user, address, value, &s->clock);
    else if (size == 2)
        s->bus.write16(s->bus.user, address, value, &s->clock);
    else
        s->bus.write32(s->bus.user, address, value, &s->clock);
}

// A write to the cached area that is not to the set's remembered line may
// hit another way and change the set's order: the set forgets its line.
void forget_other_line(sh2_t *s, uint32_t address)
{
    uint32_t set = (address & SH2_SET_BITS) >> SH2_SET_SHIFT;
    if ((address & ~SH2_LINE_MASK) != s->line_address[set])
        s->line_address[set] = SH2_NO_LINE;
}

// After a read through the cache: the set remembers the line when it is now
// cached (hit or filled; the read made it the set's most recent way).
void remember_line(sh2_t *s, uint32_t address)
{
    const sh2_cache_t *c = &s->onchip.cache;
    uint32_t set = (address & SH2_SET_BITS) >> SH2_SET_SHIFT;
    int way = (c->ccr & SH2_CCR_CE) ? sh2_cache_find(c, address) : -1;
    if (way < 0) {
        s->line_address[set] = SH2_NO_LINE;
        return;
    }
    s->line_address[set] = address & ~SH2_LINE_MASK;
    s->line_bytes[set] = c->data + (uint32_t)way * WAY_BYTES + (set << SH2_SET_SHIFT);
}

} // namespace

uint32_t sh2_area_read(sh2_t *s, uint32_t address, int size, int fetch)
{
    if (s->flat)
        return through_read(s, address, size);
    switch (address >> 29) {
    case AREA_CACHED: {
        uint32_t v = sh2_cache_read(&s->onchip, &s->bus, address, size, fetch, &s->clock);
        remember_line(s, address);
        return v;
    }
    case AREA_ADDRESS_ARRAY:
    case AREA_DATA_ARRAY:
        return sh2_cache_array_read(&s->onchip, address, size);
    case AREA_ONCHIP:
        return address >= SH2_ONCHIP_BASE ? sh2_onchip_read(&s->onchip, address, size) : 0;
    default: // cache-through, and the purge area, whose reads mean nothing
        return through_read(s, address, size);
    }
}

void sh2_area_write(sh2_t *s, uint32_t address, uint32_t value, int size)
{
    if (s->flat) {
        through_write(s, address, value, size);
        return;
    }
    switch (address >> 29) {
    case AREA_CACHED:
        forget_other_line(s, address);
        sh2_cache_write(&s->onchip, &s->bus, address, value, size, &s->clock);
        return;
    case AREA_PURGE:
        sh2_forget_lines(s);
        sh2_cache_purge_line(&s->onchip, address);
        return;
    case AREA_ADDRESS_ARRAY:
    case AREA_DATA_ARRAY:
        sh2_forget_lines(s);
        sh2_cache_array_write(&s->onchip, address, value, size);
        return;
    case AREA_ONCHIP:
        if (address >= SH2_ONCHIP_BASE) {
            sh2_forget_lines(s); // CCR: enable, ways, purge
            sh2_onchip_write(&s->onchip, address, value, size);
            // A register write can raise or mask an interrupt (priorities,
            // a division overflow, a timer's enable): look at once.
            s->slice_end = s->clock;
        }
        return; // the SDRAM mode area takes the setting from the address alone
    default:
        through_write(s, address, value, size);
        return;
    }
}

uint32_t sh2_misaligned(sh2_t *s)
{
    s->pending_address_error = 1;
    s->slice_end = s->clock;
    return 0;
}

void sh2_forget_lines(sh2_t *s)
{
    for (uint32_t &line : s->line_address)
        line = SH2_NO_LINE;
}
