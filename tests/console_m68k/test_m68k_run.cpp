// The 68000 in a running program, for what single-instruction vectors cannot
// show: interrupts and their mask, STOP and its wake-up, trace, an address
// error part way into MOVEM, RESET's external line, and the code-patch
// window in the run loop. Programs are hand-assembled words.
#include <gtest/gtest.h>

#include <cstring>

#include "console/m68k/m68k.h"
#include "console_m68k/m68k_test_bus.h"

namespace {

using machine_t = m68k_test_machine_t;
constexpr uint32_t STACK = TEST_STACK, PROGRAM = TEST_PROGRAM, HANDLER = TEST_HANDLER;

void put_words(machine_t *m, uint32_t at, std::initializer_list<uint16_t> words) { test_put_words(&m->mem, at, words); }
void start(machine_t *m, std::initializer_list<uint16_t> program, uint16_t sr = 0x2700)
{
    test_machine_start(m, program, sr);
}

// The frame of a group 1/2 exception: SR at SP, the PC above it.
uint32_t stacked_sr(machine_t *m) { return test_memory_get16(&m->mem, m->cpu.ctx.a[7]); }
uint32_t stacked_pc(machine_t *m) { return test_memory_get32(&m->mem, m->cpu.ctx.a[7] + 2); }

const std::initializer_list<uint16_t> idle_loop = {0x4E71, 0x60FC};   // NOP; BRA.S back to the NOP

TEST(m68k_run, reset_takes_the_stack_and_the_start_from_the_vectors)
{
    machine_t m;
    start(&m, idle_loop);
    EXPECT_EQ(m.cpu.ctx.a[7], STACK);
    EXPECT_EQ(m68k_cpu_pc(&m.cpu), PROGRAM);
    EXPECT_EQ(m.cpu.ir, 0x4E71);
}

TEST(m68k_run, a_budget_of_one_cycle_runs_one_instruction_and_owes_the_rest)
{
    machine_t m;
    start(&m, {0x7001, 0x7202, 0x7403});   // MOVEQ #1,D0; MOVEQ #2,D1; MOVEQ #3,D2
    EXPECT_EQ(m68k_cpu_run(&m.cpu, 1), 4);
    EXPECT_EQ(m.cpu.ctx.cycles, -3);
    EXPECT_EQ(m.cpu.ctx.d[0], 1u);
    EXPECT_EQ(m.cpu.ctx.d[1], 0u);
    EXPECT_EQ(m68k_cpu_run(&m.cpu, 3), 0);   // pays the debt, runs nothing
    EXPECT_EQ(m68k_cpu_run(&m.cpu, 5), 8);
    EXPECT_EQ(m.cpu.ctx.d[2], 3u);
    EXPECT_EQ(m.cpu.clock, 12u);
}

TEST(m68k_run, a_level_4_request_waits_while_the_mask_is_4_and_is_taken_at_3)
{
    machine_t m;
    start(&m, idle_loop, 0x2400);
    m68k_cpu_set_irq(&m.cpu, 4, M68K_AUTOVECTOR);
    m68k_cpu_run(&m.cpu, 400);
    EXPECT_NE(m.cpu.ctx.d[7], 42u);
    EXPECT_EQ(m.cpu.sr & 0x0700, 0x0400);
    EXPECT_EQ(m.cpu.ctx.a[7], STACK);

    // Lower the mask to 3: the next instruction boundary takes level 4.
    m68k_cpu_set_sr(&m.cpu, 0x2300);
    uint32_t return_to = m68k_cpu_pc(&m.cpu);
    test_memory_put32(&m.mem, (24 + 4) * 4, HANDLER + 0x100);   // the level 4 auto-vector
    put_words(&m, HANDLER + 0x100, {0x7C05, 0x4E72, 0x2700});   // MOVEQ #5,D6; STOP
    m68k_cpu_run(&m.cpu, 400);
    EXPECT_EQ(m.cpu.ctx.d[6], 5u);
    EXPECT_EQ(m.cpu.ctx.a[7], STACK - 6);
    EXPECT_EQ(stacked_sr(&m), 0x2300u);
    EXPECT_EQ(stacked_pc(&m), return_to);
    // Level 4 is now the mask (STOP then set its own SR).
    EXPECT_TRUE(m.cpu.stopped);
}

TEST(m68k_run, the_mask_is_raised_to_the_level_taken)
{
    machine_t m;
    start(&m, idle_loop, 0x2000);
    put_words(&m, HANDLER, {0x40C5, 0x60FE});   // MOVE SR,D5; BRA.S self
    m68k_cpu_set_irq(&m.cpu, 6, M68K_AUTOVECTOR);
    m68k_cpu_run(&m.cpu, 200);
    EXPECT_EQ(m.cpu.ctx.d[5] & 0xFFFF, 0x2600u);
}

struct vector_case_t {
    int vector;         // what the line supplies
    uint32_t expected;  // the vector number used
};

class m68k_irq_vectors : public testing::TestWithParam<vector_case_t> {};

TEST_P(m68k_irq_vectors, the_vector_comes_from_the_line)
{
    machine_t m;
    start(&m, idle_loop, 0x2000);
    for (uint32_t v = 2; v < 256; v++)
        test_memory_put32(&m.mem, v * 4, 0x3000 + v * 8);
    uint32_t target = 0x3000 + GetParam().expected * 8;
    put_words(&m, target, {0x7E2A, 0x60FE});   // MOVEQ #42,D7; BRA.S self
    m68k_cpu_set_irq(&m.cpu, 2, GetParam().vector);
    m68k_cpu_run(&m.cpu, 200);
    EXPECT_EQ(m.cpu.ctx.d[7], 42u);
    EXPECT_EQ(m68k_cpu_pc(&m.cpu), target + 2);
}

INSTANTIATE_TEST_SUITE_P(lines, m68k_irq_vectors,
                         testing::Values(vector_case_t{M68K_AUTOVECTOR, 26}, vector_case_t{M68K_SPURIOUS, 24},
                                         vector_case_t{0x40, 0x40}, vector_case_t{0xC3, 0xC3}));

TEST(m68k_run, an_interrupt_takes_44_cycles_with_the_auto_vector)
{
    machine_t m;
    start(&m, idle_loop, 0x2000);
    m68k_cpu_set_irq(&m.cpu, 4, M68K_AUTOVECTOR);
    static int acknowledged;
    acknowledged = 0;
    m.cpu.irq_ack = [](void *, int level) { acknowledged = level; };
    EXPECT_EQ(m68k_cpu_step(&m.cpu), 44);
    EXPECT_EQ(m68k_cpu_pc(&m.cpu), HANDLER);
    EXPECT_EQ(m.cpu.clock, 44u);
    EXPECT_EQ(acknowledged, 4);
}

TEST(m68k_run, stop_waits_until_an_interrupt_above_its_mask)
{
    machine_t m;
    start(&m, {0x4E72, 0x2300, 0x7001});   // STOP #$2300; MOVEQ #1,D0
    m68k_cpu_run(&m.cpu, 1000);
    EXPECT_TRUE(m.cpu.stopped);
    EXPECT_EQ(m.cpu.sr, 0x2300);
    m68k_cpu_set_irq(&m.cpu, 3, M68K_AUTOVECTOR);   // not above the mask
    m68k_cpu_run(&m.cpu, 1000);
    EXPECT_TRUE(m.cpu.stopped);
    EXPECT_NE(m.cpu.ctx.d[7], 42u);
    m68k_cpu_set_irq(&m.cpu, 5, M68K_AUTOVECTOR);
    m68k_cpu_run(&m.cpu, 1000);
    EXPECT_EQ(m.cpu.ctx.d[7], 42u);
    EXPECT_EQ(stacked_pc(&m), PROGRAM + 4);   // resumes after STOP
    EXPECT_EQ(stacked_sr(&m), 0x2300u);
}

TEST(m68k_run, trace_follows_each_instruction_with_its_exception)
{
    machine_t m;
    start(&m, {0x7201, 0x7402}, 0xA700);   // MOVEQ #1,D1; MOVEQ #2,D2 with T set
    m68k_cpu_step(&m.cpu);
    EXPECT_EQ(m.cpu.ctx.d[1], 1u);
    EXPECT_EQ(m68k_cpu_step(&m.cpu), 34);   // the trace exception
    EXPECT_EQ(m68k_cpu_pc(&m.cpu), HANDLER);
    EXPECT_EQ(stacked_pc(&m), PROGRAM + 2);
    EXPECT_EQ(stacked_sr(&m), 0xA700u);
    EXPECT_EQ(m.cpu.sr & 0x8000, 0);   // the handler is not traced
    EXPECT_EQ(m.cpu.ctx.d[2], 0u);
    EXPECT_EQ(m68k_cpu_step(&m.cpu), 4);   // the handler's MOVEQ, not another trace
    EXPECT_EQ(m.cpu.ctx.d[7], 42u);
    EXPECT_EQ(m.cpu.ctx.a[7], STACK - 6);
}

TEST(m68k_run, trace_ends_a_stop)
{
    machine_t m;
    start(&m, {0x4E72, 0xA300, 0x7001}, 0xA700);   // STOP #$A300 with T set
    m68k_cpu_step(&m.cpu);
    m68k_cpu_run(&m.cpu, 200);
    EXPECT_EQ(m.cpu.ctx.d[7], 42u);
    EXPECT_EQ(stacked_pc(&m), PROGRAM + 4);
    EXPECT_EQ(stacked_sr(&m), 0xA300u);
}

// Group 0 frame words from the stack pointer: access word, address (2),
// IR, SR, PC (2).
struct movem_fault_case_t {
    uint16_t opcode, mask;
    uint16_t access_low;   // R/W, I/N and function code bits of the access word
};

class m68k_movem_fault : public testing::TestWithParam<movem_fault_case_t> {};

TEST_P(m68k_movem_fault, an_odd_address_stops_movem_with_an_address_error)
{
    machine_t m;
    start(&m, {GetParam().opcode, GetParam().mask, 0x4E71});
    m.cpu.ctx.a[0] = 0x4001;
    for (int i = 0; i < 8; i++)
        m.cpu.ctx.d[i] = 0x11111111u * (uint32_t)(i + 1);
    m68k_cpu_step(&m.cpu);
    uint32_t sp = m.cpu.ctx.a[7];
    EXPECT_EQ(sp, STACK - 14);
    EXPECT_EQ(test_memory_get16(&m.mem, sp) & 0x1F, GetParam().access_low);
    EXPECT_EQ(test_memory_get16(&m.mem, sp) & 0xFFE0, GetParam().opcode & 0xFFE0u);
    EXPECT_EQ(test_memory_get32(&m.mem, sp + 2), 0x4001u);
    EXPECT_EQ(test_memory_get16(&m.mem, sp + 6), GetParam().opcode);
    EXPECT_EQ(test_memory_get16(&m.mem, sp + 8), 0x2700u);
    EXPECT_EQ(test_memory_get32(&m.mem, sp + 10), PROGRAM + 6);   // past the mask word
    EXPECT_EQ(m68k_cpu_pc(&m.cpu), HANDLER);
    EXPECT_EQ(test_memory_get32(&m.mem, 0x4000), 0u);   // nothing stored
    EXPECT_EQ(m.cpu.ctx.d[0], 0x11111111u);            // nothing loaded
    EXPECT_EQ(m.cpu.ctx.a[0], 0x4001u);
}

INSTANTIATE_TEST_SUITE_P(forms, m68k_movem_fault,
                         testing::Values(movem_fault_case_t{0x4890, 0x000F, 0x05},    // MOVEM.W D0-D3,(A0): write
                                         movem_fault_case_t{0x48D0, 0x00F0, 0x05},    // MOVEM.L D4-D7,(A0)
                                         movem_fault_case_t{0x4C90, 0x0003, 0x15},    // MOVEM.W (A0),D0-D1: read
                                         movem_fault_case_t{0x4CD8, 0x0003, 0x15}));  // MOVEM.L (A0)+,D0-D1

TEST(m68k_run, reset_instruction_pulses_the_external_line)
{
    machine_t m;
    start(&m, {0x4E70, 0x4E71});
    static int pulses;
    pulses = 0;
    m.cpu.reset_out = [](void *) { pulses++; };
    EXPECT_EQ(m68k_cpu_step(&m.cpu), 132);
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(m68k_cpu_pc(&m.cpu), PROGRAM + 2);
}

TEST(m68k_run, privileged_instructions_trap_in_user_mode_on_the_supervisor_stack)
{
    machine_t m;
    start(&m, {0x4E70}, 0x2700);
    m68k_cpu_set_sr(&m.cpu, 0x0000);   // user mode: A7 is now the user stack
    m.cpu.ctx.a[7] = 0x6000;
    m68k_cpu_step(&m.cpu);
    EXPECT_EQ(m.cpu.ctx.a[7], STACK - 6);
    EXPECT_EQ(m.cpu.usp, 0x6000u);
    EXPECT_EQ(stacked_pc(&m), PROGRAM);
    EXPECT_EQ(stacked_sr(&m), 0u);
}

}  // namespace

namespace {

m68k_cpu_t *faulting_cpu;
constexpr uint32_t NO_DEVICE = 0xA00000;

uint32_t read16_with_hole(void *user, uint32_t address)
{
    if (address == NO_DEVICE)
        m68k_cpu_bus_error(faulting_cpu, address, 1);
    return test_memory_get16(static_cast<m68k_test_memory_t *>(user), address);
}

TEST(m68k_run, a_bus_error_stacks_the_group_0_frame_and_takes_vector_2)
{
    machine_t m;
    start(&m, {0x3039, 0x00A0, 0x0000, 0x4E71});   // MOVE.W $A00000,D0
    test_memory_put32(&m.mem, 2 * 4, HANDLER + 0x40);
    put_words(&m, HANDLER + 0x40, {0x7C07, 0x60FE});   // MOVEQ #7,D6; BRA.S self
    m.cpu.bus.read16 = read16_with_hole;
    faulting_cpu = &m.cpu;
    m.cpu.ctx.d[0] = 0x55555555;
    m68k_cpu_run(&m.cpu, 300);
    uint32_t sp = STACK - 14;
    EXPECT_EQ(m.cpu.ctx.d[6], 7u);
    EXPECT_EQ(m.cpu.ctx.d[0], 0x55555555u);
    EXPECT_EQ(test_memory_get16(&m.mem, sp) & 0x1F, 0x15u);   // read, supervisor data
    EXPECT_EQ(test_memory_get32(&m.mem, sp + 2), NO_DEVICE);
    EXPECT_EQ(test_memory_get16(&m.mem, sp + 6), 0x3039u);
    EXPECT_EQ(test_memory_get16(&m.mem, sp + 8), 0x2700u);
    // Outside a run the call changes nothing.
    m68k_cpu_t idle_cpu{};
    m68k_cpu_bus_error(&idle_cpu, NO_DEVICE, 1);
    EXPECT_EQ(idle_cpu.ctx.a[7], 0u);
}

TEST(m68k_run, level_7_is_taken_through_mask_7_once_per_rise)
{
    machine_t m;
    start(&m, idle_loop, 0x2700);
    put_words(&m, HANDLER, {0x5286, 0x4E73});   // ADDQ.L #1,D6; RTE
    m68k_cpu_set_irq(&m.cpu, 7, M68K_AUTOVECTOR);
    m68k_cpu_run(&m.cpu, 2000);
    EXPECT_EQ(m.cpu.ctx.d[6], 1u);   // held high: taken once
    m68k_cpu_set_irq(&m.cpu, 0, M68K_AUTOVECTOR);
    m68k_cpu_set_irq(&m.cpu, 7, M68K_AUTOVECTOR);
    m68k_cpu_run(&m.cpu, 2000);
    EXPECT_EQ(m.cpu.ctx.d[6], 2u);
}

TEST(m68k_run, an_address_error_while_stacking_one_halts_the_processor)
{
    machine_t m;
    start(&m, {0x3010, 0x4E71});   // MOVE.W (A0),D0
    m.cpu.ctx.a[0] = 0x4001;
    m.cpu.ctx.a[7] = 0x7001;       // an odd supervisor stack
    m68k_cpu_run(&m.cpu, 500);
    EXPECT_TRUE(m.cpu.halted);
    EXPECT_EQ(m.cpu.ctx.cycles, 0);
    EXPECT_EQ(m68k_cpu_run(&m.cpu, 500), 500);   // the budget passes, nothing runs
    EXPECT_EQ(m.cpu.ctx.cycles, 0);
    EXPECT_NE(m.cpu.ctx.d[7], 42u);
}

}  // namespace
