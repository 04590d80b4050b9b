// The 68000's packed context: its byte layout, and a program packed part way
// through resumes on a fresh processor exactly as the original goes on.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "console/m68k/m68k_state.h"
#include "console_m68k/m68k_test_bus.h"

namespace {

uint32_t le32(const uint8_t *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }

TEST(m68k_state, the_layout_puts_each_field_at_its_offset)
{
    auto m = std::make_unique<m68k_test_machine_t>();
    test_machine_start(m.get(), {0x4E71}, 0x2704);
    m68k_cpu_t &c = m->cpu;
    for (int i = 0; i < 8; i++) {
        c.ctx.d[i] = 0x10203040u + (uint32_t)i * 0x01010101u;
        c.ctx.a[i] = 0x50607080u + (uint32_t)i * 0x00010001u;
    }
    c.usp = 0xAABBCCDD;
    c.ctx.cycles = -6;
    c.stopped = 1;
    m68k_cpu_set_irq(&c, 4, 0x41);
    uint8_t s[M68K_STATE_SIZE];
    m68k_cpu_pack(&c, s);
    EXPECT_EQ(le32(s + 12), 0x10203040u + 3 * 0x01010101u);
    EXPECT_EQ(le32(s + 32 + 28), c.ctx.a[7]);
    EXPECT_EQ(le32(s + 64), 0xAABBCCDDu);
    EXPECT_EQ(le32(s + 72), TEST_PROGRAM + 4);
    EXPECT_EQ(s[76] | (s[77] << 8), 0x4E71);
    EXPECT_EQ(s[80], 0x04);
    EXPECT_EQ(s[81], 0x27);
    EXPECT_EQ(s[82], 4);
    EXPECT_EQ(s[83], 0x41);
    EXPECT_EQ((int32_t)le32(s + 84), -6);
    EXPECT_EQ(s[88], 1);
}

TEST(m68k_state, a_wrong_length_is_refused)
{
    auto m = std::make_unique<m68k_test_machine_t>();
    test_machine_start(m.get(), {0x4E71}, 0x2700);
    uint8_t s[M68K_STATE_SIZE + 1] = {};
    uint32_t d0 = m->cpu.ctx.d[0] = 77;
    EXPECT_EQ(m68k_cpu_unpack(&m->cpu, s, M68K_STATE_SIZE - 1), 0);
    EXPECT_EQ(m68k_cpu_unpack(&m->cpu, s, M68K_STATE_SIZE + 1), 0);
    EXPECT_EQ(m->cpu.ctx.d[0], d0);
}

// A loop that keeps every kind of state busy: a table written with MOVE and
// MOVEM, sums, a multiply, a counted loop, a subroutine call, and a level 2
// interrupt whose handler counts in D6 and returns with RTE.
const std::initializer_list<uint16_t> busy = {
    0x41F9, 0x0000, 0x4000,   // LEA $4000,A0
    0x7A20,                   // MOVEQ #32,D5
    0x7001,                   // loop: MOVEQ #1,D0
    0xD280,                   // ADD.L D0,D1
    0x30C1,                   // MOVE.W D1,(A0)+
    0xC4C1,                   // MULU D1,D2
    0x48E7, 0xC000,           // MOVEM.L D0-D1,-(A7)
    0x4CDF, 0x0003,           // MOVEM.L (A7)+,D0-D1
    0x6100, 0x000C,           // BSR sub (0x1026)
    0x51CD, 0xFFEA,           // DBF D5,loop (0x1008)
    0x4E72, 0x2000,           // STOP #$2000
    0x4E71,                   // NOP (0x1024 pad)
    0x5283,                   // sub: ADDQ.L #1,D3
    0x4E75,                   // RTS
};

void start_busy(m68k_test_machine_t *m)
{
    test_machine_start(m, busy, 0x2000);
    test_put_words(&m->mem, TEST_HANDLER, {0x5286, 0x4E73});   // ADDQ.L #1,D6; RTE
}

TEST(m68k_state, a_program_resumes_from_its_packed_context)
{
    auto a = std::make_unique<m68k_test_machine_t>();
    start_busy(a.get());
    m68k_cpu_run(&a->cpu, 333);   // stops mid-loop, owing or keeping a few cycles
    m68k_cpu_set_irq(&a->cpu, 2, M68K_AUTOVECTOR);
    m68k_cpu_run(&a->cpu, 50);
    m68k_cpu_set_irq(&a->cpu, 0, M68K_AUTOVECTOR);
    uint8_t packed[M68K_STATE_SIZE];
    m68k_cpu_pack(&a->cpu, packed);
    auto b = std::make_unique<m68k_test_machine_t>();
    b->mem.bytes = a->mem.bytes;
    m68k_bus_t bus = test_memory_bus(&b->mem);
    m68k_cpu_reset(&b->cpu, &bus);
    ASSERT_EQ(m68k_cpu_unpack(&b->cpu, packed, sizeof packed), 1);

    for (int slice = 0; slice < 120; slice++) {
        int32_t ra = m68k_cpu_run(&a->cpu, 97);
        int32_t rb = m68k_cpu_run(&b->cpu, 97);
        ASSERT_EQ(ra, rb) << "slice " << slice;
    }
    EXPECT_EQ(std::memcmp(a->cpu.ctx.d, b->cpu.ctx.d, sizeof a->cpu.ctx.d), 0);
    EXPECT_EQ(std::memcmp(a->cpu.ctx.a, b->cpu.ctx.a, sizeof a->cpu.ctx.a), 0);
    EXPECT_EQ(a->cpu.sr, b->cpu.sr);
    EXPECT_EQ(a->cpu.pc, b->cpu.pc);
    EXPECT_EQ(a->cpu.clock, b->cpu.clock);
    EXPECT_TRUE(a->mem.bytes == b->mem.bytes);
    // The loop really ran to its end: 33 passes, D6 counted the interrupt.
    EXPECT_EQ(a->cpu.ctx.d[3], 33u);
    EXPECT_EQ(a->cpu.ctx.d[6], 1u);
    EXPECT_TRUE(a->cpu.stopped);
    uint8_t again[M68K_STATE_SIZE];
    m68k_cpu_pack(&b->cpu, again);
    m68k_cpu_pack(&a->cpu, packed);
    EXPECT_EQ(std::memcmp(packed, again, sizeof packed), 0);
}

}  // namespace
