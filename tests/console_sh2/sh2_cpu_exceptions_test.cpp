// Exception and interrupt entry by the SH7604 manual's rules: the stack frame
// (SR at R15 - 4, the return address at R15 - 8), the vector at VBR + 4n, the
// return address of each kind, RTE, interrupts against SR's mask, SLEEP, and
// the PC a PC-relative load sees in a delay slot.
#include <gtest/gtest.h>

#include "console/sh2/sh2_onchip.h"
#include "console_sh2/sh2_cpu_kit.h"

namespace {

constexpr uint32_t START = 0x1000;
constexpr uint32_t STACK = 0xF000;

struct frame_check {
    uint32_t sp, sr, return_pc, pc;
};

void expect_frame(const cpu_kit *k, const frame_check &f)
{
    EXPECT_EQ(k->cpu.r[15], f.sp - 8);
    EXPECT_EQ(kit_read32(k, f.sp - 4), f.sr) << "SR pushed first";
    EXPECT_EQ(kit_read32(k, f.sp - 8), f.return_pc) << "then the return address";
    EXPECT_EQ(k->cpu.pc, f.pc);
}

TEST(Sh2Exceptions, TrapaAndRteFrames)
{
    auto k = kit_new();
    // SETT; TRAPA #0x21; ADD #1,R3      handler: CLRT; RTE; ADD #2,R2 (slot)
    kit_start(k.get(), START, STACK, {0x0018, 0xC321, 0x7301});
    kit_write32(k.get(), 0x21 * 4, 0x2000);
    kit_program(k.get(), 0x2000, {0x0008, 0x002B, 0x7202});
    kit_steps(k.get(), 2);
    expect_frame(k.get(), {STACK, 0x0F1, START + 4, 0x2000});
    EXPECT_EQ(k->cpu.sr, 0x0F1u) << "TRAPA leaves SR";
    kit_steps(k.get(), 1);
    EXPECT_EQ(k->cpu.sr, 0x0F0u);
    kit_steps(k.get(), 2); // RTE and its slot
    EXPECT_EQ(k->cpu.pc, START + 4);
    EXPECT_EQ(k->cpu.sr, 0x0F1u) << "RTE pops SR";
    EXPECT_EQ(k->cpu.r[15], STACK);
    EXPECT_EQ(k->cpu.r[2], 2u) << "RTE's slot ran";
    kit_steps(k.get(), 1);
    EXPECT_EQ(k->cpu.r[3], 1u);
}

TEST(Sh2Exceptions, VbrRelocatesTheTable)
{
    auto k = kit_new();
    kit_start(k.get(), START, STACK, {0xC305});
    k->cpu.vbr = 0x6000;
    kit_write32(k.get(), 0x6000 + 5 * 4, 0x2468);
    kit_steps(k.get(), 1);
    EXPECT_EQ(k->cpu.pc, 0x2468u);
}

TEST(Sh2Exceptions, GeneralIllegalReturnsToItself)
{
    auto k = kit_new();
    kit_start(k.get(), START, STACK, {0x0009, 0xFFFF});
    kit_write32(k.get(), 4 * 4, 0x3000);
    kit_steps(k.get(), 2);
    expect_frame(k.get(), {STACK, 0x0F0, START + 2, 0x3000});
}

// A branch, or an undefined word, in a delay slot: vector 6, returning to the
// delayed branch.
TEST(Sh2Exceptions, SlotIllegal)
{
    const uint16_t slots[] = {0xA000 /* BRA */, 0x402B /* JMP @R0 */, 0xC301 /* TRAPA */, 0x8D00 /* BT/S */,
                              0x000B /* RTS */, 0xFFFF /* undefined */};
    for (uint16_t slot : slots) {
        auto k = kit_new();
        kit_start(k.get(), START, STACK, {0x0009, 0xA002, slot, 0x0009});
        kit_write32(k.get(), 6 * 4, 0x4000);
        kit_steps(k.get(), 3);
        expect_frame(k.get(), {STACK, 0x0F0, START + 2, 0x4000});
    }
}

TEST(Sh2Exceptions, MisalignedDataAccess)
{
    auto k = kit_new();
    kit_start(k.get(), START, STACK, {0x6012, 0x0009}); // MOV.L @R1,R0
    kit_write32(k.get(), 9 * 4, 0x5000);
    k->cpu.r[1] = 0x8002;
    kit_program(k.get(), 0x5000, {0x0009});
    kit_steps(k.get(), 1);
    expect_frame(k.get(), {STACK, 0x0F0, START + 2, 0x5000});
    for (const kit_access &a : k->bus_log)
        EXPECT_NE(a.address, 0x8002u) << "the misaligned read reaches no bus";
    kit_steps(k.get(), 1);
    EXPECT_EQ(k->cpu.r[15], STACK - 8) << "taken once";
    EXPECT_EQ(k->cpu.pc, 0x5002u);
}

// A DMA channel started on a source not aligned to its long unit: the DMAC
// stops with its address error, and the processor takes vector 10 whatever
// its mask.
TEST(Sh2Exceptions, DmaAddressError)
{
    auto k = kit_new();
    kit_start(k.get(), START, STACK, {});
    for (uint32_t i = 0; i < 64; i++)
        kit_write16(k.get(), START + 2 * i, 0x0009);
    kit_write32(k.get(), 10 * 4, 0x3300);
    kit_program(k.get(), 0x3300, {0xAFFE, 0x0009}); // BRA to itself
    sh2_onchip_t *o = &k->cpu.onchip;
    sh2_onchip_write(o, 0xFFFFFF80, 0x06005002, 4); // SAR0, misaligned
    sh2_onchip_write(o, 0xFFFFFF84, 0x06004000, 4); // DAR0
    sh2_onchip_write(o, 0xFFFFFF88, 4, 4);          // TCR0
    sh2_onchip_write(o, 0xFFFFFF8C, 0x5A01, 4);     // CHCR0: increment both, long, auto request, DE
    sh2_onchip_write(o, 0xFFFFFFB0, 1, 4);          // DMAOR: DME
    sh2_run(&k->cpu, 100);
    EXPECT_EQ(k->cpu.pc & ~0xFu, 0x3300u);
    EXPECT_EQ(k->cpu.r[15], STACK - 8) << "taken once";
    EXPECT_EQ(kit_read32(k.get(), STACK - 4), 0x0F0u);
}

TEST(Sh2Exceptions, OddJumpTarget)
{
    auto k = kit_new();
    kit_start(k.get(), START, STACK, {0x412B, 0x0009}); // JMP @R1
    kit_write32(k.get(), 9 * 4, 0x5000);
    k->cpu.r[1] = 0x2001;
    kit_steps(k.get(), 2);
    EXPECT_EQ(k->cpu.pc, 0x5000u);
}

// The interrupt is taken only above SR.I; entry sets SR.I to its level and
// uses the auto-vector 64 + level / 2 the 32X wires.
TEST(Sh2Exceptions, InterruptAboveMaskOnly)
{
    auto k = kit_new();
    kit_start(k.get(), START, STACK, {});
    for (uint32_t i = 0; i < 200; i++)
        kit_write16(k.get(), START + 2 * i, 0x7301); // ADD #1,R3
    const int level = 9;
    const uint32_t vector = 64 + level / 2;
    kit_write32(k.get(), vector * 4, 0x3000);
    kit_program(k.get(), 0x3000, {0x0009, 0x0009, 0x0009, 0x0009});
    sh2_onchip_irq(&k->cpu.onchip, level, 0);
    sh2_run(&k->cpu, 20);
    EXPECT_LT(k->cpu.pc, 0x3000u) << "masked at I = 15";
    k->cpu.sr = 0x090;
    sh2_run(&k->cpu, 20);
    EXPECT_LT(k->cpu.pc, 0x3000u) << "level 9 is not above I = 9";
    k->cpu.sr = 0x081;
    uint32_t sp = k->cpu.r[15];
    sh2_run(&k->cpu, 1);
    EXPECT_EQ(k->cpu.pc & ~0xFFu, 0x3000u);
    EXPECT_EQ(k->cpu.sr & SH2_SR_I, (uint32_t)level << SH2_SR_I_SHIFT);
    EXPECT_EQ(k->cpu.sr & SH2_SR_T, SH2_SR_T);
    EXPECT_EQ(kit_read32(k.get(), sp - 4), 0x081u);
    EXPECT_EQ(kit_read32(k.get(), sp - 8), START + 2 * k->cpu.r[3]) << "returns to the first ADD not run";
}

// LDC and the other control-register transfers hold interrupts off until the
// next instruction has run: the request unmasked by LDC R0,SR is taken after
// the ADD that follows it.
TEST(Sh2Exceptions, NoInterruptRightAfterLdc)
{
    auto k = kit_new();
    kit_start(k.get(), START, STACK, {0x400E, 0x7301, 0x7301, 0x7301}); // LDC R0,SR; ADD #1,R3
    kit_write32(k.get(), (64 + 2) * 4, 0x3000);
    kit_program(k.get(), 0x3000, {0x0009, 0x0009, 0x0009, 0x0009});
    k->cpu.r[0] = 0;
    sh2_onchip_irq(&k->cpu.onchip, 5, 0);
    sh2_run(&k->cpu, 1);
    sh2_run(&k->cpu, 1);
    EXPECT_EQ(k->cpu.r[3], 1u);
    EXPECT_EQ(kit_read32(k.get(), STACK - 8), START + 4);
}

// Level against mask at the edges: taken only when strictly above.
TEST(Sh2Exceptions, LevelAgainstMask)
{
    const struct { int level, mask, taken; } cases[] = {
        {1, 0, 1}, {1, 1, 0}, {2, 1, 1}, {15, 14, 1}, {15, 15, 0}, {6, 7, 0},
    };
    for (const auto &c : cases) {
        auto k = kit_new();
        kit_start(k.get(), START, STACK, {0x0009, 0x0009, 0x0009, 0x0009});
        kit_write32(k.get(), (64 + (uint32_t)c.level / 2) * 4, 0x3000);
        kit_program(k.get(), 0x3000, {0xAFFE, 0x0009});
        k->cpu.sr = (uint32_t)c.mask << SH2_SR_I_SHIFT;
        sh2_onchip_irq(&k->cpu.onchip, c.level, 0);
        sh2_run(&k->cpu, 1);
        EXPECT_EQ(k->cpu.pc >= 0x3000, c.taken == 1) << "level " << c.level << " mask " << c.mask;
    }
}

TEST(Sh2Exceptions, NmiIgnoresTheMask)
{
    auto k = kit_new();
    kit_start(k.get(), START, STACK, {0x0009, 0x0009, 0x0009, 0x0009});
    kit_write32(k.get(), 11 * 4, 0x3100);
    kit_program(k.get(), 0x3100, {0x0009, 0x0009, 0x0009, 0x0009});
    sh2_onchip_nmi(&k->cpu.onchip);
    sh2_run(&k->cpu, 1);
    EXPECT_EQ(k->cpu.pc & ~0xFu, 0x3100u);
    EXPECT_EQ(k->cpu.sr & SH2_SR_I, 0x0F0u);
}

TEST(Sh2Exceptions, SleepWaitsForAnInterrupt)
{
    auto k = kit_new();
    kit_start(k.get(), START, STACK, {0x001B, 0x7301, 0x7301}); // SLEEP; ADD #1,R3
    k->cpu.sr = 0;
    kit_write32(k.get(), (64 + 2) * 4, 0x3200);
    kit_program(k.get(), 0x3200, {0x0009, 0x0009, 0x0009, 0x0009});
    sh2_run(&k->cpu, 100);
    EXPECT_EQ(k->cpu.pc, START + 2);
    EXPECT_EQ(k->cpu.r[3], 0u);
    sh2_onchip_irq(&k->cpu.onchip, 5, 0);
    sh2_run(&k->cpu, 1);
    EXPECT_EQ(k->cpu.pc & ~0xFu, 0x3200u);
    EXPECT_EQ(kit_read32(k.get(), STACK - 8), START + 2) << "returns after SLEEP";
}

// In a delay slot, MOV.L @(disp,PC) and MOVA count from the branch
// destination + 2 (SH-1/SH-2 programming manual), not from the slot.
TEST(Sh2Exceptions, PcRelativeInDelaySlot)
{
    auto k = kit_new();
    // BRA 0x1010; slot MOV.L @(1,PC),R0; ...; at 0x1010: MOVA-free NOPs
    kit_start(k.get(), START, STACK, {0xA006, 0xD001});
    kit_write32(k.get(), 0x1008, 0x22222222); // what the slot's own address would give
    kit_write32(k.get(), 0x1014, 0x11111111); // destination 0x1010 + 2, aligned, + 4
    kit_steps(k.get(), 2);
    EXPECT_EQ(k->cpu.r[0], 0x11111111u);
    EXPECT_EQ(k->cpu.pc, 0x1010u);

    kit_start(k.get(), START, STACK, {0xA006, 0xC702}); // slot MOVA @(2,PC),R0
    kit_steps(k.get(), 2);
    EXPECT_EQ(k->cpu.r[0], 0x1018u);
}

TEST(Sh2Exceptions, PowerOnAndManualReset)
{
    auto k = kit_new();
    kit_write32(k.get(), 8, 0x1800);
    kit_write32(k.get(), 12, 0xE000);
    kit_start(k.get(), START, STACK, {0x0009});
    EXPECT_EQ(k->cpu.pc, START);
    EXPECT_EQ(k->cpu.r[15], STACK);
    EXPECT_EQ(k->cpu.sr, 0x0F0u);
    EXPECT_EQ(k->cpu.vbr, 0u);
    k->cpu.vbr = 0x4000;
    sh2_manual_reset(&k->cpu);
    EXPECT_EQ(k->cpu.pc, 0x1800u);
    EXPECT_EQ(k->cpu.r[15], 0xE000u);
    EXPECT_EQ(k->cpu.vbr, 0u);
}

} // namespace
