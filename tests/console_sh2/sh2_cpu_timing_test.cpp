// Cycles and routing: one cycle per instruction, the manual's extra cycles,
// the bus's wait states on every fetch and data access, nothing extra for
// cache hits; the run loop's budget; the areas of the address map (cached,
// cache-through, purge, data array) as the processor routes them.
#include <gtest/gtest.h>

#include "console_sh2/sh2_cpu_kit.h"

namespace {

constexpr uint32_t START = 0x1000;
constexpr uint32_t STACK = 0xF000;
constexpr uint32_t CCR = 0xFFFFFE92;
constexpr uint32_t CCR_CE = 1;

// ADD #1,R3; DT R4; BF/S back to ADD; NOP in the slot: 5 cycles a turn.
const std::initializer_list<uint16_t> LOOP = {0x7301, 0x4410, 0x8FFC, 0x0009};

// Ten turns of the loop in the budget: 5 cycles a turn, plus the wait of each
// of its four fetches.
TEST(Sh2Timing, LoopTurnsInABudget)
{
    const struct { int32_t read_wait, budget; } cases[] = {{0, 50}, {2, 130}, {5, 250}};
    for (const auto &c : cases) {
        auto k = kit_new();
        kit_start(k.get(), START, STACK, LOOP);
        k->cpu.r[4] = 1000;
        k->read_wait = c.read_wait;
        EXPECT_EQ(sh2_run(&k->cpu, c.budget), 0) << c.read_wait;
        EXPECT_EQ(k->cpu.r[3], 10u) << c.read_wait;
    }
}

TEST(Sh2Timing, CacheHitsCostNothing)
{
    auto k = kit_new();
    kit_start(k.get(), START, STACK, LOOP);
    k->cpu.r[4] = 1000;
    k->read_wait = 7;
    sh2_onchip_write(&k->cpu.onchip, CCR, CCR_CE, 1);
    sh2_run(&k->cpu, 100); // fills the loop's line
    uint32_t turns = k->cpu.r[3];
    k->bus_log.clear();
    int32_t left = sh2_run(&k->cpu, 500);
    EXPECT_TRUE(k->bus_log.empty());
    EXPECT_LE(left, 0);
    EXPECT_EQ(k->cpu.r[3] - turns, 100u + (left < 0 ? 1u : 0u));
}

struct cost_case {
    const char *name;
    std::initializer_list<uint16_t> program;
    int32_t read_wait, write_wait;
    int32_t cycles; // of the first instruction
};

TEST(Sh2Timing, InstructionCosts)
{
    const cost_case cases[] = {
        {"NOP", {0x0009}, 0, 0, 1},
        {"MOV.L @R1,R2 with waits", {0x6212}, 3, 0, 1 + 3 + 3},
        {"MOV.L R2,@R1 with waits", {0x2122}, 3, 5, 1 + 3 + 5},
        {"MUL.L", {0x0127}, 0, 0, 2},
        {"DMULS.L", {0x312D}, 0, 0, 2},
        {"MAC.W", {0x445F}, 1, 0, 2 + 1 + 2},
        {"BRA + slot NOP", {0xA002, 0x0009}, 0, 0, 2 + 1},
        {"BT taken", {0x8901}, 0, 0, 3},
        {"BF not taken", {0x8B01}, 0, 0, 1},
        {"TAS.B", {0x411B}, 0, 0, 4},
        {"TRAPA", {0xC310}, 0, 0, 8},
        {"illegal", {0xFFFF}, 0, 0, 8},
        {"BRA with a slot illegal", {0xA002, 0xA000}, 0, 0, 2 + 8},
    };
    for (const cost_case &c : cases) {
        auto k = kit_new();
        kit_start(k.get(), START, STACK, c.program);
        kit_write32(k.get(), 0x10 * 4, 0x2000);
        k->cpu.r[1] = 0x8000;
        k->cpu.r[4] = 0x8010;
        k->cpu.r[5] = 0x8020;
        k->cpu.sr |= SH2_SR_T;
        k->read_wait = c.read_wait;
        k->write_wait = c.write_wait;
        k->cpu.clock = 0;
        sh2_step(&k->cpu);
        EXPECT_EQ(k->cpu.clock, c.cycles) << c.name;
    }
}

// The cached area goes through the cache; 0x2xxxxxxx reaches the bus with its
// address as given; a write to 0x4xxxxxxx purges the line.
TEST(Sh2Routing, CachedThroughAndPurge)
{
    auto k = kit_new();
    // MOV.L @R1,R0; MOV.L @R2,R3; MOV.L @R1,R5; MOV.L R0,@R6; MOV.L @R1,R7
    kit_start(k.get(), START, STACK, {0x6012, 0x6322, 0x6512, 0x2602, 0x6712});
    sh2_onchip_write(&k->cpu.onchip, CCR, CCR_CE, 1);
    kit_write32(k.get(), 0x8000, 0xAAAAAAAA);
    k->cpu.r[1] = 0x00008000;
    k->cpu.r[2] = 0x20008000;
    k->cpu.r[6] = 0x40008000;
    kit_steps(k.get(), 1);
    EXPECT_EQ(k->cpu.r[0], 0xAAAAAAAAu);
    kit_write32(k.get(), 0x8000, 0xBBBBBBBB); // behind the cache's back (another processor)
    k->bus_log.clear();
    kit_steps(k.get(), 2);
    EXPECT_EQ(k->cpu.r[3], 0xBBBBBBBBu) << "cache-through sees memory";
    EXPECT_EQ(k->cpu.r[5], 0xAAAAAAAAu) << "cached read hits the old line";
    bool through_seen = false;
    for (const kit_access &a : k->bus_log)
        through_seen |= a.address == 0x20008000 && !a.write && a.size == 4;
    EXPECT_TRUE(through_seen);
    kit_steps(k.get(), 2);
    EXPECT_EQ(k->cpu.r[7], 0xBBBBBBBBu) << "after the purge the line is read again";
    EXPECT_EQ(kit_read32(k.get(), 0x8000), 0xBBBBBBBBu) << "a purge write writes no memory";
}

// Four lines A-D of one set fill its four ways. A is read, then B, C and D
// written (write hits make them more recent), then A read again: that read
// must make A the most recent even though A was the line the set last read,
// so the fifth line E replaces B. Hits read from the set's remembered line
// must keep the order exactly as the cache does.
TEST(Sh2Routing, ReplacementOrderSurvivesRepeatedHits)
{
    const uint32_t line[5] = {0x8080, 0x8480, 0x8880, 0x8C80, 0x9080}; // all in set 8
    auto k = kit_new();
    // MOV.L @R1..@R4,R0; MOV.L @R1,R0; MOV.L R0,@R2..@R4; MOV.L @R1,R0; MOV.L @R5,R0
    kit_start(k.get(), START, STACK,
              {0x6042, 0x6032, 0x6022, 0x6012, 0x6012, 0x2202, 0x2302, 0x2402, 0x6012, 0x6052});
    sh2_onchip_write(&k->cpu.onchip, CCR, CCR_CE, 1);
    for (int i = 0; i < 5; i++) {
        k->cpu.r[1 + i] = line[i];
        kit_write32(k.get(), line[i], 0xA0 + (uint32_t)i);
    }
    kit_steps(k.get(), 10);
    for (int i = 0; i < 4; i++)
        kit_write32(k.get(), line[i], 0xB0 + (uint32_t)i); // behind the cache's back
    const uint32_t want[4] = {0xA0, 0xB1, 0xA0, 0xA0}; // only B was replaced
    for (int i : {0, 2, 3, 1}) { // B last: its own miss replaces another line
        kit_program(k.get(), 0x1100, {0x6012});
        k->cpu.pc = 0x1100;
        k->cpu.r[1] = line[i];
        kit_steps(k.get(), 1);
        EXPECT_EQ(k->cpu.r[0], want[i]) << "line " << i;
    }
}

TEST(Sh2Routing, DataArrayAsRam)
{
    auto k = kit_new();
    // MOV.L R2,@R1; MOV.L @R1,R3
    kit_start(k.get(), START, STACK, {0x2122, 0x6312});
    sh2_onchip_write(&k->cpu.onchip, CCR, 0x08, 1); // two-way mode, cache off
    k->cpu.r[1] = 0xC0000010;
    k->cpu.r[2] = 0x13579BDF;
    k->bus_log.clear();
    kit_steps(k.get(), 2);
    EXPECT_EQ(k->cpu.r[3], 0x13579BDFu);
    for (const kit_access &a : k->bus_log)
        EXPECT_NE(a.address & 0xE0000000, 0xC0000000) << "the data array is on the chip";
}

TEST(Sh2Routing, OnChipRegistersFromInstructions)
{
    auto k = kit_new();
    // MOV.B R2,@R1; MOV.B @R1,R3
    kit_start(k.get(), START, STACK, {0x2120, 0x6310});
    k->cpu.r[1] = CCR;
    k->cpu.r[2] = CCR_CE;
    kit_steps(k.get(), 2);
    EXPECT_EQ(k->cpu.r[3] & 0xFF, CCR_CE);
    EXPECT_EQ(sh2_onchip_read(&k->cpu.onchip, CCR, 1) & CCR_CE, CCR_CE);
}

} // namespace
