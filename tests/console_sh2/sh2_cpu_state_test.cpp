// The processor's packed context: its byte layout and a round trip through it.
#include <gtest/gtest.h>

#include <cstring>

#include "console/sh2/sh2_state.h"
#include "console_sh2/sh2_cpu_kit.h"

namespace {

// Reads the packed bytes as little-endian, so the offsets checked below do not depend on the
// host's byte order.
uint32_t le32(const uint8_t *p) { return (uint32_t)p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

// Gives every register a distinct value. For example, r[7] = 0x01010101 × 8 + 0x10000000 =
// 0x18080808, which Layout expects at byte 28.
void fill(sh2_t *s)
{
    for (int i = 0; i < 16; i++)
        s->r[i] = 0x01010101u * (uint32_t)(i + 1) + 0x10000000u;
    s->pc = 0x06000140;
    s->pr = 0x06001234;
    s->gbr = 0x20004000;
    s->vbr = 0x06000000;
    s->mach = 0xFFFF8001;
    s->macl = 0x89ABCDEF;
    s->sr = 0x3F1;
    s->sleeping = 1;
    s->total_cycles = 0x123456789ull;
}

// R0 to R15 fill bytes 0 to 63 and pc starts at byte 64. The 64-bit total_cycles 0x123456789 is
// split into 0x23456789 at byte 100 and 0x1 at byte 104. Bytes 96 and 99 both hold 1 here.
TEST(Sh2State, Layout)
{
    auto k = kit_new();
    fill(&k->cpu);
    uint8_t out[SH2_STATE_BYTES];
    sh2_state_pack(&k->cpu, out);
    EXPECT_EQ(le32(out + 4 * 7), 0x18080808u);
    EXPECT_EQ(le32(out + 64), 0x06000140u);
    EXPECT_EQ(le32(out + 68), 0x06001234u);
    EXPECT_EQ(le32(out + 72), 0x20004000u);
    EXPECT_EQ(le32(out + 76), 0x06000000u);
    EXPECT_EQ(le32(out + 80), 0xFFFF8001u);
    EXPECT_EQ(le32(out + 84), 0x89ABCDEFu);
    EXPECT_EQ(le32(out + 88), 0x3F1u);
    EXPECT_EQ(out[96], 1);
    EXPECT_EQ(out[99], 1);
    EXPECT_EQ(le32(out + 100), 0x23456789u);
    EXPECT_EQ(le32(out + 104), 0x1u);
}

// Unpacking and then repacking must give the same bytes. A rejected buffer returns 0 and leaves
// the target untouched, which is why pc stays 0. Setting SR's low two bytes to 0xFF must come back
// as exactly SH2_SR_MASK.
TEST(Sh2State, RoundTripAndRejects)
{
    auto a = kit_new();
    auto b = kit_new();
    fill(&a->cpu);
    uint8_t out[SH2_STATE_BYTES];
    sh2_state_pack(&a->cpu, out);
    ASSERT_EQ(sh2_state_unpack(&b->cpu, out), 1);
    uint8_t again[SH2_STATE_BYTES];
    sh2_state_pack(&b->cpu, again);
    EXPECT_EQ(std::memcmp(out, again, SH2_STATE_BYTES), 0);
    EXPECT_EQ(b->cpu.macl, 0x89ABCDEFu);

    uint8_t bad[SH2_STATE_BYTES];
    std::memcpy(bad, out, sizeof bad);
    bad[99] = 7; // another layout
    b->cpu.pc = 0;
    EXPECT_EQ(sh2_state_unpack(&b->cpu, bad), 0);
    EXPECT_EQ(b->cpu.pc, 0u) << "nothing changed";
    std::memcpy(bad, out, sizeof bad);
    bad[97] = 2;
    EXPECT_EQ(sh2_state_unpack(&b->cpu, bad), 0);
    std::memcpy(bad, out, sizeof bad);
    bad[88] = 0xFF; // SR bits the SH-2 lacks are dropped
    bad[89] = 0xFF;
    ASSERT_EQ(sh2_state_unpack(&b->cpu, bad), 1);
    EXPECT_EQ(b->cpu.sr, SH2_SR_MASK);
}

} // namespace
