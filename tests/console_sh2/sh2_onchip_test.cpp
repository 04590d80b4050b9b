// The register block as the processor reaches it: longword, word and byte
// accesses split or merged by the width of each register, and unused
// addresses; the on-chip block's reset.
#include <gtest/gtest.h>
#include "console/sh2/sh2_onchip.h"
#include "sh2_onchip_test_bus.h"

namespace {

struct Onchip : ::testing::Test, test_onchip_t {
    void SetUp() override { start(0); }
    uint32_t rd(uint32_t a, int size) { return sh2_onchip_read(&o, a, size); }
    void wr(uint32_t a, uint32_t v, int size) { sh2_onchip_write(&o, a, v, size); }
};

TEST_F(Onchip, ResetKeepsTheProcessorNumberAndTheHookVariable)
{
    void (*const handler)(uint32_t, uint32_t, uint32_t) = nullptr;
    o.dreq_hook = &handler;
    sh2_onchip_reset(&o, 1);
    EXPECT_EQ(o.id, 1);
    EXPECT_EQ(o.dreq_hook, &handler);
}

TEST_F(Onchip, SixteenBitRegistersByLongwordWordAndByte)
{
    wr(0xFFFFFE60, 0xA5C3, 2);                 // IPRB
    wr(0xFFFFFE62, 0x1234, 2);                 // VCRA
    EXPECT_EQ(rd(0xFFFFFE60, 4), 0xA5001234u);
    wr(0xFFFFFEE0, 0x0101FFFF, 4);             // ICR and IPRA in one longword
    EXPECT_EQ(rd(0xFFFFFEE0, 2), 0x0101u);
    EXPECT_EQ(rd(0xFFFFFEE2, 2), 0xFFF0u);
    wr(0xFFFFFEE2, 0x3C, 1);                   // IPRA's high byte alone
    EXPECT_EQ(rd(0xFFFFFEE2, 2), 0x3CF0u);
    wr(0xFFFFFEE3, 0x00, 1);                   // and its low byte
    EXPECT_EQ(rd(0xFFFFFEE2, 2), 0x3C00u);
    EXPECT_EQ(rd(0xFFFFFE63, 1), 0x34u);
    EXPECT_EQ(rd(0xFFFFFE62, 1), 0x12u);
}

TEST_F(Onchip, EightBitRegistersByWordAndLongword)
{
    wr(0xFFFFFE10, 0x8E01, 2);                 // TIER and FTCSR (CCLRA)
    EXPECT_EQ(rd(0xFFFFFE10, 2), 0x8F01u);
    wr(0xFFFFFE16, 0x0213, 2);                 // TCR and TOCR
    EXPECT_EQ(rd(0xFFFFFE14, 4), 0xFFFF02F3u); // OCRA after reset, TCR, TOCR
    wr(0xFFFFFE70, 0x00060600, 4);             // DRCR0 and DRCR1 keep bits 1-0
    EXPECT_EQ(rd(0xFFFFFE71, 1), 0x02u);
    EXPECT_EQ(rd(0xFFFFFE72, 1), 0x02u);
    wr(0xFFFFFE92, 0xED, 1);                   // CCR: CP and bit 5 are not kept
    EXPECT_EQ(rd(0xFFFFFE92, 1), 0xCDu);
}

TEST_F(Onchip, ThirtyTwoBitRegistersByHalves)
{
    wr(0xFFFFFF80, 0x06001234, 4);
    wr(0xFFFFFF80, 0x2000, 2);                 // SAR0's high half merged
    EXPECT_EQ(rd(0xFFFFFF80, 4), 0x20001234u);
    wr(0xFFFFFF8E, 0x5A05, 2);                 // CHCR0's low half
    EXPECT_EQ(rd(0xFFFFFF8C, 4), 0x5A05u);
    wr(0xFFFFFF83, 0x78, 1);
    EXPECT_EQ(rd(0xFFFFFF80, 4), 0x20001278u);
    EXPECT_EQ(rd(0xFFFFFF82, 2), 0x1278u);
    EXPECT_EQ(rd(0xFFFFFF81, 1), 0x00u);
    wr(0xFFFFFF00, 0x1234, 2);                 // DIVU takes longwords only
    EXPECT_EQ(rd(0xFFFFFF00, 4), 0u);
}

TEST_F(Onchip, UnusedAddressesReadZeroAndIgnoreWrites)
{
    const uint32_t unused[] = {0xFFFFFE08, 0xFFFFFE20, 0xFFFFFE50, 0xFFFFFE74, 0xFFFFFEA0, 0xFFFFFFC0, 0xFFFFFFFC};
    for (uint32_t a : unused) {
        wr(a, 0xFFFFFFFF, 4);
        EXPECT_EQ(rd(a, 4), 0u) << std::hex << a;
    }
}

} // namespace
