// The division unit through its registers: quotients, remainders, the
// overflow rule with and without its interrupt, and the mirrors.
#include <gtest/gtest.h>
#include "console/sh2/sh2_onchip.h"

namespace {

constexpr uint32_t DVSR = 0xFFFFFF00, DVDNT = 0xFFFFFF04, DVCR = 0xFFFFFF08, VCRDIV = 0xFFFFFF0C;
constexpr uint32_t DVDNTH = 0xFFFFFF10, DVDNTL = 0xFFFFFF14, IPRA = 0xFFFFFEE2;

// Truncating signed division done on magnitudes, independent of the hardware
// operators the unit uses: quotient toward zero, remainder with the dividend's sign.
struct model_t { bool overflow; int64_t quotient, remainder; };

model_t model_divide(__int128 dividend, __int128 divisor)
{
    if (divisor == 0) return {true, 0, 0};
    const unsigned __int128 a = dividend < 0 ? (unsigned __int128)(-dividend) : (unsigned __int128)dividend;
    const unsigned __int128 b = divisor < 0 ? (unsigned __int128)(-divisor) : (unsigned __int128)divisor;
    unsigned __int128 q = 0, r = 0;
    for (int bit = 127; bit >= 0; bit--) {   // long division, one bit at a time
        r = r << 1 | (a >> bit & 1);
        if (r >= b) { r -= b; q |= (unsigned __int128)1 << bit; }
    }
    const __int128 sq = ((dividend < 0) != (divisor < 0)) ? -(__int128)q : (__int128)q;
    const __int128 sr = dividend < 0 ? -(__int128)r : (__int128)r;
    const bool overflow = sq > INT32_MAX || sq < INT32_MIN;
    return {overflow, (int64_t)sq, (int64_t)sr};
}

struct Divu : ::testing::Test {
    sh2_onchip_t o;
    void SetUp() override { sh2_onchip_reset(&o, 0); }
    uint32_t rd(uint32_t a) { return sh2_onchip_read(&o, a, 4); }
    void wr(uint32_t a, uint32_t v) { sh2_onchip_write(&o, a, v, 4); }
};

struct case32_t { int32_t dividend, divisor; };
const case32_t cases32[] = {
    {-7, 2}, {100, -7}, {-100, -7}, {0x7FFFFFFF, 3}, {INT32_MIN, 7}, {123456789, 1000}, {-5, 9}, {INT32_MIN, INT32_MIN + 1},
};

TEST_F(Divu, ThirtyTwoBitDivisionLeavesQuotientAndRemainder)
{
    for (const case32_t &c : cases32) {
        const model_t m = model_divide(c.dividend, c.divisor);
        wr(DVSR, (uint32_t)c.divisor);
        wr(DVDNT, (uint32_t)c.dividend);
        SCOPED_TRACE(::testing::Message() << c.dividend << " / " << c.divisor);
        EXPECT_EQ(rd(DVDNT), (uint32_t)m.quotient);
        EXPECT_EQ(rd(DVDNTL), (uint32_t)m.quotient);
        // The remainder, not the dividend's sign extension.
        EXPECT_EQ(rd(DVDNTH), (uint32_t)m.remainder);
        EXPECT_EQ(rd(DVCR) & 1, 0u);
    }
}

struct case64_t { int64_t dividend; int32_t divisor; };
const case64_t cases64[] = {
    {-7, 2},
    {5000000000LL, 3},
    {-5000000000LL, 3},
    {5000000000LL, -7},
    {-5000000000LL, -7},
    {(int64_t)INT32_MAX * 3 + 2, 3},          // the largest quotient that fits
    {(int64_t)INT32_MIN * 5, 5},              // the smallest quotient that fits
    {(int64_t)INT32_MIN * 5 - 4, -5},         // quotient 2^31 + 0: overflow
    {(int64_t)INT32_MAX * 3 + 3, 3},          // quotient 2^31: overflow
    {-((int64_t)1 << 40) - 12345, 97},        // overflow, negative
    {0x123456789ALL, 0x10000},
    {INT64_MIN, -1},                          // overflow of the 64-bit quotient too
    {-5000, -1},
    {(int64_t)INT32_MIN, -1},                 // 2^31: overflow, as a 32-bit division would
    {0, 0},                                   // zero by zero: a positive quotient
    {987654321, 0},                           // division by zero
    {-987654321, 0},
};

TEST_F(Divu, SixtyFourBitDivisionAndTheOverflowRuleWithoutInterrupt)
{
    wr(VCRDIV, 0x55);
    sh2_onchip_write(&o, IPRA, 0xA000, 2);
    for (const case64_t &c : cases64) {
        const model_t m = model_divide(c.dividend, c.divisor);
        wr(DVCR, 0);
        wr(DVSR, (uint32_t)c.divisor);
        wr(DVDNTH, (uint32_t)((uint64_t)c.dividend >> 32));
        wr(DVDNTL, (uint32_t)c.dividend);
        SCOPED_TRACE(::testing::Message() << c.dividend << " / " << c.divisor);
        uint32_t vector = 0;
        EXPECT_EQ(sh2_onchip_interrupt(&o, &vector), 0);
        if (m.overflow || c.divisor == 0) {
            EXPECT_EQ(rd(DVCR) & 1, 1u);
            const bool negative = (c.dividend < 0) != (c.divisor < 0);
            EXPECT_EQ(rd(DVDNTL), negative ? 0x80000000u : 0x7FFFFFFFu);
        } else {
            EXPECT_EQ(rd(DVCR) & 1, 0u);
            EXPECT_EQ(rd(DVDNTL), (uint32_t)m.quotient);
            EXPECT_EQ(rd(DVDNT), (uint32_t)m.quotient);
            EXPECT_EQ(rd(DVDNTH), (uint32_t)m.remainder);
        }
    }
}

TEST_F(Divu, OverflowWithItsInterruptKeepsTheDividendAndRequestsTheVector)
{
    wr(VCRDIV, 0x4B);
    sh2_onchip_write(&o, IPRA, 0x9000, 2);
    wr(DVCR, 2);                       // OVFIE
    wr(DVSR, 3);
    wr(DVDNTH, 0x00000005);            // 5 * 2^32 / 3 does not fit 32 bits
    wr(DVDNTL, 0x00001234);
    EXPECT_EQ(rd(DVCR), 3u);
    EXPECT_EQ(rd(DVDNTH), 0x00000005u);
    EXPECT_EQ(rd(DVDNTL), 0x00001234u);
    uint32_t vector = 0;
    EXPECT_EQ(sh2_onchip_interrupt(&o, &vector), 9);
    EXPECT_EQ(vector, 0x4Bu);
    wr(DVCR, 2);                       // clearing OVF withdraws it
    EXPECT_EQ(sh2_onchip_interrupt(&o, &vector), 0);
}

TEST_F(Divu, MirrorsReachTheSameRegisters)
{
    wr(0xFFFFFF20, 10);                // DVSR's mirror
    wr(0xFFFFFF24, (uint32_t)-47);     // DVDNT's mirror starts a division
    EXPECT_EQ(rd(DVSR), 10u);
    EXPECT_EQ(rd(0xFFFFFF1C), (uint32_t)-4);
    EXPECT_EQ(rd(0xFFFFFF18), (uint32_t)-7);
    EXPECT_EQ(rd(0xFFFFFF34), (uint32_t)-4);
    EXPECT_EQ(rd(0xFFFFFF30), (uint32_t)-7);
    EXPECT_EQ(rd(0xFFFFFF38), (uint32_t)-7);
    EXPECT_EQ(rd(0xFFFFFF3C), (uint32_t)-4);
    wr(0xFFFFFF18, 0);                 // DVDNTH through its mirror, then 64 / 32 through DVDNTL's
    wr(0xFFFFFF1C, 95);
    EXPECT_EQ(rd(DVDNTL), 9u);
    EXPECT_EQ(rd(DVDNTH), 5u);
    EXPECT_EQ(sh2_onchip_read(&o, DVDNTL + 2, 2), 9u);   // a word read gives its half
}

} // namespace
