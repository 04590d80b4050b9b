// The observation hooks as the machine fires them when a program drives it
// through the buses: communication writes by all three processors, the DREQ
// transfer, the SH2 access reports and the 32X layer hand-over.
#include "support/machine_kit.h"
#include "core/core.h"
#include "console/stand_in/dreq.h"

// Every test here starts with the recording hooks on, so whatever the bus calls fire lands in
// kit_log and the expectations can read it by index.
class HookTest : public MachineTest {
protected:
    void SetUp() override
    {
        // Runs first so the machine kit prepares the machine before the recording hooks go on top
        // of it.
        MachineTest::SetUp();
        kit_record_hooks();
    }
};

TEST_F(HookTest, LongWriteByThe68000ArrivesAsTwoWordWritesHighFirst)
{
    // The 68000's communication writes fire only while the adapter is enabled (see the adapter-off
    // test below), so this comes before the write.
    kit_enable_adapter();
    // A 32-bit write is split into two 16-bit writes, high half first: 0xAABB goes to offset 0x20,
    // then 0xCCDD to 0x22, and both land in the system registers.
    bus68k_write32(0x1234, M68K_COMM_BASE, 0xAABBCCDD);
    ASSERT_EQ(kit_log.comm_count, 2);
    EXPECT_EQ(kit_log.comm[0].cpu, 0u);
    EXPECT_EQ(kit_log.comm[0].pc, 0x1234u);
    EXPECT_EQ(kit_log.comm[0].offset, 0x20u);
    EXPECT_EQ(kit_log.comm[0].value, 0xAABBu);
    EXPECT_EQ(kit_log.comm[0].size, 2u);
    EXPECT_EQ(kit_log.comm[1].offset, 0x22u);
    EXPECT_EQ(kit_log.comm[1].value, 0xCCDDu);
    EXPECT_EQ(kit_log.comm[1].size, 2u);
    EXPECT_EQ(core_32x_sys_regs()[0x20 / 2], 0xAABB);
    EXPECT_EQ(core_32x_sys_regs()[0x22 / 2], 0xCCDD);
}

TEST_F(HookTest, HookRunsBeforeThePortTakesTheValueEvenWhenUnchanged)
{
    kit_enable_adapter();
    // The same byte goes to the low byte of the first port twice; the second write still fires
    // although it changes nothing.
    bus68k_write8(0x300, M68K_COMM_BASE + 1, 0x05);
    bus68k_write8(0x302, M68K_COMM_BASE + 1, 0x05);
    ASSERT_EQ(kit_log.comm_count, 2);
    // Byte writes report the byte offset and the byte.
    EXPECT_EQ(kit_log.comm[0].offset, 0x21u);
    EXPECT_EQ(kit_log.comm[0].size, 1u);
    // port_before is the port as the hook saw it. It is 0 for the first write and 5 for the
    // second, so the hook ran before the port stored the new byte.
    EXPECT_EQ(kit_log.comm[0].port_before, 0x0000u);
    EXPECT_EQ(kit_log.comm[1].value, 0x05u);
    EXPECT_EQ(kit_log.comm[1].pc, 0x302u);
    EXPECT_EQ(kit_log.comm[1].port_before, 0x0005u);
}

TEST_F(HookTest, The68000WritesWithoutFiringWhileTheAdapterIsOff)
{
    // The port at offset 0x24 takes the value although no hook fires.
    bus68k_write16(0x300, M68K_COMM_BASE + 4, 0x1234);
    EXPECT_EQ(kit_log.comm_count, 0);
    EXPECT_EQ(core_32x_sys_regs()[0x24 / 2], 0x1234);
    // The SH2s are not gated by the 68000's enable bit.
    sh2_write16(0, 0x06000010, 0x4026, 0x0001);
    ASSERT_EQ(kit_log.comm_count, 1);
    EXPECT_EQ(kit_log.comm[0].cpu, 1u);
}

TEST_F(HookTest, Sh2WritesNameTheirProcessorAndFoldTheCacheThroughMirror)
{
    // An SH2 index n is logged as cpu n + 1. The 0x20000000 mirror and the plain address both give
    // the same port offset, e.g. 0x20004022 and 0x00004022 both give 0x22.
    struct { int sh2; uint32_t address; uint32_t cpu; uint32_t offset; } cases[] = {
        { 0, 0x00004022, 1, 0x22 },
        { 1, 0x20004022, 2, 0x22 },
        { 1, 0x2000402E, 2, 0x2E },
    };
    for (const auto &c : cases) {
        kit_log.comm_count = 0;
        sh2_write16(c.sh2, 0x06000200, c.address, 0x0001);
        ASSERT_EQ(kit_log.comm_count, 1) << std::hex << c.address;
        EXPECT_EQ(kit_log.comm[0].cpu, c.cpu);
        EXPECT_EQ(kit_log.comm[0].pc, 0x06000200u);
        EXPECT_EQ(kit_log.comm[0].offset, c.offset);
        EXPECT_EQ(kit_log.comm[0].value, 1u);
    }
}

TEST_F(HookTest, Sh2LongWriteIsOneAccessReportAndTwoCommunicationWrites)
{
    // One 32-bit write makes one access report carrying the whole value 0x00050001, but two port
    // writes: 0x0005 to offset 0x20, then 0x0001 to 0x22.
    sh2_write32(0, 0x06000300, 0x4020, 0x00050001);
    ASSERT_EQ(kit_log.access_count, 1);
    EXPECT_EQ(kit_log.access[0].size, 4u);
    EXPECT_EQ(kit_log.access[0].direction, (uint32_t)HOOK_WRITE);
    EXPECT_EQ(kit_log.access[0].value, 0x00050001u);
    ASSERT_EQ(kit_log.comm_count, 2);
    EXPECT_EQ(kit_log.comm[0].offset, 0x20u);
    EXPECT_EQ(kit_log.comm[0].value, 0x0005u);
    EXPECT_EQ(kit_log.comm[1].offset, 0x22u);
    EXPECT_EQ(kit_log.comm[1].value, 0x0001u);
}

TEST_F(HookTest, Sh2ByteLoadReportsTheRawByteAfterTheAccess)
{
    machine.sdram[0x100] = 0x80;
    // 0x26000100 reaches SDRAM byte 0x100. The byte 0x80 comes back as 0x80, with no sign
    // extension, in both the result and the report.
    uint32_t v = sh2_read8(0, 0x06000400, 0x26000100);
    EXPECT_EQ(v, 0x80u);
    ASSERT_EQ(kit_log.access_count, 1);
    EXPECT_EQ(kit_log.access[0].sh2, 0u);
    EXPECT_EQ(kit_log.access[0].pc, 0x06000400u);
    EXPECT_EQ(kit_log.access[0].address, 0x26000100u);
    EXPECT_EQ(kit_log.access[0].value, 0x80u);
    EXPECT_EQ(kit_log.access[0].size, 1u);
    EXPECT_EQ(kit_log.access[0].direction, (uint32_t)HOOK_READ);
}

// A read of the DREQ FIFO register takes the word out; the report that
// follows carries that word, so it was made after the access.
TEST_F(HookTest, ReadsAreReportedAfterTheAccessWithTheValueObtained)
{
    // The transfer count at system register 0x10 and then bit 0x0004 at 0x06 start the transfer
    // before any word is queued.
    bus68k_write16(0, M68K_SYS_BASE + 0x10, 2);
    bus68k_write16(0, M68K_SYS_BASE + 0x06, 0x0004);
    bus68k_write16(0, M68K_DREQ_FIFO, 0xBEEF);
    bus68k_write16(0, M68K_DREQ_FIFO, 0xCAFE);
    // Each read of the FIFO at 0x20004012 by the second SH2 takes the next word in order.
    EXPECT_EQ(sh2_read16(1, 0x06000500, 0x20004012), 0xBEEFu);
    EXPECT_EQ(sh2_read16(1, 0x06000502, 0x20004012), 0xCAFEu);
    ASSERT_EQ(kit_log.access_count, 2);
    EXPECT_EQ(kit_log.access[0].value, 0xBEEFu);
    EXPECT_EQ(kit_log.access[1].value, 0xCAFEu);
    EXPECT_EQ(kit_log.access[1].sh2, 1u);
}

TEST_F(HookTest, WritesAreReportedBeforeTheAccessNarrowValuesAlone)
{
    static uint32_t seen_in_memory;
    // This hook replaces the recorder and reads SDRAM while the write is being reported, showing
    // what memory held at that moment.
    zelk_sh2_access_hook = [](uint32_t, uint32_t, uint32_t address, uint32_t, uint32_t, uint32_t) {
        seen_in_memory = core_sdram()[(address & 0xFFFFF) & (CORE_SDRAM_SIZE - 1)];
    };
    machine.sdram[0x20] = 0x11;
    // The value 0x1FF is wider than a byte. Memory still holds 0x11 when the hook runs, and takes
    // 0xFF after it.
    sh2_write8(0, 0x06000600, 0x06000020, 0x1FF);
    EXPECT_EQ(seen_in_memory, 0x11u);
    EXPECT_EQ(machine.sdram[0x20], 0xFF);

    // Puts the recorder back after the test's own hook, for the narrowing checks below.
    kit_record_hooks();
    sh2_write8(0, 0x06000600, 0x06000021, 0x1FF);
    // A 16-bit write of 0x12345 is reported as 0x2345, just as the byte write of 0x1FF is reported
    // as 0xFF.
    sh2_write16(0, 0x06000602, 0x06000022, 0x12345);
    ASSERT_EQ(kit_log.access_count, 2);
    EXPECT_EQ(kit_log.access[0].value, 0xFFu);
    EXPECT_EQ(kit_log.access[1].value, 0x2345u);
}

TEST_F(HookTest, InstructionFetchIsATwoByteReadAtItsOwnAddress)
{
    machine.sdram[0x1000] = 0x6E;
    machine.sdram[0x1001] = 0x03;
    // A fetch at 0x06001000 reads the two bytes big-endian as 0x6E03. It is logged as a 2-byte
    // read whose pc and address are both the fetch address.
    EXPECT_EQ(sh2_fetch(0, 0x06001000), 0x6E03u);
    ASSERT_EQ(kit_log.access_count, 1);
    EXPECT_EQ(kit_log.access[0].pc, 0x06001000u);
    EXPECT_EQ(kit_log.access[0].address, 0x06001000u);
    EXPECT_EQ(kit_log.access[0].size, 2u);
    EXPECT_EQ(kit_log.access[0].direction, (uint32_t)HOOK_READ);
}

TEST_F(HookTest, DreqTransferOfFourWordsReportsEachWordAlreadyInMemory)
{
    // Channel 0 is set up for 4 words, destination 0x2600C000, before the 68000 starts the
    // transfer.
    kit_setup_dreq_channel(0, 0x2600C000, 4);
    bus68k_write16(0, M68K_SYS_BASE + 0x10, 4);
    bus68k_write16(0, M68K_SYS_BASE + 0x06, 0x0004);
    const uint16_t words[4] = { 0x1111, 0x2222, 0x3333, 0x4444 };
    for (uint16_t w : words)
        bus68k_write16(0x400, M68K_DREQ_FIFO, w);
    ASSERT_EQ(kit_log.dreq_count, 4);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(kit_log.dreq[i].sh2, 0u);
        // Each word is reported at the next halfword address, 0x2600C000 + 2i, and memory_word
        // shows it already stored.
        EXPECT_EQ(kit_log.dreq[i].address, 0x2600C000u + 2u * (uint32_t)i);
        EXPECT_EQ(kit_log.dreq[i].word, words[i]);
        EXPECT_EQ(kit_log.dreq[i].memory_word, words[i]);
    }
    // The count has run out: the channel reports its end and the 68000's
    // transfer bit is clear.
    EXPECT_EQ(sh2_peek16(0, SH2_TCR0 + 2), 0u);
    EXPECT_TRUE(sh2_peek16(0, SH2_CHCR0 + 2) & SH2_CHCR_TE);
    EXPECT_EQ(bus68k_read16(0, M68K_SYS_BASE + 0x06) & 0x0004, 0u);
    // DMA moves are not SH2 accesses: only the set-up writes were reported.
    EXPECT_EQ(kit_log.access_count, 5);
}

TEST_F(HookTest, DreqWordsWaitInTheFifoUntilAChannelTakesThem)
{
    bus68k_write16(0, M68K_SYS_BASE + 0x10, 3);
    bus68k_write16(0, M68K_SYS_BASE + 0x06, 0x0004);
    // No channel is set up yet, so both words stay queued and no transfer report fires.
    bus68k_write16(0, M68K_DREQ_FIFO, 0xAAAA);
    bus68k_write16(0, M68K_DREQ_FIFO, 0xBBBB);
    EXPECT_EQ(kit_log.dreq_count, 0);
    // A count of 1 takes one word and leaves the other waiting.
    kit_setup_dreq_channel(1, 0x06000040, 1);
    ASSERT_EQ(kit_log.dreq_count, 1);
    EXPECT_EQ(kit_log.dreq[0].sh2, 1u);
    EXPECT_EQ(kit_log.dreq[0].address, 0x06000040u);
    EXPECT_EQ(kit_log.dreq[0].word, 0xAAAAu);
    // This channel asks for 8 words but only one is left, so one more report arrives, with the
    // second word.
    kit_setup_dreq_channel(1, 0x06000080, 8);
    ASSERT_EQ(kit_log.dreq_count, 2);
    EXPECT_EQ(kit_log.dreq[1].address, 0x06000080u);
    EXPECT_EQ(kit_log.dreq[1].word, 0xBBBBu);
}

// The machine's program writes the 32X palette twice while line 100 runs:
// the first write hands over lines 0-99, the second finds no new line.
TEST_F(HookTest, PaletteWritesInOneLineGiveAnEmptySecondCatchUp)
{
    kit_enable_adapter();
    // Writing 1 to 0x4100 sets bitmap mode 1, so the layer hand-over reports the picture as shown
    // (1) instead of blank.
    sh2_write16(0, 0, 0x4100, 0x0001);
    kit_log.layer_count = 0;
    machine_program = [](int line) {
        if (line == 100) {
            sh2_write16(0, 0x06000800, 0x4200, 0x001F);
            sh2_write16(0, 0x06000802, 0x4202, 0x03E0);
        }
    };
    machine_run_frame(0);
    ASSERT_EQ(kit_log.layer_count, 3);
    EXPECT_EQ(kit_log.layer[0].first, 0);
    EXPECT_EQ(kit_log.layer[0].count, 100);
    EXPECT_EQ(kit_log.layer[0].offset, 8);
    EXPECT_EQ(kit_log.layer[0].shown, 1);
    EXPECT_EQ(kit_log.layer[1].first, 100);
    EXPECT_LE(kit_log.layer[1].count, 0);
    EXPECT_EQ(kit_log.layer[2].first, 100);
    EXPECT_EQ(kit_log.layer[2].count, 124);
    EXPECT_EQ(kit_log.layer[2].line, 224);
}

TEST_F(HookTest, LayerHookReportsBlankModeAndStaysSilentWithoutTheAdapter)
{
    // With the adapter off, a full frame makes no layer hand-over.
    machine_run_frame(0);
    EXPECT_EQ(kit_log.layer_count, 0);
    kit_enable_adapter();
    machine_run_frame(0);
    ASSERT_EQ(kit_log.layer_count, 1);
    EXPECT_EQ(kit_log.layer[0].first, 0);
    EXPECT_EQ(kit_log.layer[0].count, 224);
    // No bitmap mode was set, so the only hand-over of the frame covers all 224 lines with shown
    // 0.
    EXPECT_EQ(kit_log.layer[0].shown, 0);
    // Palette writes in the vertical blank cause no catch-up.
    machine_program = [](int line) {
        if (line == 230)
            sh2_write16(0, 0, 0x4200, 0x7FFF);
    };
    machine_run_frame(0);
    // The count only grows by the frame end's own hand-over.
    EXPECT_EQ(kit_log.layer_count, 2);
}

TEST_F(HookTest, HooksFireFromTheProgramInsideAFrame)
{
    kit_enable_adapter();
    // Writes made from the per-line program fire the hooks in the middle of the frame, and carry
    // the program counter the program passes.
    machine_program = [](int line) {
        if (line == 10)
            bus68k_write16(0x880400, M68K_COMM_BASE, 0x0002);
        if (line == 20)
            sh2_write16(0, 0x06000900, 0x20004022, 0x0001);
    };
    machine_run_frame(0);
    ASSERT_EQ(kit_log.comm_count, 2);
    EXPECT_EQ(kit_log.comm[0].cpu, 0u);
    EXPECT_EQ(kit_log.comm[0].pc, 0x880400u);
    EXPECT_EQ(kit_log.comm[1].cpu, 1u);
    EXPECT_EQ(kit_log.comm[1].offset, 0x22u);
}
