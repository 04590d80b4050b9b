// 68000 code patches: the table and its window, and the dispatch in the
// stand-in 68000's run loop over native steps.
#include "support/machine_kit.h"
#include "console/stand_in/m68k.h"
#include "core/patches.h"

// A tiny 68000 program of native steps:
//   0x1000  move.w d0,(0xFF0000)   8 cycles
//   0x1004  addq.w #1,d0           4 cycles
//   0x1006  bra 0x1000            10 cycles
static int32_t step_store(m68k_context_t *c, uint32_t, uint32_t *next)
{
    c->write16(0xFF0000, c->d[0]);
    *next += 2;
    return 8;
}
static int32_t step_add(m68k_context_t *c, uint32_t, uint32_t *)
{
    c->d[0] += 1;
    return 4;
}
static int32_t step_branch(m68k_context_t *, uint32_t, uint32_t *next)
{
    *next = 0x1000;
    return 10;
}

static int handler_calls;
static uint32_t handler_last;
static uint32_t keep(m68k_context_t *, uint32_t address)
{
    handler_calls++;
    handler_last = address;
    return address;
}
static uint32_t keep_other(m68k_context_t *, uint32_t address)
{
    handler_calls += 100;
    return address;
}
// Replaces the addq at 0x1004: adds 5 instead, costs what the addq costs.
static uint32_t add_five(m68k_context_t *c, uint32_t)
{
    handler_calls++;
    c->d[0] += 5;
    c->cycles -= 4;
    return 0x1006;
}
// Replaces the store and leaves no cycles.
static uint32_t exhaust(m68k_context_t *c, uint32_t)
{
    handler_calls++;
    c->cycles = 0;
    return 0x1004;
}

class PatchTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        handler_calls = 0;
        handler_last = 0;
        m68k_step_add(0x1000, step_store);
        m68k_step_add(0x1004, step_add);
        m68k_step_add(0x1006, step_branch);
        machine.m68k.pc = 0x1000;
    }
};

TEST_F(PatchTest, WindowCoversLowestToHighestAddress)
{
    m68k_patch_add(0x1004, keep);
    EXPECT_EQ(zelk_m68k_patch_low, 0x1004u);
    EXPECT_EQ(zelk_m68k_patch_span, 1u);
    EXPECT_EQ(zelk_m68k_patch_hook, run_patch);
    m68k_patch_add(0x2000, keep);
    m68k_patch_add(0x0800, keep);
    EXPECT_EQ(zelk_m68k_patch_low, 0x0800u);
    EXPECT_EQ(zelk_m68k_patch_span, 0x2000u - 0x0800u + 1u);
    EXPECT_EQ(patch_count, 3);
    // Insertion order is kept.
    EXPECT_EQ(patches[0].address, 0x1004u);
    EXPECT_EQ(patches[2].address, 0x0800u);
}

TEST_F(PatchTest, SecondHandlerForAnAddressReplacesTheFirst)
{
    m68k_patch_add(0x1004, keep);
    m68k_patch_add(0x1004, keep_other);
    EXPECT_EQ(patch_count, 1);
    EXPECT_EQ(run_patch(&m68k_context, 0x1004), 0x1004u);
    EXPECT_EQ(handler_calls, 100);
    // No entry: the address comes back unchanged, no handler runs.
    EXPECT_EQ(run_patch(&m68k_context, 0x1006), 0x1006u);
    EXPECT_EQ(handler_calls, 100);
}

TEST_F(PatchTest, OnlyTheWindowReachesTheDispatcherAndKeepingRunsTheInstruction)
{
    m68k_patch_add(0x1004, keep);
    m68k_context.d[0] = 0;
    // 8 + 4 + 10 = 22 cycles a loop; two loops.
    int32_t left = m68k_run(44);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(handler_calls, 2);
    EXPECT_EQ(handler_last, 0x1004u);
    EXPECT_EQ(m68k_context.d[0], 2u);
    EXPECT_EQ(machine.m68k.pc, 0x1000u);
}

TEST_F(PatchTest, RedirectSkipsTheInstructionAtThePatchedAddress)
{
    m68k_patch_add(0x1004, add_five);
    m68k_context.d[0] = 0;
    int32_t left = m68k_run(22);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(m68k_context.d[0], 5u);    // the addq never ran
    EXPECT_EQ(machine.m68k.pc, 0x1000u);
    // The store at 0x1000 reached RAM through the bus.
    EXPECT_EQ(machine.m68k_ram[1], 0u);
    m68k_run(8);
    EXPECT_EQ(machine.m68k_ram[1], 5u);
}

TEST_F(PatchTest, HandlerLeavingNoCyclesEndsTheSliceAtTheNewAddress)
{
    m68k_patch_add(0x1000, exhaust);
    int32_t left = m68k_run(100);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(machine.m68k.pc, 0x1004u);
    EXPECT_EQ(machine.m68k_ram[1], 0u);
    // Next slice resumes at 0x1004 (addq, bra, then the patch again).
    m68k_context.d[0] = 0;
    m68k_run(14);
    EXPECT_EQ(m68k_context.d[0], 1u);
    EXPECT_EQ(machine.m68k.pc, 0x1000u);
    EXPECT_EQ(handler_calls, 1);
}

TEST_F(PatchTest, HandlerMemoryFunctionsGoThroughThe68000Bus)
{
    kit_record_hooks();
    kit_enable_adapter();
    m68k_patch_add(0x1000, [](m68k_context_t *c, uint32_t) -> uint32_t {
        c->write32(0xA15120, 0x00020003);
        c->write8(0xFF0010, 0x7F);
        c->d[1] = c->read16(0xFF0010) + c->read8(0xFF0010) + (c->read32(0xA15120) & 0xFF);
        c->cycles -= 30;
        return 0x1004;
    });
    m68k_run(1);
    ASSERT_EQ(kit_log.comm_count, 2);
    EXPECT_EQ(kit_log.comm[0].pc, 0x1000u);
    EXPECT_EQ(kit_log.comm[0].value, 0x0002u);
    EXPECT_EQ(kit_log.comm[1].value, 0x0003u);
    EXPECT_EQ(m68k_context.d[1], 0x7F00u + 0x7Fu + 0x03u);
}

TEST_F(PatchTest, SeventeenthAddressEndsTheProgram)
{
    EXPECT_EXIT(
        {
            for (uint32_t i = 0; i < 17; i++)
                m68k_patch_add(0x2000 + 2 * i, keep);
        },
        ::testing::ExitedWithCode(1), "^too many patches\n$");
}

TEST_F(PatchTest, SixteenAddressesFitAndReplacingOneStillWorksWhenFull)
{
    for (uint32_t i = 0; i < 16; i++)
        m68k_patch_add(0x2000 + 2 * i, keep);
    m68k_patch_add(0x2000, keep_other);
    EXPECT_EQ(patch_count, 16);
    EXPECT_EQ(zelk_m68k_patch_span, 31u);
}

// A program that runs the 68000 for every line of a frame: the patch
// dispatch works inside the frame as it does in a single slice.
TEST_F(PatchTest, PatchesRunInsideAFrameDrivenByTheProgram)
{
    m68k_patch_add(0x1004, keep);
    m68k_context.d[0] = 0;
    machine_program = [](int) { m68k_run(MACHINE_M68K_CYCLES_PER_LINE); };
    machine_run_frame(0);
    // 262 slices of 488 cycles = 127856 cycles, 22 a loop: 5811 loops and a
    // bit. A slice may overrun by at most one step (10 cycles), never short.
    EXPECT_GE(m68k_context.d[0], 127856u / 22u - 1u);
    EXPECT_LE(m68k_context.d[0], (127856u + 262u * 10u) / 22u + 1u);
    // Keeping the instruction: every pass through 0x1004 ran the addq too.
    EXPECT_EQ((uint32_t)handler_calls, m68k_context.d[0]);
}
