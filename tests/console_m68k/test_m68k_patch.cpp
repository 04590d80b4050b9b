// The code-patch window in the 68000's run loop: before each instruction,
// (pc - low) as unsigned 32 bits below span calls the hook with the
// processor's own context; a result other than the address runs nothing in
// that pass and goes back to the budget test.
#include <gtest/gtest.h>

#include <vector>

#include "console/m68k/m68k.h"
#include "console_m68k/m68k_test_bus.h"

namespace {

// MOVEQ #1,D0; MOVEQ #2,D1; MOVEQ #3,D2; BRA.S self
const std::initializer_list<uint16_t> program = {0x7001, 0x7202, 0x7403, 0x60FE};
constexpr uint32_t SECOND = TEST_PROGRAM + 2, THIRD = TEST_PROGRAM + 4;

uint32_t window_low, window_span;
m68k_patch_hook_t hook;
std::vector<uint32_t> calls;
uint32_t (*behaviour)(m68k_context_t *, uint32_t);

uint32_t record(m68k_context_t *ctx, uint32_t address)
{
    calls.push_back(address);
    return behaviour ? behaviour(ctx, address) : address;
}

void start(m68k_test_machine_t *m, uint32_t low, uint32_t span, uint32_t (*what)(m68k_context_t *, uint32_t))
{
    test_machine_start(m, program, 0x2700);
    window_low = low;
    window_span = span;
    hook = record;
    behaviour = what;
    calls.clear();
    m->cpu.patch_low = &window_low;
    m->cpu.patch_span = &window_span;
    m->cpu.patch_hook = &hook;
}

TEST(m68k_patch, a_single_patch_reaches_the_hook_only_at_its_address)
{
    m68k_test_machine_t m;
    start(&m, SECOND, 1, nullptr);
    m68k_cpu_run(&m.cpu, 200);
    EXPECT_EQ(calls, std::vector<uint32_t>{SECOND});
    EXPECT_EQ(m.cpu.ctx.d[1], 2u);   // the address came back: the instruction ran
    EXPECT_EQ(m.cpu.ctx.d[2], 3u);
}

TEST(m68k_patch, a_wider_window_calls_for_every_instruction_inside_it)
{
    m68k_test_machine_t m;
    start(&m, SECOND, 3, nullptr);   // SECOND and THIRD
    m68k_cpu_run(&m.cpu, 200);
    EXPECT_EQ(calls, (std::vector<uint32_t>{SECOND, THIRD}));
}

TEST(m68k_patch, no_hook_means_no_call)
{
    m68k_test_machine_t m;
    start(&m, SECOND, 1, nullptr);
    hook = nullptr;
    m68k_cpu_run(&m.cpu, 200);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(m.cpu.ctx.d[1], 2u);
}

// Replaces MOVEQ #2,D1 with native code: reads D0 and memory through the
// context, writes memory, charges 20 cycles and goes on after it.
uint32_t replace_second(m68k_context_t *ctx, uint32_t address)
{
    ctx->d[3] = ctx->d[0] + 10 + ctx->read16(TEST_PROGRAM);
    ctx->write16(0x5000, 0xBEEF);
    ctx->a[1] = 0x1234;
    ctx->cycles -= 20;
    return address + 2;
}

TEST(m68k_patch, a_handler_returning_another_address_skips_the_instruction)
{
    m68k_test_machine_t m;
    start(&m, SECOND, 1, replace_second);
    m68k_cpu_run(&m.cpu, 200);
    EXPECT_EQ(m.cpu.ctx.d[1], 0u);
    EXPECT_EQ(m.cpu.ctx.d[3], 1u + 10 + 0x7001);
    EXPECT_EQ(test_memory_get16(&m.mem, 0x5000), 0xBEEFu);
    EXPECT_EQ(m.cpu.ctx.a[1], 0x1234u);
    EXPECT_EQ(m.cpu.ctx.d[2], 3u);
    EXPECT_EQ(calls, std::vector<uint32_t>{SECOND});
}

TEST(m68k_patch, the_handlers_cycles_count_in_the_run)
{
    m68k_test_machine_t m;
    start(&m, SECOND, 1, replace_second);
    // MOVEQ (4), the handler (20), MOVEQ (4): a budget of 28 ends right there.
    int32_t ran = m68k_cpu_run(&m.cpu, 28);
    EXPECT_EQ(ran, 28);
    EXPECT_EQ(m.cpu.ctx.d[2], 3u);
    EXPECT_EQ(m68k_cpu_pc(&m.cpu), TEST_PROGRAM + 6);
}

uint32_t spend_all(m68k_context_t *ctx, uint32_t address)
{
    ctx->cycles = 0;
    return address + 2;
}

TEST(m68k_patch, a_handler_leaving_no_cycles_ends_the_slice_at_the_new_address)
{
    m68k_test_machine_t m;
    start(&m, SECOND, 1, spend_all);
    m68k_cpu_run(&m.cpu, 1000);
    EXPECT_EQ(m68k_cpu_pc(&m.cpu), THIRD);
    EXPECT_EQ(m.cpu.ctx.d[2], 0u);   // nothing ran after the handler
    m68k_cpu_run(&m.cpu, 4);
    EXPECT_EQ(m.cpu.ctx.d[2], 3u);
    EXPECT_EQ(calls, std::vector<uint32_t>{SECOND});
}

// A window below address 0 in unsigned terms: pc - low wraps and is not below span.
TEST(m68k_patch, the_window_test_is_unsigned)
{
    m68k_test_machine_t m;
    start(&m, THIRD + 2, 1, nullptr);   // only the BRA at TEST_PROGRAM + 6
    m68k_cpu_run(&m.cpu, 100);
    ASSERT_FALSE(calls.empty());
    for (uint32_t a : calls)
        EXPECT_EQ(a, THIRD + 2);
}

}  // namespace
