// The 68000 tests' flat memory; see m68k_test_bus.h.
#include "console_m68k/m68k_test_bus.h"

// Every access is masked to 24 bits, so a + 1 past 0xFFFFFF wraps to 0 inside the 16 MB vector.
static constexpr uint32_t MASK = 0xFFFFFF;

// Each set appends its address to touched, duplicates included, so clearing never scans 16 MB; the
// list grows until test_memory_clear.
void test_memory_set(m68k_test_memory_t *m, uint32_t address, uint8_t value)
{
    address &= MASK;
    m->bytes[address] = value;
    m->touched.push_back(address);
}

// Zeroes only recorded addresses, so bytes changed some other way stay, and the write count
// restarts.
void test_memory_clear(m68k_test_memory_t *m)
{
    for (uint32_t a : m->touched)
        m->bytes[a] = 0;
    m->touched.clear();
    m->writes = 0;
}

// Big-endian: 0x1234 at 0x100 puts 0x12 at 0x100 and 0x34 at 0x101.
void test_memory_put16(m68k_test_memory_t *m, uint32_t a, uint16_t v)
{
    test_memory_set(m, a, (uint8_t)(v >> 8));
    test_memory_set(m, a + 1, (uint8_t)v);
}

void test_memory_put32(m68k_test_memory_t *m, uint32_t a, uint32_t v)
{
    test_memory_put16(m, a, (uint16_t)(v >> 16));
    test_memory_put16(m, a + 2, (uint16_t)v);
}

uint32_t test_memory_get16(const m68k_test_memory_t *m, uint32_t a)
{
    return (uint32_t)(m->bytes[a & MASK] << 8) | m->bytes[(a + 1) & MASK];
}

uint32_t test_memory_get32(const m68k_test_memory_t *m, uint32_t a)
{
    return (test_memory_get16(m, a) << 16) | test_memory_get16(m, a + 2);
}

static uint32_t r8(void *u, uint32_t a) { return static_cast<m68k_test_memory_t *>(u)->bytes[a & MASK]; }
static uint32_t r16(void *u, uint32_t a) { return test_memory_get16(static_cast<m68k_test_memory_t *>(u), a); }
static uint32_t r32(void *u, uint32_t a) { return test_memory_get32(static_cast<m68k_test_memory_t *>(u), a); }
// writes counts bus accesses, not bytes: one w32 adds 1 to writes but 4 entries to touched.
static void w8(void *u, uint32_t a, uint32_t v)
{
    auto *m = static_cast<m68k_test_memory_t *>(u);
    m->writes++;
    test_memory_set(m, a, (uint8_t)v);
}
static void w16(void *u, uint32_t a, uint32_t v)
{
    auto *m = static_cast<m68k_test_memory_t *>(u);
    m->writes++;
    test_memory_put16(m, a, (uint16_t)v);
}
static void w32(void *u, uint32_t a, uint32_t v)
{
    auto *m = static_cast<m68k_test_memory_t *>(u);
    m->writes++;
    test_memory_put32(m, a, v);
}

m68k_bus_t test_memory_bus(m68k_test_memory_t *m)
{
    // The callbacks go in m68k_bus_t's field order, with the memory as the user pointer.
    return m68k_bus_t{m, r8, r16, r32, w8, w16, w32};
}

void test_put_words(m68k_test_memory_t *m, uint32_t at, std::initializer_list<uint16_t> words)
{
    for (uint16_t w : words) {
        test_memory_put16(m, at, w);
        at += 2;
    }
}

// Vectors 2 to 255 (addresses 8 to 1020) all lead to the handler. Reset must come after loading,
// since it reads SP and PC from vectors 0 and 1. SR is set after reset to override it, and cycles
// start at 0 so the first run owes nothing.
void test_machine_start(m68k_test_machine_t *m, std::initializer_list<uint16_t> program, uint16_t sr)
{
    test_memory_put32(&m->mem, 0, TEST_STACK);
    test_memory_put32(&m->mem, 4, TEST_PROGRAM);
    for (uint32_t v = 2; v < 256; v++)
        test_memory_put32(&m->mem, v * 4, TEST_HANDLER);
    test_put_words(&m->mem, TEST_HANDLER, {0x7E2A, 0x4E72, 0x2700});   // MOVEQ #42,D7; STOP #$2700
    test_put_words(&m->mem, TEST_PROGRAM, program);
    m68k_bus_t bus = test_memory_bus(&m->mem);
    m68k_cpu_reset(&m->cpu, &bus);
    m68k_cpu_set_sr(&m->cpu, sr);
    m->cpu.ctx.cycles = 0;
}
