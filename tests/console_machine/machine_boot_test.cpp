// The boot without boot ROMs and the first instructions run after it.
#include "console_machine/machine_fixture.h"

using namespace machine_cart;
using namespace machine_fixture;

namespace {

TEST(MachineBoot, CopiesTheProgramAndStartsEveryProcessorWhereTheHeaderSays)
{
    booted b(build({}, {{0x2000402B, 0x55AA}}));
    machine_t *m = b.m.get();
    const std::vector<uint16_t> prog = sh2_program();
    for (size_t i = 0; i < prog.size(); i++)
        EXPECT_EQ(prog[i], sdram_word(m, 2 * (uint32_t)i)) << i;
    EXPECT_EQ(SH2_BASE + SH2_TABLE, (uint32_t)sdram_word(m, 0x2C) << 16 | sdram_word(m, 0x2E));
    EXPECT_EQ(SH2_BASE, m->sh2[0].pc);
    EXPECT_EQ(SH2_BASE + SH2_IDLE, m->sh2[1].pc);
    EXPECT_EQ(MASTER_VBR, m->sh2[0].vbr);
    EXPECT_EQ(SLAVE_VBR, m->sh2[1].vbr);
    EXPECT_EQ(BOOT_MASTER_STACK, m->sh2[0].r[15]);
    EXPECT_EQ(BOOT_SLAVE_STACK, m->sh2[1].r[15]);
    const uint16_t ready[4] = {'M' << 8 | '_', 'O' << 8 | 'K', 'S' << 8 | '_', 'O' << 8 | 'K'};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(ready[i], m->x32.sys.comm[i]) << i;
    EXPECT_EQ(0x8803F0u, m68k_cpu_pc(&m->m68k));
    EXPECT_EQ(M68K_STACK, m->m68k.ctx.a[7]);
    EXPECT_TRUE(x32_sys_aden(&m->x32.sys));
    EXPECT_TRUE(comm_calls.empty());   // the boot's own writes fire no hook
}

TEST(MachineBoot, RejectsAProgramThatRunsOutOfTheCartridge)
{
    std::vector<uint8_t> rom = build({}, {});
    put32(rom, 0x3DC, (uint32_t)rom.size());   // size from 0x1000 runs past the end
    std::unique_ptr<machine_t> m(new machine_t);
    machine_init(m.get(), nullptr, nullptr);
    ASSERT_EQ(1, machine_load_rom(m.get(), rom.data(), (uint32_t)rom.size()));
    EXPECT_EQ(0, machine_boot(m.get()));
    EXPECT_FALSE(x32_sys_aden(&m->x32.sys));
}

TEST(MachineRun, TheSh2sRunFromTheirEntriesOnceTheGoSignalComes)
{
    // The 68000 releases the master through comm port 6; the master writes
    // port 5 and stores a longword into SDRAM.
    booted b(build({{M68K_GO_PORT, 0x0001, 0}}, {{0x2000402B, 0x55AA}, {0x26002000, 0x12345678}}));
    machine_frame(b.m.get(), 0);
    EXPECT_EQ(0x55AA, b.m->x32.sys.comm[5]);
    EXPECT_EQ(0x1234, sdram_word(b.m.get(), 0x2000));
    EXPECT_EQ(0x5678, sdram_word(b.m.get(), 0x2002));
    EXPECT_EQ(SH2_BASE + SH2_IDLE, b.m->sh2[1].pc & ~3u);   // the slave idles in its loop
}
} // namespace
