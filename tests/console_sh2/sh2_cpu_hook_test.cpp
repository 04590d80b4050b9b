// The access hook as the machine relies on it: processor number, the
// executing instruction's address, the address, the raw value, size and
// direction of every fetch and data access, in order; reads reported after the
// access, writes before it.
#include <gtest/gtest.h>

#include "console_sh2/sh2_cpu_kit.h"

namespace {

// The program is loaded at START with R15 at STACK, so exception frames land at STACK - 4 (SR) and
// STACK - 8 (return address).
constexpr uint32_t START = 0x1000;
constexpr uint32_t STACK = 0xF000;
constexpr uint32_t DATA = 0x8000;
constexpr uint32_t READ = 0, WRITE = 1;

struct want_event {
    uint32_t pc, address, value, size, dir;
};

// Compares the recorded events with the expected ones in order; a size mismatch returns from the
// helper before any indexing.
void expect_events(const std::vector<want_event> &want)
{
    const std::vector<kit_hook_event> &got = kit_hook_events();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(got[i].pc, want[i].pc) << "event " << i;
        EXPECT_EQ(got[i].address, want[i].address) << "event " << i;
        EXPECT_EQ(got[i].value, want[i].value) << "event " << i;
        EXPECT_EQ(got[i].size, want[i].size) << "event " << i;
        EXPECT_EQ(got[i].dir, want[i].dir) << "event " << i;
    }
}

// The hook goes in after the program is loaded, and every test's expected list begins with the
// fetch at START.
std::unique_ptr<cpu_kit> start_hooked(std::initializer_list<uint16_t> program)
{
    auto k = kit_new();
    kit_start(k.get(), START, STACK, program);
    kit_hook_install(k.get());
    return k;
}

// A load reports the value as read (a byte unextended), after the fetch.
TEST(Sh2Hook, LoadsReportTheRawValue)
{
    // reported is the value at its access size; loaded is R2 after sign extension. From the
    // big-endian longword 0x80ABCDEF, the byte 0x80 is reported as 0x80 and loads as 0xFFFFFF80.
    struct load_case {
        uint16_t op;
        uint32_t size, reported, loaded;
    } cases[] = {
        {0x6212, 4, 0x80ABCDEF, 0x80ABCDEF}, // MOV.L @R1,R2
        {0x6211, 2, 0x80AB, 0xFFFF80AB},     // MOV.W @R1,R2
        {0x6210, 1, 0x80, 0xFFFFFF80},       // MOV.B @R1,R2
    };
    for (const load_case &c : cases) {
        auto k = start_hooked({c.op});
        kit_write32(k.get(), DATA, 0x80ABCDEF);
        k->cpu.r[1] = DATA;
        kit_steps(k.get(), 1);
        // Each step first reports its fetch (pc equal to address, the opcode as value, size 2),
        // then the data read.
        expect_events({{START, START, c.op, 2, READ}, {START, DATA, c.reported, c.size, READ}});
        EXPECT_EQ(k->cpu.r[2], c.loaded);
        // A fresh kit reports processor 0; setting cpu.id to 1 makes it report 1.
        EXPECT_EQ(kit_hook_events()[0].sh2, 0u);
    }
}

TEST(Sh2Hook, StoreReportedBeforeTheWrite)
{
    auto k = start_hooked({0x0009, 0x2121}); // NOP; MOV.W R2,@R1
    kit_write32(k.get(), DATA, 0x11223344);
    k->cpu.r[1] = DATA;
    k->cpu.r[2] = 0xCAFEBEEF;
    kit_steps(k.get(), 2);
    expect_events({{START, START, 0x0009, 2, READ}, {START + 2, START + 2, 0x2121, 2, READ},
                   {START + 2, DATA, 0xBEEF, 2, WRITE}});
    // memory_then still holds the old longword, so the report came before the write. The word
    // write then replaces only the upper half: 0xBEEF3344.
    EXPECT_EQ(kit_hook_events()[2].memory_then, 0x11223344u) << "memory not yet written";
    EXPECT_EQ(kit_read32(k.get(), DATA), 0xBEEF3344u);
}

TEST(Sh2Hook, TasReadThenWrite)
{
    auto k = start_hooked({0x411B}); // TAS.B @R1
    kit_write32(k.get(), DATA, 0x05000000);
    k->cpu.r[1] = DATA;
    kit_steps(k.get(), 1);
    // The byte read is 0x05, which is nonzero, so T is cleared; the write-back is 0x05 | 0x80 =
    // 0x85.
    expect_events({{START, START, 0x411B, 2, READ}, {START, DATA, 0x05, 1, READ}, {START, DATA, 0x85, 1, WRITE}});
    EXPECT_EQ(k->cpu.sr & SH2_SR_T, 0u);
}

TEST(Sh2Hook, MacReadsBothOperands)
{
    auto k = start_hooked({0x445F}); // MAC.W @R5+,@R4+
    kit_write32(k.get(), DATA, 0x12340000);
    kit_write32(k.get(), DATA + 0x10, 0xFEDC0000);
    k->cpu.r[4] = DATA;
    k->cpu.r[5] = DATA + 0x10;
    kit_steps(k.get(), 1);
    // The operand at R4 (DATA) is read before the one at R5.
    expect_events({{START, START, 0x445F, 2, READ}, {START, DATA, 0x1234, 2, READ},
                   {START, DATA + 0x10, 0xFEDC, 2, READ}});
}

TEST(Sh2Hook, DelaySlotFetchAtItsOwnAddress)
{
    // BRA with displacement 2 targets START + 4 + 2 * 2 = 0x1008, so the third step fetches there
    // and the words in between are never fetched.
    auto k = start_hooked({0xA002, 0x7301, 0x0009, 0x0009, 0x0009}); // BRA 0x1008; ADD #1,R3
    kit_steps(k.get(), 3);
    expect_events({{START, START, 0xA002, 2, READ}, {START + 2, START + 2, 0x7301, 2, READ},
                   {START + 8, START + 8, 0x0009, 2, READ}});
}

TEST(Sh2Hook, IllegalInstructionReportsItsFrame)
{
    auto k = start_hooked({0xFFFF});
    kit_write32(k.get(), 4 * 4, 0x3000);
    kit_steps(k.get(), 1);
    // The frame writes and the vector read carry the faulting instruction's pc, and the pushed
    // return address is START itself.
    expect_events({{START, START, 0xFFFF, 2, READ}, {START, STACK - 4, 0x0F0, 4, WRITE},
                   {START, STACK - 8, START, 4, WRITE}, {START, 4 * 4, 0x3000, 4, READ}});
}

TEST(Sh2Hook, SlotIllegalReportsItsFrame)
{
    auto k = start_hooked({0xA002, 0xA000}); // BRA with a BRA in its slot
    kit_write32(k.get(), 6 * 4, 0x3000);
    kit_steps(k.get(), 2);
    // The frame's events carry the slot's pc, START + 2, but the pushed return address is the
    // branch at START.
    expect_events({{START, START, 0xA002, 2, READ}, {START + 2, START + 2, 0xA000, 2, READ},
                   {START + 2, STACK - 4, 0x0F0, 4, WRITE}, {START + 2, STACK - 8, START, 4, WRITE},
                   {START + 2, 6 * 4, 0x3000, 4, READ}});
}

TEST(Sh2Hook, AddressErrorEntryNotReported)
{
    auto k = start_hooked({0x6212}); // MOV.L @R1,R2 at an odd address
    kit_write32(k.get(), 9 * 4, 0x3000);
    k->cpu.r[1] = DATA + 1;
    kit_steps(k.get(), 1);
    // Only the fetch is reported, yet PC still reaches the handler at 0x3000.
    expect_events({{START, START, 0x6212, 2, READ}});
    EXPECT_EQ(k->cpu.pc, 0x3000u);
}

TEST(Sh2Hook, InterruptEntryNotReported)
{
    auto k = start_hooked({0x0009, 0x0009});
    // Level 8 uses vector 64 + 8 / 2 = 68, whose entry is at 64 * 4 + 4 * 4.
    kit_write32(k.get(), 64 * 4 + 4 * 4, 0x3000);
    kit_program(k.get(), 0x3000, {0x0009, 0x0009, 0x0009, 0x0009, 0x0009, 0x0009, 0x0009, 0x0009});
    k->cpu.sr = 0;
    sh2_onchip_irq(&k->cpu.onchip, 8, 0);
    sh2_run(&k->cpu, 1);
    for (const kit_hook_event &e : kit_hook_events())
        EXPECT_EQ(e.dir == READ && e.pc == e.address, true) << "only fetches, got " << std::hex << e.address;
}

TEST(Sh2Hook, SlaveAndEmptyVariable)
{
    auto k = start_hooked({0x0009, 0x0009});
    k->cpu.id = 1;
    kit_steps(k.get(), 1);
    ASSERT_EQ(kit_hook_events().size(), 1u);
    EXPECT_EQ(kit_hook_events()[0].sh2, 1u);
    // access_hook points at a function-pointer variable; pointing it at one holding null stops
    // reporting, so the count stays at 1.
    const sh2_access_fn none = nullptr;
    k->cpu.access_hook = &none;
    kit_steps(k.get(), 1);
    EXPECT_EQ(kit_hook_events().size(), 1u);
}

} // namespace
