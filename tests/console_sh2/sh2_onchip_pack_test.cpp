// Packing: a busy on-chip block (a DMA transfer half done, timers between
// steps, a division result, a byte in the serial slot, the two-way RAM)
// packed and unpacked into a fresh one packs to the same bytes and then
// behaves as the original does, its cached lines included; without the
// tags the cache comes back purged but gives the same values; a chunk of
// another layout is refused.
#include <gtest/gtest.h>
#include <random>
#include <vector>
#include "console/sh2/sh2_onchip.h"
#include "sh2_onchip_test_bus.h"

namespace {

struct hook_record_t { uint32_t sh2, address, word; };
std::vector<hook_record_t> setup_hooks;
std::vector<hook_record_t> *hook_log = &setup_hooks;
void log_hook(uint32_t sh2, uint32_t address, uint32_t word) { hook_log->push_back({sh2, address, word}); }
void (*hook)(uint32_t, uint32_t, uint32_t) = log_hook;

void make_busy(test_onchip_t *m)
{
    hook_log = &setup_hooks;
    m->start(1);
    m->t->dreq_target = &m->o;
    m->o.dreq_hook = &hook;
    for (uint32_t i = 0; i < 0x1000; i++) m->t->ram[0x3000 + i] = (uint8_t)(i * 29 + 3);
    m->write_all({
        {0xFFFFFEE2, 0x5760, 2}, {0xFFFFFE60, 0x4300, 2}, {0xFFFFFEE4, 0x4142, 2}, {0xFFFFFE62, 0x4344, 2},
        {0xFFFFFE64, 0x4546, 2}, {0xFFFFFE66, 0x4748, 2}, {0xFFFFFE68, 0x4900, 2}, {0xFFFFFEE0, 0x0100, 2},
        // DMA 0 from the FIFO, 8 words; DMA 1 auto-request, long, with its end interrupt.
        {0xFFFFFF80, TEST_FIFO_ADDRESS, 4}, {0xFFFFFF84, 0x0600C000, 4}, {0xFFFFFF88, 8, 4}, {0xFFFFFF8C, 0x4405, 4},
        {0xFFFFFF90, 0x06003000, 4}, {0xFFFFFF94, 0x06005000, 4}, {0xFFFFFF98, 200, 4}, {0xFFFFFF9C, 0x5A05, 4},
        {0xFFFFFFA0, 0x4A, 4}, {0xFFFFFFA8, 0x4B, 4}, {0xFFFFFFB0, 1, 4},
        // FRT at / 32 with both compares, WDT interval at / 64.
        {0xFFFFFE16, 0x01, 1}, {0xFFFFFE10, 0x0E, 1}, {0xFFFFFE14, 0x01, 1}, {0xFFFFFE15, 0x40, 1},
        {0xFFFFFE17, 0x10, 1}, {0xFFFFFE14, 0x00, 1}, {0xFFFFFE15, 0x90, 1}, {0xFFFFFE11, 0x01, 1},
        {0xFFFFFE80, 0x5A10, 2}, {0xFFFFFE80, 0xA521, 2},
        // A division, the serial port with a byte waiting, BSC, SBYCR, UBC.
        {0xFFFFFF0C, 0x4C, 4}, {0xFFFFFF00, 7, 4}, {0xFFFFFF04, (uint32_t)-100, 4},
        {0xFFFFFE02, 0x30, 1}, {0xFFFFFE03, 0x42, 1}, {0xFFFFFE04, 0x04, 1},
        {0xFFFFFFE8, 0xA55A1234, 4}, {0xFFFFFE91, 0x02, 1}, {0xFFFFFF48, 0xDEADBEEF, 4},
        // Two-way cache.
        {0xFFFFFE92, 0x19, 1},
    });
    for (uint32_t i = 0; i < 0x800; i += 4) sh2_cache_array_write(&m->o, 0xC0000000 + i, i * 0x01010101u + 5, 4);
    int32_t cycles = 0;
    for (uint32_t a = 0x06003000; a < 0x06003400; a += 16) sh2_cache_read(&m->o, &m->t->bus, a, 4, 0, &cycles);
    m->t->fifo = {0x1111, 0x2222, 0x3333};
    sh2_onchip_dreq(&m->o, 0, 1);
    for (int edge = 0; edge < 3; edge++) {       // edges on DREQ1, which its auto-request channel ignores
        sh2_onchip_dreq(&m->o, 1, 1);
        sh2_onchip_dreq(&m->o, 1, 0);
    }
    sh2_onchip_irq(&m->o, 12, 0x70);
    sh2_onchip_advance(&m->o, &m->t->bus, 101);   // DMA 1 part done, timers between steps
    sh2_onchip_read(&m->o, 0xFFFFFE12, 1);        // the FRT's temporary byte latched
}

// The same future for a block: FIFO words, time, reads, and what it shows.
std::vector<uint32_t> run_future(test_onchip_t *m, std::vector<hook_record_t> *hooks)
{
    hook_log = hooks;
    std::vector<uint32_t> seen;
    for (int step = 0; step < 40; step++) {
        if (step == 5) {
            m->t->fifo = {0x4444, 0x5555, 0x6666, 0x7777, 0x8888};
            sh2_onchip_dreq(&m->o, 0, 1);
        }
        sh2_onchip_advance(&m->o, &m->t->bus, 97);
        uint32_t vector = 0;
        seen.push_back((uint32_t)sh2_onchip_interrupt(&m->o, &vector));
        seen.push_back(vector);
        for (uint32_t a = 0xFFFFFE00; a < 0xFFFFFE20; a++) seen.push_back(sh2_onchip_read(&m->o, a, 1));
        for (uint32_t a = 0xFFFFFE60; a < 0xFFFFFE94; a += 2) seen.push_back(sh2_onchip_read(&m->o, a, 2));
        for (uint32_t a = 0xFFFFFF00; a < 0xFFFFFFFC; a += 4) seen.push_back(sh2_onchip_read(&m->o, a, 4));
        if (step == 20) {
            uint8_t byte = 0;
            seen.push_back((uint32_t)sh2_sci_take(&m->o.sci, &byte));
            seen.push_back(byte);
            m->write_all({{0xFFFFFE11, 0x01, 1}, {0xFFFFFF9C, 0x5A04, 4}, {0xFFFFFE80, 0xA521, 2}});
        }
    }
    int32_t cycles = 0;
    for (uint32_t a = 0x06003000; a < 0x06003400; a += 8) seen.push_back(sh2_cache_read(&m->o, &m->t->bus, a, 4, 0, &cycles));
    for (uint32_t i = 0; i < 0x800; i += 4) seen.push_back(sh2_cache_array_read(&m->o, 0xC0000000 + i, 4));
    for (uint32_t i = 0; i < 0x3000; i += 4) seen.push_back(test_ram_get(m->t, 0x06003000 + i, 4));
    seen.push_back(test_ram_get(m->t, 0x0600C00E, 2));
    return seen;
}

TEST(Sh2OnchipPack, ARoundTripPacksTheSameBytesAndResumesTheSameBehaviour)
{
    test_onchip_t a, b;
    make_busy(&a);
    b.start(1);
    b.o.dreq_hook = &hook;
    b.t->dreq_target = &b.o;
    std::memcpy(b.t->ram, a.t->ram, TEST_RAM_BYTES);
    b.t->fifo = a.t->fifo;
    static uint8_t regs_a[512], regs_b[512], data_a[4096], data_b[4096], tags_a[1024], tags_b[1024];
    sh2_onchip_pack(&a.o, regs_a);
    sh2_cache_pack_data(&a.o, data_a);
    sh2_cache_pack_tags(&a.o.cache, tags_a);
    EXPECT_EQ(regs_a[0xE2], 0x57);                // IPRA at its own offset
    EXPECT_EQ(regs_a[0x1FC], 1);
    ASSERT_EQ(sh2_onchip_unpack(&b.o, regs_a), 1);
    ASSERT_EQ(sh2_cache_unpack_data(&b.o, data_a), 1);
    ASSERT_EQ(sh2_cache_unpack_tags(&b.o.cache, tags_a), 1);
    sh2_onchip_pack(&b.o, regs_b);
    sh2_cache_pack_data(&b.o, data_b);
    sh2_cache_pack_tags(&b.o.cache, tags_b);
    EXPECT_EQ(std::memcmp(regs_a, regs_b, 512), 0);
    EXPECT_EQ(std::memcmp(data_a, data_b, 4096), 0);
    EXPECT_EQ(std::memcmp(tags_a, tags_b, 1024), 0);
    // Memory changes behind the cache in both: the cached lines keep giving
    // the old values, in the copy as in the original.
    for (uint32_t i = 0; i < 0x400; i++) a.t->ram[0x3000 + i] = b.t->ram[0x3000 + i] = (uint8_t)(i * 7 + 1);
    std::vector<hook_record_t> hooks_a, hooks_b;
    const std::vector<uint32_t> seen_a = run_future(&a, &hooks_a);
    const std::vector<uint32_t> seen_b = run_future(&b, &hooks_b);
    hook_log = &setup_hooks;
    ASSERT_EQ(seen_a.size(), seen_b.size());
    for (size_t i = 0; i < seen_a.size(); i++) ASSERT_EQ(seen_a[i], seen_b[i]) << i;
    ASSERT_EQ(hooks_a.size(), 5u);
    ASSERT_EQ(hooks_b.size(), hooks_a.size());
    for (size_t i = 0; i < hooks_a.size(); i++) {
        EXPECT_EQ(hooks_b[i].sh2, 1u);
        EXPECT_EQ(hooks_b[i].address, hooks_a[i].address);
        EXPECT_EQ(hooks_b[i].word, hooks_a[i].word);
    }
}

TEST(Sh2OnchipPack, TheCacheComesBackPurgedWithItsRamKept)
{
    test_onchip_t a, b;
    make_busy(&a);
    b.start(1);
    std::memcpy(b.t->ram, a.t->ram, TEST_RAM_BYTES);
    static uint8_t regs[512], data[4096];
    sh2_onchip_pack(&a.o, regs);
    sh2_cache_pack_data(&a.o, data);
    ASSERT_EQ(sh2_onchip_unpack(&b.o, regs), 1);
    ASSERT_EQ(sh2_cache_unpack_data(&b.o, data), 1);
    EXPECT_GE(sh2_cache_find(&a.o.cache, 0x06003000), 2);
    EXPECT_EQ(sh2_cache_find(&b.o.cache, 0x06003000), -1);
    EXPECT_EQ(sh2_cache_array_read(&b.o, 0xC00007FC, 4), 0x7FCu * 0x01010101u + 5);
    EXPECT_EQ(sh2_onchip_read(&b.o, 0xFFFFFE92, 1), 0x09u);
}

// The packed tags are the address array as the processor reads it, way by
// way: the longword of way w, set s at (w << 8) | (s << 2).
TEST(Sh2OnchipPack, TagsPackAsTheAddressArrayReadsWayByWay)
{
    sh2_cache_t c = {};
    c.tag[0x23][2] = 0x06001234 & SH2_CACHE_TAG_MASK;
    c.tag[0x23][0] = 0x06017000 & SH2_CACHE_TAG_MASK;   // invalid: the tag is kept all the same
    c.valid[0x23] = 1u << 2;
    c.lru[0x23] = 0x2A;
    c.tag[0x3F][3] = 0x1FFFFC00;
    c.valid[0x3F] = 1u << 3 | 1u << 1;
    c.lru[0x3F] = 0x15;
    uint8_t out[1024];
    sh2_cache_pack_tags(&c, out);
    auto longword = [&](int way, int set) {
        const uint8_t *p = out + (way << 8 | set << 2);
        return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    EXPECT_EQ(longword(2, 0x23), 0x060012A4u);       // 06001000 | 2A << 4 | V
    EXPECT_EQ(longword(0, 0x23), 0x060172A0u);
    EXPECT_EQ(longword(1, 0x23), 0x000002A0u);       // LRU repeated, no tag, not valid
    EXPECT_EQ(longword(3, 0x3F), 0x1FFFFD54u);       // 1FFFFC00 | 15 << 4 | V
    EXPECT_EQ(longword(1, 0x3F), 0x00000154u);
    EXPECT_EQ(longword(2, 0x00), 0u);
    // Each longword is what the address array shows for that way.
    sh2_onchip_t o = {};
    o.cache = c;
    for (int way = 0; way < 4; way++) {
        o.cache.ccr = (uint8_t)(way << SH2_CCR_WAY_SHIFT);
        for (int set : {0x00, 0x23, 0x3F})
            EXPECT_EQ(sh2_cache_array_read(&o, 0x60000000 | set << 4, 4), longword(way, set)) << way << " " << set;
    }
    sh2_cache_t back;
    std::memset(&back, 0x5A, sizeof back);
    ASSERT_EQ(sh2_cache_unpack_tags(&back, out), 1);
    EXPECT_EQ(std::memcmp(back.tag, c.tag, sizeof c.tag), 0);
    EXPECT_EQ(std::memcmp(back.valid, c.valid, sizeof c.valid), 0);
    EXPECT_EQ(std::memcmp(back.lru, c.lru, sizeof c.lru), 0);
}

// A damaged chunk is refused whole and the cache is left as it was.
TEST(Sh2OnchipPack, TagsWithStrayBitsOrDisagreeingLruAreRefused)
{
    const struct { const char *what; int at; uint32_t value; } cases[] = {
        {"bit 31", 0x28C, 0x860012A4},
        {"bit 29", 0x000, 0x20000000},
        {"bit 3", 0x3FC, 0x00000008},
        {"bits 1-0", 0x104, 0x00000003},
        {"way 1's LRU differs from way 0's", 0x18C, 0x000002B0},
        {"way 3's LRU differs from way 0's", 0x38C, 0x060012E4},
    };
    sh2_cache_t c = {};
    c.tag[0x23][2] = 0x06001000;
    c.valid[0x23] = 1u << 2;
    c.lru[0x23] = 0x2A;
    uint8_t good[1024];
    sh2_cache_pack_tags(&c, good);
    for (const auto &k : cases) {
        uint8_t bad[1024];
        std::memcpy(bad, good, sizeof bad);
        for (int i = 0; i < 4; i++) bad[k.at + i] = (uint8_t)(k.value >> (24 - 8 * i));
        sh2_cache_t kept = c;
        kept.tag[0x11][1] = 0x06002000;
        kept.valid[0x11] = 2;
        const sh2_cache_t before = kept;
        EXPECT_EQ(sh2_cache_unpack_tags(&kept, bad), 0) << k.what;
        EXPECT_EQ(std::memcmp(&kept, &before, sizeof kept), 0) << k.what;
    }
}

TEST(Sh2OnchipPack, AnotherLayoutIsRefusedAndArbitraryBytesStayHarmless)
{
    test_onchip_t m;
    make_busy(&m);
    static uint8_t regs[512];
    sh2_onchip_pack(&m.o, regs);
    regs[0x1FC] = 2;
    EXPECT_EQ(sh2_onchip_unpack(&m.o, regs), 0);
    std::mt19937 rng(11);
    for (int round = 0; round < 50; round++) {
        for (uint8_t &byte : regs) byte = (uint8_t)rng();
        regs[0x1FC] = 1;
        ASSERT_EQ(sh2_onchip_unpack(&m.o, regs), 1);
        uint32_t vector = 0;
        const int level = sh2_onchip_interrupt(&m.o, &vector);
        EXPECT_LE(level, 16);
        sh2_onchip_advance(&m.o, &m.t->bus, 5000);
        EXPECT_LE(m.o.dmac.budget, 5000);
    }
}

} // namespace
