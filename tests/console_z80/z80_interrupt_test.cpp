// What the single-instruction vectors do not reach: interrupt entry in each
// mode with its T-states, EI's one-instruction delay, HALT waiting for an
// interrupt (and the run loop's shortcut over the waiting NOPs), NMI, the
// LD A,I flaw, and the run loop's budget. Expected values follow the Z80's
// documented rules, worked out here by hand.
#include "console_z80/z80_test_bus.h"

#include <gtest/gtest.h>

namespace {

struct Z80Interrupts : testing::Test {
    z80_test_machine m;
    z80 cpu{};

    void SetUp() override
    {
        z80_test_attach(&cpu, &m);
        z80_reset(&cpu);
        cpu.sp = 0xF000;
    }
    uint16_t stacked() const { return (uint16_t)(m.memory[cpu.sp] | (m.memory[(uint16_t)(cpu.sp + 1)] << 8)); }
};

constexpr uint8_t op_nop = 0x00, op_ei = 0xFB, op_halt = 0x76, op_ed = 0xED;

struct entry_case {
    uint8_t mode;
    uint8_t data;          // on the data bus in the acknowledge
    uint16_t target;
    int cycles;
};

TEST_F(Z80Interrupts, EntryInEachModeTakesItsTargetAndTStates)
{
    // IM 2 reads its target from I * 256 + data: 0x3C * 256 + 0x52 = 0x3C52.
    const entry_case cases[] = {
        {1, 0xFF, 0x0038, 13},
        {2, 0x52, 0x9ABC, 19},
        {0, 0xFF, 0x0038, 13},   // RST 38h
        {0, 0xD7, 0x0010, 13},   // RST 10h
    };
    for (const entry_case &e : cases) {
        SetUp();
        m.memory[0x3C52] = 0xBC;
        m.memory[0x3C53] = 0x9A;
        cpu.i = 0x3C;
        cpu.im = e.mode;
        cpu.pc = 0x1234;
        cpu.iff1 = cpu.iff2 = 1;
        cpu.r = 0x85;
        z80_set_int(&cpu, 1, e.data);
        EXPECT_EQ(z80_step(&cpu), e.cycles) << "IM " << (int)e.mode;
        EXPECT_EQ(cpu.pc, e.target) << "IM " << (int)e.mode;
        EXPECT_EQ(cpu.wz, e.target) << "IM " << (int)e.mode;
        EXPECT_EQ(cpu.sp, 0xEFFE);
        EXPECT_EQ(stacked(), 0x1234);
        EXPECT_EQ(cpu.iff1, 0);
        EXPECT_EQ(cpu.iff2, 0);
        EXPECT_EQ(cpu.r, 0x86) << "the acknowledge counts R, bit 7 kept";
    }
}

TEST_F(Z80Interrupts, ResetClearsWhatTheChipClears)
{
    cpu.pc = 0x4321; cpu.i = 0x12; cpu.r = 0xB4; cpu.im = 2;
    cpu.iff1 = cpu.iff2 = 1; cpu.halted = 1; cpu.a = 0x01; cpu.f = 0x02; cpu.sp = 0x1234;
    cpu.bc = 0x5678;
    z80_reset(&cpu);
    EXPECT_EQ(cpu.pc, 0);
    EXPECT_EQ(cpu.i, 0);
    EXPECT_EQ(cpu.r, 0);
    EXPECT_EQ(cpu.im, 0);
    EXPECT_EQ(cpu.iff1 | cpu.iff2 | cpu.halted, 0);
    EXPECT_EQ(cpu.a, 0xFF);
    EXPECT_EQ(cpu.f, 0xFF);
    EXPECT_EQ(cpu.sp, 0xFFFF);
    EXPECT_EQ(cpu.bc, 0x5678) << "untouched";
}

TEST_F(Z80Interrupts, IntIsIgnoredWhileDisabledOrDropped)
{
    cpu.pc = 0x0100;
    cpu.im = 1;
    z80_set_int(&cpu, 1, 0xFF);
    EXPECT_EQ(z80_step(&cpu), 4);
    EXPECT_EQ(cpu.pc, 0x0101);
    cpu.iff1 = cpu.iff2 = 1;
    z80_set_int(&cpu, 0, 0xFF);
    EXPECT_EQ(z80_step(&cpu), 4);
    EXPECT_EQ(cpu.pc, 0x0102);
}

TEST_F(Z80Interrupts, EiWaitsOneInstruction)
{
    // EI ; NOP ; NOP with INT held: the NOP after EI runs, then the entry.
    z80_test_load(&m, 0x0200, {op_ei, op_nop, op_nop});
    cpu.pc = 0x0200;
    cpu.im = 1;
    z80_set_int(&cpu, 1, 0xFF);
    EXPECT_EQ(z80_step(&cpu), 4);
    EXPECT_EQ(cpu.iff1, 1);
    EXPECT_EQ(z80_step(&cpu), 4);
    EXPECT_EQ(cpu.pc, 0x0202) << "the instruction after EI is not interrupted";
    EXPECT_EQ(z80_step(&cpu), 13);
    EXPECT_EQ(cpu.pc, 0x0038);
    EXPECT_EQ(stacked(), 0x0202);
}

TEST_F(Z80Interrupts, HaltWaitsForTheInterruptAndReturnsPastItself)
{
    z80_test_load(&m, 0x0300, {op_halt, op_nop});
    cpu.pc = 0x0300;
    cpu.im = 1;
    cpu.iff1 = cpu.iff2 = 1;
    cpu.r = 0x7E;
    EXPECT_EQ(z80_step(&cpu), 4);
    EXPECT_EQ(cpu.halted, 1);
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(z80_step(&cpu), 4);
    EXPECT_EQ(cpu.pc, 0x0301) << "halted, PC stays after HALT";
    EXPECT_EQ(cpu.r, 0x04) << "six M1 cycles from 0x7E wrap in 7 bits";
    z80_set_int(&cpu, 1, 0xFF);
    EXPECT_EQ(z80_step(&cpu), 13);
    EXPECT_EQ(cpu.halted, 0);
    EXPECT_EQ(stacked(), 0x0301);
}

TEST_F(Z80Interrupts, RunOverHaltCountsLikeSteps)
{
    for (int32_t budget : {1000, 1001, 1003, 1004}) {
        SetUp();
        z80_test_load(&m, 0x0000, {op_halt});
        cpu.r = 0x90;
        z80 stepped = cpu;
        int32_t spent = z80_run(&cpu, budget);
        int32_t stepped_spent = 0;
        while (stepped_spent < budget)
            stepped_spent += z80_step(&stepped);
        EXPECT_EQ(spent, stepped_spent) << budget;
        EXPECT_EQ(cpu.r, stepped.r) << budget;
        EXPECT_EQ(cpu.cycles, stepped.cycles) << budget;
    }
    EXPECT_EQ(cpu.r, 0x80 | ((0x10 + 1 + 250) & 0x7F)) << "HALT and 250 NOPs for 1004 T-states";
}

TEST_F(Z80Interrupts, NmiEntersAt66AndRetnRestoresIff1)
{
    // RETN at 0x66; NMI is taken with IFF1 clear and right after EI.
    z80_test_load(&m, 0x0066, {op_ed, 0x45});
    z80_test_load(&m, 0x0400, {op_ei, op_nop});
    cpu.pc = 0x0400;
    EXPECT_EQ(z80_step(&cpu), 4);
    z80_nmi(&cpu);
    EXPECT_EQ(z80_step(&cpu), 11);
    EXPECT_EQ(cpu.pc, 0x0066);
    EXPECT_EQ(cpu.iff1, 0);
    EXPECT_EQ(cpu.iff2, 1) << "IFF2 keeps the state IFF1 had";
    EXPECT_EQ(stacked(), 0x0401);
    EXPECT_EQ(z80_step(&cpu), 14);
    EXPECT_EQ(cpu.pc, 0x0401);
    EXPECT_EQ(cpu.iff1, 1);
    EXPECT_EQ(cpu.nmi_pending, 0);
}

TEST_F(Z80Interrupts, NmiWakesHaltEvenWithInterruptsOff)
{
    z80_test_load(&m, 0x0500, {op_halt});
    cpu.pc = 0x0500;
    z80_step(&cpu);
    z80_nmi(&cpu);
    EXPECT_EQ(z80_step(&cpu), 11);
    EXPECT_EQ(stacked(), 0x0501);
    EXPECT_EQ(cpu.halted, 0);
}

TEST_F(Z80Interrupts, IntRightAfterLdAIClearsParity)
{
    // LD A,I copies IFF2 (set) into P/V; the interrupt taken at once clears it.
    z80_test_load(&m, 0x0600, {op_ed, 0x57, op_nop});
    cpu.pc = 0x0600;
    cpu.iff1 = cpu.iff2 = 1;
    cpu.im = 1;
    cpu.i = 0x42;
    z80_step(&cpu);
    EXPECT_TRUE(cpu.f & Z80_FLAG_PV);
    z80_set_int(&cpu, 1, 0xFF);
    z80_step(&cpu);
    EXPECT_EQ(cpu.pc, 0x0038);
    EXPECT_FALSE(cpu.f & Z80_FLAG_PV);
}

TEST_F(Z80Interrupts, RunStopsWithinOneInstructionOfTheBudget)
{
    // LD (IX+1),n (19) ; JR back (12): 31 T-states a round.
    z80_test_load(&m, 0x0000, {0xDD, 0x36, 0x01, 0x55, 0x18, 0xFA});
    cpu.ix = 0x2000;
    for (int32_t budget : {1, 19, 20, 31, 100, 1000}) {
        int32_t spent = z80_run(&cpu, budget);
        EXPECT_GE(spent, budget);
        EXPECT_LT(spent, budget + 19);
    }
    EXPECT_EQ(m.memory[0x2001], 0x55);
}

}  // namespace
