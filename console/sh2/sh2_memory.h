// Where an SH-2 access goes, and how it is reported. Address bits 31-29 pick
// the area (SH7604 address map):
//
//   000  cached area: through the cache (a miss fills a 16-byte line from the bus)
//   001  cache-through: straight to the bus (also 100 and 101, which the 32X does not decode)
//   010  associative purge: a write invalidates the cache line of that address
//   011  cache address array          110  cache data array (on-chip RAM in two-way mode)
//   111  FFFFFE00-FFFFFFFF on-chip registers; the rest (SDRAM mode area) ignored
//
// Example: a long read at 0x26000010 reaches bus.read32(user, 0x26000010, &clock)
// as the processor put it; the same read at 0x06000010 asks the cache first.
// In flat mode (the processor tests) every access goes straight to the bus with
// its full address.
//
// Every access an instruction makes is reported to the access hook: reads after
// the access with the raw value (a byte unextended), writes before it, fetches
// as 2-byte reads at the instruction's own address.
#pragma once
#include "console/sh2/sh2.h"

constexpr uint32_t SH2_NO_LINE = 1; // no line starts at an odd address
constexpr uint32_t SH2_LINE_MASK = SH2_CACHE_LINE - 1;
constexpr uint32_t SH2_SET_SHIFT = 4;
constexpr uint32_t SH2_SET_BITS = (SH2_CACHE_SETS - 1) << SH2_SET_SHIFT;

// Routing without report or alignment check (exception entry uses it directly).
uint32_t sh2_area_read(sh2_t *s, uint32_t address, int size, int fetch);
void sh2_area_write(sh2_t *s, uint32_t address, uint32_t value, int size);
// A data access broke the alignment rule: noted, taken after the instruction.
uint32_t sh2_misaligned(sh2_t *s);

inline void sh2_report(sh2_t *s, uint32_t pc, uint32_t address, uint32_t value, uint32_t size, uint32_t dir)
{
    sh2_access_fn const *hook = s->access_hook;
    if (hook) {
        sh2_access_fn fn = *hook;
        if (fn)
            fn((uint32_t)s->id, pc, address, value, size, dir);
    }
}

// The address of the instruction executing now (its fetch already moved pc on).
inline uint32_t sh2_current_pc(const sh2_t *s)
{
    return s->pc - 2;
}

// A read as the area decode routes it; the cached area's reads first look at
// the set's remembered line.
template <int SIZE>
inline uint32_t sh2_bus_read(sh2_t *s, uint32_t address, int fetch)
{
    if (s->flat || (address >> 29) == 1) {
        if (SIZE == 1)
            return s->bus.read8(s->bus.user, address, &s->clock);
        if (SIZE == 2)
            return s->bus.read16(s->bus.user, address, &s->clock);
        return s->bus.read32(s->bus.user, address, &s->clock);
    }
    uint32_t set = (address & SH2_SET_BITS) >> SH2_SET_SHIFT;
    if ((address & ~SH2_LINE_MASK) == s->line_address[set] && !(address & (SIZE - 1))) {
        const uint8_t *p = s->line_bytes[set] + (address & SH2_LINE_MASK);
        if (SIZE == 1)
            return p[0];
        if (SIZE == 2)
            return (uint32_t)p[0] << 8 | p[1];
        return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
    }
    return sh2_area_read(s, address, SIZE, fetch);
}

template <int SIZE>
inline void sh2_bus_write(sh2_t *s, uint32_t address, uint32_t value)
{
    if (s->flat || (address >> 29) == 1) {
        if (SIZE == 1)
            s->bus.write8(s->bus.user, address, value, &s->clock);
        else if (SIZE == 2)
            s->bus.write16(s->bus.user, address, value, &s->clock);
        else
            s->bus.write32(s->bus.user, address, value, &s->clock);
        return;
    }
    sh2_area_write(s, address, value, SIZE);
}

// A data read of 1, 2 or 4 bytes, zero-extended; reported after the access.
template <int SIZE>
inline uint32_t sh2_read(sh2_t *s, uint32_t address)
{
    if (SIZE > 1 && (address & (SIZE - 1)) && s->address_errors)
        return sh2_misaligned(s);
    uint32_t v = sh2_bus_read<SIZE>(s, address, 0);
    sh2_report(s, sh2_current_pc(s), address, v, SIZE, 0);
    return v;
}

// A data write of the low 1, 2 or 4 bytes of value; reported before the access.
template <int SIZE>
inline void sh2_write(sh2_t *s, uint32_t address, uint32_t value)
{
    if (SIZE == 1)
        value &= 0xFF;
    else if (SIZE == 2)
        value &= 0xFFFF;
    if (SIZE > 1 && (address & (SIZE - 1)) && s->address_errors) {
        sh2_misaligned(s);
        return;
    }
    sh2_report(s, sh2_current_pc(s), address, value, SIZE, 1);
    sh2_bus_write<SIZE>(s, address, value);
}

// An instruction fetch, reported as a 2-byte read at its own address.
inline uint32_t sh2_fetch(sh2_t *s, uint32_t pc)
{
    uint32_t op = sh2_bus_read<2>(s, pc, 1) & 0xFFFF;
    sh2_report(s, pc, pc, op, 2, 0);
    return op;
}
