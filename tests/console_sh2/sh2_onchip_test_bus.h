// A bus for the on-chip modules' tests: 1 MB of RAM mirrored over the whole
// address space (address bits 31-29 ignored, so the cached and cache-through
// views meet the same bytes), a count of every access, a fixed wait-state
// cost per access, and a 32X-like DREQ FIFO at 20004012 whose word reads pop
// the FIFO and drop DREQ0 when it runs empty; a range of addresses can be
// held by another bus master.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>
#include "console/sh2/sh2_onchip.h"

constexpr uint32_t TEST_RAM_BYTES = 1u << 20;
constexpr uint32_t TEST_FIFO_ADDRESS = 0x20004012;

struct test_access_t { uint32_t address; uint32_t value; int size; int write; };

struct test_bus_t {
    uint8_t ram[TEST_RAM_BYTES];
    int32_t wait;                        // added to *cycles by every access
    std::vector<test_access_t> log;      // every access in order
    std::vector<uint16_t> fifo;          // words not yet read, front first
    sh2_onchip_t *dreq_target;           // whose DREQ0 the FIFO drives (null: none)
    uint32_t held_low, held_high;        // addresses (bits 28-0) another master holds: [low, high)
    sh2_bus_t bus;
};

inline uint32_t test_ram_get(const test_bus_t *t, uint32_t address, int size)
{
    uint32_t v = 0;
    for (int i = 0; i < size; i++) v = v << 8 | t->ram[(address + (uint32_t)i) & (TEST_RAM_BYTES - 1)];
    return v;
}

inline void test_ram_put(test_bus_t *t, uint32_t address, uint32_t value, int size)
{
    for (int i = size - 1; i >= 0; i--, value >>= 8) t->ram[(address + (uint32_t)i) & (TEST_RAM_BYTES - 1)] = (uint8_t)value;
}

inline uint32_t test_read(void *user, uint32_t address, int size, int32_t *cycles)
{
    test_bus_t *t = (test_bus_t *)user;
    *cycles += t->wait;
    uint32_t v;
    if (address == TEST_FIFO_ADDRESS && size == 2) {
        v = t->fifo.empty() ? 0 : t->fifo.front();
        if (!t->fifo.empty()) t->fifo.erase(t->fifo.begin());
        if (t->fifo.empty() && t->dreq_target) sh2_onchip_dreq(t->dreq_target, 0, 0);
    } else {
        v = test_ram_get(t, address, size);
    }
    t->log.push_back({address, v, size, 0});
    return v;
}

inline void test_write(void *user, uint32_t address, uint32_t value, int size, int32_t *cycles)
{
    test_bus_t *t = (test_bus_t *)user;
    *cycles += t->wait;
    t->log.push_back({address, value, size, 1});
    test_ram_put(t, address, value, size);
}

inline void test_bus_init(test_bus_t *t)
{
    std::memset(t->ram, 0, sizeof t->ram);
    t->wait = 0;
    t->log.clear();
    t->fifo.clear();
    t->dreq_target = nullptr;
    t->held_low = t->held_high = 0;
    t->bus.user = t;
    t->bus.read8 = [](void *u, uint32_t a, int32_t *c) { return test_read(u, a, 1, c); };
    t->bus.read16 = [](void *u, uint32_t a, int32_t *c) { return test_read(u, a, 2, c); };
    t->bus.read32 = [](void *u, uint32_t a, int32_t *c) { return test_read(u, a, 4, c); };
    t->bus.write8 = [](void *u, uint32_t a, uint32_t v, int32_t *c) { test_write(u, a, v, 1, c); };
    t->bus.write16 = [](void *u, uint32_t a, uint32_t v, int32_t *c) { test_write(u, a, v, 2, c); };
    t->bus.write32 = [](void *u, uint32_t a, uint32_t v, int32_t *c) { test_write(u, a, v, 4, c); };
    t->bus.held = [](void *u, uint32_t a) {
        const test_bus_t *b = (const test_bus_t *)u;
        return (a & 0x1FFFFFFF) >= b->held_low && (a & 0x1FFFFFFF) < b->held_high ? 1 : 0;
    };
}

// Reads of the bus in the log (fills and uncached reads).
inline int test_reads(const test_bus_t *t)
{
    int n = 0;
    for (const test_access_t &a : t->log) n += !a.write;
    return n;
}

// An on-chip block and a test bus (the bus on the heap: its RAM is large).
struct test_onchip_t {
    sh2_onchip_t o;
    test_bus_t *t = new test_bus_t;
    test_onchip_t(const test_onchip_t &) = delete;
    test_onchip_t &operator=(const test_onchip_t &) = delete;
    test_onchip_t() = default;
    ~test_onchip_t() { delete t; }
    void start(int id)
    {
        sh2_onchip_reset(&o, id);
        test_bus_init(t);
    }
    // A list of register writes of one size each.
    struct write_t { uint32_t address, value; int size; };
    void write_all(std::initializer_list<write_t> writes)
    {
        for (const write_t &w : writes) sh2_onchip_write(&o, w.address, w.value, w.size);
    }
    int level(uint32_t *vector) { return sh2_onchip_interrupt(&o, vector); }
};
