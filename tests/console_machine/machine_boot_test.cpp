// The boot without boot ROMs and the first instructions run after it.
#include "console_machine/machine_fixture.h"
#include "console/machine/machine_bus_68k.h"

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

namespace {

constexpr uint32_t ADAPTER = 0xA15100;
constexpr uint16_t ADEN = 0x0001, RES = 0x0002;

TEST(MachineRestart, ReleasingTheSh2sStartsThemAgainAsTheBootLeftThem)
{
    booted b(build({}, {}));
    machine_t *m = b.m.get();
    machine_68k_write16(m, ADAPTER, ADEN);   // RES 0: both held
    for (int id = 0; id < 2; id++) {
        m->sh2[id].pc = 0x06001234;
        m->sh2[id].vbr = 0x06003000;
        m->sh2[id].r[15] = 0x06010000;
        m->sh2[id].sr = 0x301;
        sh2_onchip_write(&m->sh2[id].onchip, SH2_ONCHIP_BASE + SH2_IPRA, 0x5A00, 2);
    }
    m->sdram[0] = 0xEE;                      // the program's first word spoilt
    for (int port = 0; port < 4; port++)
        m->x32.sys.comm[port] = 0x1111;
    machine_frame(m, 0);
    EXPECT_EQ(0x06001234u, m->sh2[0].pc) << "held SH-2s run no instruction";
    machine_68k_write16(m, ADAPTER, ADEN | RES);
    const uint32_t entries[2] = {SH2_BASE, SH2_BASE + SH2_IDLE};
    const uint32_t vbrs[2] = {MASTER_VBR, SLAVE_VBR};
    const uint32_t stacks[2] = {0x06040000, 0x06040000 - 0x400};
    for (int id = 0; id < 2; id++) {
        EXPECT_EQ(entries[id], m->sh2[id].pc) << id;
        EXPECT_EQ(vbrs[id], m->sh2[id].vbr) << id;
        EXPECT_EQ(stacks[id], m->sh2[id].r[15]) << id;
        EXPECT_EQ(0xF0u, m->sh2[id].sr) << id;
        EXPECT_EQ(0u, sh2_onchip_read(&m->sh2[id].onchip, SH2_ONCHIP_BASE + SH2_IPRA, 2)) << id;
    }
    EXPECT_EQ(sh2_program()[0], sdram_word(m, 0));
    const uint16_t ready[4] = {'M' << 8 | '_', 'O' << 8 | 'K', 'S' << 8 | '_', 'O' << 8 | 'K'};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(ready[i], m->x32.sys.comm[i]) << i;
}

TEST(MachineRestart, AnSh2InsideItsRunRestartsWhenTheRunEnds)
{
    booted b(build({}, {}));
    machine_t *m = b.m.get();
    machine_68k_write16(m, ADAPTER, ADEN);
    m->sh2[0].pc = m->sh2[1].pc = 0x06001234;
    m->busy[MACHINE_MASTER] = 1;   // as when the master's access brings the 68000 up to its time
    machine_68k_write16(m, ADAPTER, ADEN | RES);
    EXPECT_EQ(0x06001234u, m->sh2[0].pc);
    EXPECT_EQ(SH2_BASE + SH2_IDLE, m->sh2[1].pc);
    m->busy[MACHINE_MASTER] = 0;
    machine_run_to(m, m->now + MACHINE_DEFAULT_SLICE_MCLK);
    EXPECT_EQ(SH2_BASE, m->sh2[0].pc);   // restarted after the run, not yet run again
}

// The 68000 writes the adapter values, then the go signal. The master is put
// into its idle loop before the frame: only a restart brings it back to its
// entry, where it waits for go and writes port 5.
struct restart_case {
    const char *name;
    std::vector<uint16_t> adapter;
    uint16_t port5;
};

void PrintTo(const restart_case &c, std::ostream *os) { *os << c.name; }

class MachineRestartBy68000 : public ::testing::TestWithParam<restart_case> {};

TEST_P(MachineRestartBy68000, OnlyAReleaseRestarts)
{
    const restart_case &c = GetParam();
    std::vector<m68k_store_t> stores;
    for (uint16_t v : c.adapter)
        stores.push_back({ADAPTER, v, 0});
    stores.push_back({M68K_GO_PORT, 1, 0});
    booted b(build(stores, {{0x2000402B, 0x55AA}}));
    b.m->sh2[0].pc = SH2_BASE + SH2_IDLE;
    machine_frame(b.m.get(), 0);
    EXPECT_EQ(c.port5, b.m->x32.sys.comm[5]);
    if (!machine_sh2_released(b.m.get())) {
        EXPECT_EQ(SH2_BASE + SH2_IDLE, b.m->sh2[0].pc);
    }
}

const restart_case RESTART_CASES[] = {
    {"NoWrite", {}, 0},
    {"Unchanged", {ADEN | RES}, 0},
    {"HeldOnly", {ADEN}, 0},
    {"HeldThenReleased", {ADEN, ADEN | RES}, 0x55AA},
    {"HeldTwiceThenReleased", {ADEN, ADEN, ADEN | RES, ADEN | RES}, 0x55AA},
    {"AdapterOffThenOn", {RES, ADEN | RES}, 0x55AA},
};

INSTANTIATE_TEST_SUITE_P(Adapter, MachineRestartBy68000, ::testing::ValuesIn(RESTART_CASES),
                         [](const ::testing::TestParamInfo<restart_case> &info) { return std::string(info.param.name); });

} // namespace
