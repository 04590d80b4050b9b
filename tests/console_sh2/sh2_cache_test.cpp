// The cache seen through the processor's accesses and the arrays: hits, fills,
// write-through, LRU replacement against a model of the recency order, the
// purges, the address and data arrays, and the two-way mode's RAM.
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include "console/sh2/sh2_onchip.h"
#include "sh2_onchip_test_bus.h"

namespace {

constexpr uint32_t CCR = 0xFFFFFE92;
constexpr uint8_t CE = 0x01, ID = 0x02, OD = 0x04, TW = 0x08, CP = 0x10;

struct Cache : ::testing::Test {
    sh2_onchip_t o;
    test_bus_t t;
    int32_t cycles = 0;
    void SetUp() override
    {
        sh2_onchip_reset(&o, 0);
        test_bus_init(&t);
        for (uint32_t i = 0; i < TEST_RAM_BYTES; i++) t.ram[i] = (uint8_t)(i * 7 + (i >> 8) * 13 + (i >> 16));
    }
    void ccr(uint8_t v) { sh2_onchip_write(&o, CCR, v, 1); }
    uint32_t read(uint32_t a, int size = 4, int fetch = 0) { return sh2_cache_read(&o, &t.bus, a, size, fetch, &cycles); }
    // Bus reads one access caused.
    int reads_of(uint32_t a, int size = 4, int fetch = 0)
    {
        t.log.clear();
        const uint32_t v = read(a, size, fetch);
        EXPECT_EQ(v, test_ram_get(&t, a, size)) << std::hex << a;
        return test_reads(&t);
    }
};

// Addresses of one set (bits 9-4 = 0x23) with different tags.
uint32_t in_set(int n) { return 0x06000230u + (uint32_t)n * 0x400u + 0x8u; }

TEST_F(Cache, AMissFillsTheLineAndTheNextReadHits)
{
    ccr(CE);
    t.wait = 3;
    EXPECT_EQ(reads_of(0x06001234), 4);
    // The fill reads the four longwords of the line.
    ASSERT_EQ(t.log.size(), 4u);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(t.log[i].address, 0x06001230u + 4u * (uint32_t)i);
        EXPECT_EQ(t.log[i].size, 4);
    }
    EXPECT_EQ(cycles, 12);
    cycles = 0;
    EXPECT_EQ(reads_of(0x06001238), 0);
    EXPECT_EQ(reads_of(0x0600123F, 1), 0);
    EXPECT_EQ(reads_of(0x06001230, 2), 0);
    EXPECT_EQ(cycles, 0);   // hits cost nothing beyond the instruction
}

TEST_F(Cache, DisabledCacheGoesToTheBusEveryTime)
{
    EXPECT_EQ(reads_of(0x06001234), 1);
    EXPECT_EQ(reads_of(0x06001234), 1);
}

TEST_F(Cache, WritesGoThroughAndUpdateOnlyAHitLine)
{
    ccr(CE);
    read(0x06001230);
    t.log.clear();
    sh2_cache_write(&o, &t.bus, 0x06001236, 0xBEEF, 2, &cycles);
    ASSERT_EQ(t.log.size(), 1u);
    EXPECT_TRUE(t.log[0].write);
    EXPECT_EQ(test_ram_get(&t, 0x06001236, 2), 0xBEEFu);
    // Memory changed behind the cache's back: the read shows the line's copy.
    test_ram_put(&t, 0x06001236, 0x1111, 2);
    t.log.clear();
    EXPECT_EQ(read(0x06001234), (test_ram_get(&t, 0x06001234, 2) << 16) | 0xBEEF);
    EXPECT_EQ(test_reads(&t), 0);
    // A write miss does not allocate a line.
    sh2_cache_write(&o, &t.bus, 0x06005670, 0x12345678, 4, &cycles);
    EXPECT_EQ(reads_of(0x06005670), 4);
}

// The recency order of one set as the manual describes LRU: a purged set
// orders ways 0, 1, 2, 3 from most to least recent; a use moves a way to the
// front; a fill takes the last way (of ways 2 and 3 in two-way mode).
struct lru_model_t {
    int order[4] = {0, 1, 2, 3};
    uint32_t line[4] = {};
    bool valid[4] = {};
    void use(int way)
    {
        int *p = std::find(order, order + 4, way);
        std::rotate(order, p, p + 1);
    }
    int victim(bool two_way) const
    {
        if (!two_way) return order[3];
        for (int i = 3; i >= 0; i--)
            if (order[i] >= 2) return order[i];
        return 3;
    }
    int find(uint32_t l) const
    {
        for (int w = 0; w < 4; w++)
            if (valid[w] && line[w] == l) return w;
        return -1;
    }
};

void run_against_model(Cache *f, bool two_way, unsigned seed)
{
    lru_model_t m;
    std::mt19937 rng(seed);
    for (int step = 0; step < 400; step++) {
        const uint32_t a = in_set((int)(rng() % 7));
        const uint32_t l = a & ~15u;
        if (rng() % 4 == 0) {
            const int way = m.find(l);
            sh2_cache_write(&f->o, &f->t.bus, a, rng(), 2, &f->cycles);
            if (way >= 0) m.use(way);
            continue;
        }
        int way = m.find(l);
        const int expected_reads = way >= 0 ? 0 : 4;
        if (way < 0) {
            way = m.victim(two_way);
            m.line[way] = l;
            m.valid[way] = true;
        }
        m.use(way);
        ASSERT_EQ(f->reads_of(a), expected_reads) << "step " << step;
    }
}

TEST_F(Cache, ReadMissesReplaceTheLeastRecentlyUsedWay)
{
    ccr(CE);
    for (int n = 0; n < 4; n++) EXPECT_EQ(reads_of(in_set(n)), 4);
    EXPECT_EQ(reads_of(in_set(0)), 0);           // way of line 0 used again: line 1 is now the oldest
    EXPECT_EQ(reads_of(in_set(4)), 4);           // replaces line 1
    EXPECT_EQ(reads_of(in_set(0)), 0);
    EXPECT_EQ(reads_of(in_set(2)), 0);
    EXPECT_EQ(reads_of(in_set(3)), 0);
    EXPECT_EQ(reads_of(in_set(4)), 0);
    EXPECT_EQ(reads_of(in_set(1)), 4);
    for (unsigned seed = 1; seed <= 3; seed++) {
        ccr(CE | CP);
        run_against_model(this, false, seed);
    }
}

TEST_F(Cache, TwoWayModeReplacesOnlyWaysTwoAndThree)
{
    ccr(CE | TW);
    for (unsigned seed = 4; seed <= 6; seed++) {
        ccr(CE | TW | CP);
        run_against_model(this, true, seed);
    }
}

TEST_F(Cache, PurgeInvalidatesEverythingAndReadsZero)
{
    ccr(CE);
    for (int n = 0; n < 4; n++) read(in_set(n));
    read(0x06000000);
    ccr(CE | CP);
    EXPECT_EQ(sh2_onchip_read(&o, CCR, 1), (uint32_t)CE);
    for (int n = 0; n < 4; n++) EXPECT_EQ(reads_of(in_set(n)), 4);
    EXPECT_EQ(reads_of(0x06000000), 4);
}

TEST_F(Cache, AssociativePurgeDropsOneLineInWhicheverWay)
{
    for (int purged = 0; purged < 4; purged++) {
        ccr(CE | CP);
        for (int n = 0; n < 4; n++) read(in_set(n));     // one line in each way
        sh2_cache_purge_line(&o, 0x40000000u | in_set(purged));
        for (int n = 0; n < 4; n++) {
            if (n == purged) continue;
            EXPECT_EQ(reads_of(in_set(n)), 0) << purged;
        }
        EXPECT_EQ(reads_of(in_set(purged)), 4);
    }
}

TEST_F(Cache, ReplaceDisableBitsStopFillsButNotHits)
{
    ccr(CE);
    read(0x06000100, 4, 1);
    ccr(CE | ID);
    EXPECT_EQ(reads_of(0x06000100, 2, 1), 0);
    EXPECT_EQ(reads_of(0x06000200, 2, 1), 1);    // instruction miss: straight from the bus
    EXPECT_EQ(reads_of(0x06000200, 2, 1), 1);
    EXPECT_EQ(reads_of(0x06000300, 2, 0), 4);    // data misses still fill
    ccr(CE | OD);
    EXPECT_EQ(reads_of(0x06000400, 4, 0), 1);
    EXPECT_EQ(reads_of(0x06000400, 4, 1), 4);
}

TEST_F(Cache, ArraysShowWhatAFillPutThere)
{
    ccr(CE | CP);
    // After a purge the LRU bits are 000000, whose oldest way is way 3;
    // using way 3 sets bits 3, 1 and 0 (001011).
    const uint32_t a = 0x0603A5C4;
    read(a);
    const uint32_t set = (a >> 4) & 63;
    ccr(CE | (3 << 6));
    EXPECT_EQ(sh2_cache_array_read(&o, 0x60000000u | set << 4, 4), (a & 0x1FFFFC00u) | 0x0Bu << 4 | 0x4u);
    const uint32_t entry = (a & 0x1FFFFC00u) | 0x0Bu << 4 | 0x4u;
    EXPECT_EQ(sh2_cache_array_read(&o, 0x60000000u | set << 4 | 0, 2), entry >> 16);
    EXPECT_EQ(sh2_cache_array_read(&o, 0x60000000u | set << 4 | 2, 2), entry & 0xFFFF);
    EXPECT_EQ(sh2_cache_array_read(&o, 0x60000000u | set << 4 | 1, 1), entry >> 16 & 0xFF);
    EXPECT_EQ(sh2_cache_array_read(&o, 0x60000000u | set << 4 | 3, 1), entry & 0xFF);
    ccr(CE | (1 << 6));
    EXPECT_EQ(sh2_cache_array_read(&o, 0x60000000u | set << 4, 4) & 0x4u, 0u);
    for (uint32_t i = 0; i < 16; i += 4)
        EXPECT_EQ(sh2_cache_array_read(&o, 0xC0000000u | 3u << 10 | set << 4 | i, 4), test_ram_get(&t, (a & ~15u) + i, 4));
    EXPECT_EQ(sh2_cache_array_read(&o, 0xC0000000u | 3u << 10 | set << 4 | 5, 1), test_ram_get(&t, (a & ~15u) + 5, 1));
    // A data array write changes what the line gives.
    sh2_cache_array_write(&o, 0xC0000000u | 3u << 10 | set << 4 | 4, 0xCAFEF00D, 4);
    EXPECT_EQ(read(a), 0xCAFEF00Du);
    // An address array write sets tag and valid bit from its address, the LRU bits from its value.
    ccr(CE | (2 << 6));
    const uint32_t b = 0x02345670;
    sh2_cache_array_write(&o, 0x60000000u | (b & 0x1FFFFC00u) | set << 4 | 0x4u, 0x15u << 4, 4);
    EXPECT_EQ(sh2_cache_array_read(&o, 0x60000000u | set << 4, 4), (b & 0x1FFFFC00u) | 0x15u << 4 | 0x4u);
    t.log.clear();
    EXPECT_EQ(read((b & 0x1FFFFC00u) | set << 4), sh2_cache_array_read(&o, 0xC0000000u | 2u << 10 | set << 4, 4));
    EXPECT_EQ(test_reads(&t), 0);
}

TEST_F(Cache, TwoWayModeLeavesTwoKilobytesOfRamWhileWaysTwoAndThreeCache)
{
    ccr(CE | TW | CP);
    for (uint32_t i = 0; i < 0x800; i += 4) sh2_cache_array_write(&o, 0xC0000000u + i, 0x9E3779B9u * (i + 1), 4);
    // Fill every set twice over: ways 2 and 3 take the lines.
    for (uint32_t a = 0x06010000; a < 0x06010000 + 0x800; a += 16) read(a);
    for (uint32_t i = 0; i < 0x800; i += 4)
        ASSERT_EQ(sh2_cache_array_read(&o, 0xC0000000u + i, 4), 0x9E3779B9u * (i + 1)) << i;
    for (uint32_t a = 0x06010000; a < 0x06010000 + 0x800; a += 16) ASSERT_EQ(reads_of(a), 0) << std::hex << a;
    EXPECT_EQ(sh2_cache_array_read(&o, 0xC00007FE, 2), (0x9E3779B9u * 0x7FDu) & 0xFFFF);
    sh2_cache_array_write(&o, 0xC0000401, 0x5A, 1);
    EXPECT_EQ(sh2_cache_array_read(&o, 0xC0000401, 1), 0x5Au);
}

} // namespace
