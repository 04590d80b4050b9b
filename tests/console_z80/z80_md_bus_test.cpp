// The Z80 on the Mega Drive's bus: the bank register and the window into the
// 68000's memory, the sound chips' ports, the VDP ports, the 68000's bus
// request and reset lines, its own access to the Z80's side, and the
// V-interrupt. The machine here records what reaches it.
#include "console/z80/z80_md_bus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct access {
    char kind;          // 'r' / 'w' 68000 map, 'y' / 'Y' YM2612 read / write, 'p' PSG
    uint32_t address;   // 68000 address or YM port
    uint8_t value;
    bool operator==(const access &o) const { return kind == o.kind && address == o.address && value == o.value; }
};

struct recorder {
    std::vector<access> log;
    int ym_resets = 0;
};

uint8_t m68k_value(uint32_t address) { return (uint8_t)(address * 7 + (address >> 16)); }

uint8_t rec_m68k_read(void *m, uint32_t a)
{
    static_cast<recorder *>(m)->log.push_back({'r', a, m68k_value(a)});
    return m68k_value(a);
}
void rec_m68k_write(void *m, uint32_t a, uint8_t v) { static_cast<recorder *>(m)->log.push_back({'w', a, v}); }
uint8_t rec_ym_read(void *m, int port)
{
    static_cast<recorder *>(m)->log.push_back({'y', (uint32_t)port, 0x80});
    return 0x80;
}
void rec_ym_write(void *m, int port, uint8_t v) { static_cast<recorder *>(m)->log.push_back({'Y', (uint32_t)port, v}); }
void rec_psg_write(void *m, uint8_t v) { static_cast<recorder *>(m)->log.push_back({'p', 0, v}); }
void rec_ym_reset(void *m) { static_cast<recorder *>(m)->ym_resets++; }

struct Z80MdBus : testing::Test {
    recorder rec;
    z80_md md;

    void SetUp() override
    {
        z80_md_links links = {&rec, rec_m68k_read, rec_m68k_write, rec_ym_read, rec_ym_write, rec_psg_write,
                              rec_ym_reset};
        z80_md_init(&md, &links);
    }
    // Loads a program at 0 and lets the Z80 out of reset.
    void start(const std::vector<uint8_t> &program)
    {
        for (size_t k = 0; k < program.size(); k++)
            md.ram[k] = program[k];
        z80_md_reset_line(&md, 0);
    }
    // The Z80 reads or writes through its bus as an instruction would.
    uint8_t z80_read(uint16_t a) { return md.cpu.bus.read(md.cpu.bus.user, a); }
    void z80_write(uint16_t a, uint8_t v) { md.cpu.bus.write(md.cpu.bus.user, a, v); }
    // Nine writes to 0x6000, 68000 address bit 15 first.
    void set_bank(uint16_t bank)
    {
        for (int bit = 0; bit < 9; bit++)
            z80_write(0x6000, (uint8_t)(0xFE | ((bank >> bit) & 1)));
    }
};

TEST_F(Z80MdBus, BankedWindowReadsReachThe68000AtTheBankedAddress)
{
    const struct {
        uint16_t bank, offset;
        uint32_t address;   // bank * 0x8000 + offset
    } cases[] = {
        {0x015, 0x0123, 0x0A8123}, {0x1FF, 0x7FFF, 0xFFFFFF}, {0x100, 0x0000, 0x800000},
        {0x0AA, 0x4567, 0x554567}, {0x001, 0x7001, 0x00F001},
    };
    EXPECT_EQ(z80_read(0x8005), m68k_value(0x000005)) << "bank 0 from power-on";
    for (const auto &c : cases) {
        rec.log.clear();
        set_bank(c.bank);
        EXPECT_EQ(md.bank, c.bank);
        EXPECT_EQ(z80_read((uint16_t)(0x8000 + c.offset)), m68k_value(c.address));
        ASSERT_EQ(rec.log.size(), 1u);
        EXPECT_EQ(rec.log[0], (access{'r', c.address, m68k_value(c.address)}));
    }
}

TEST_F(Z80MdBus, WindowWritesReachThe68000AndOnlyTheLastNineBankBitsCount)
{
    // Twelve bits written; the first three fall out of the 9-bit register.
    const int bits[12] = {1, 1, 1, 0, 1, 1, 0, 0, 1, 0, 1, 0};
    for (int b : bits)
        z80_write(0x60A5, (uint8_t)b);   // any address of 6000-60FF
    uint16_t bank = 0;
    for (int k = 3; k < 12; k++)
        bank |= (uint16_t)(bits[k] << (k - 3));
    EXPECT_EQ(md.bank, bank);
    z80_write(0x6100, 1);   // past the register
    EXPECT_EQ(md.bank, bank);
    z80_write(0xC321, 0x5A);
    ASSERT_EQ(rec.log.size(), 1u);
    EXPECT_EQ(rec.log[0], (access{'w', (uint32_t)bank * 0x8000 + 0x4321, 0x5A}));
    EXPECT_EQ(md.window_accesses, 1u);
}

TEST_F(Z80MdBus, WindowAccessWaitsForThe68000Bus)
{
    // LD A,(0x8000) is 13 T-states on its own.
    start({0x3A, 0x00, 0x80});
    EXPECT_EQ(z80_step(&md.cpu), 13 + z80_md_window_wait);
}

TEST_F(Z80MdBus, RamRepeatsAt2000)
{
    z80_write(0x0123, 0x11);
    z80_write(0x3FFF, 0x22);
    EXPECT_EQ(z80_read(0x2123), 0x11);
    EXPECT_EQ(md.ram[0x1FFF], 0x22);
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(Z80MdBus, SoundChipAndVdpPortsReachTheirCallbacks)
{
    z80_write(0x4000, 0x2B);
    z80_write(0x4001, 0x80);
    z80_write(0x4002, 0x30);
    z80_write(0x5FFF, 0x71);
    z80_write(0x7F11, 0x9F);
    z80_write(0x7F17, 0xBF);
    z80_write(0x7F00, 0x44);
    z80_write(0x7F10, 0x45);   // even: the VDP, not the PSG
    z80_write(0x7F19, 0x47);   // odd but past the PSG: the VDP
    z80_write(0x7001, 0x46);   // nothing there
    z80_write(0x7F21, 0x48);   // nor here
    EXPECT_EQ(z80_read(0x4003), 0x80);
    EXPECT_EQ(z80_read(0x6000), 0xFF);
    std::vector<access> want = {
        {'Y', 0, 0x2B}, {'Y', 1, 0x80}, {'Y', 2, 0x30}, {'Y', 3, 0x71}, {'p', 0, 0x9F}, {'p', 0, 0xBF},
        {'w', 0xC00000, 0x44}, {'w', 0xC00010, 0x45}, {'w', 0xC00019, 0x47}, {'y', 3, 0x80},
    };
    EXPECT_EQ(rec.log, want);
    EXPECT_EQ(z80_read(0x7F08), m68k_value(0xC00008)) << "the HV counter through the 68000's map";
}

TEST_F(Z80MdBus, UnconnectedIoPortsReadFF)
{
    // IN A,(0x10) ; OUT (0x10),A
    start({0xDB, 0x10, 0xD3, 0x10});
    z80_step(&md.cpu);
    z80_step(&md.cpu);
    EXPECT_EQ(md.cpu.a, 0xFF);
    EXPECT_TRUE(rec.log.empty());
}

// INC (HL) ; JR back: counts in RAM at 0x1000 as long as the Z80 runs.
const std::vector<uint8_t> counter_program = {0x21, 0x00, 0x10, 0x34, 0x18, 0xFD};

TEST_F(Z80MdBus, BusRequestHoldsTheZ80AndLetsThe68000In)
{
    start(counter_program);
    z80_md_run(&md, 1000);
    uint8_t counted = md.ram[0x1000];
    EXPECT_GT(counted, 0);
    EXPECT_EQ(z80_md_m68k_read(&md, 0x1000), 0xFF) << "no access while the Z80 has the bus";
    z80_md_m68k_write(&md, 0x1001, 0x99);
    EXPECT_EQ(md.ram[0x1001], 0) << "nor writes";
    z80_md_bus_request(&md, 1);
    EXPECT_EQ(z80_md_bus_granted(&md), 1);
    uint16_t pc = md.cpu.pc;
    uint64_t cycles = md.cpu.cycles;
    EXPECT_EQ(z80_md_run(&md, 5000), 5000);
    EXPECT_EQ(md.cpu.pc, pc);
    EXPECT_EQ(md.cpu.cycles, cycles + 5000);
    EXPECT_EQ(z80_md_m68k_read(&md, 0x1000), counted);
    rec.log.clear();
    EXPECT_EQ(z80_md_m68k_read(&md, 0x8000), 0xFF) << "the window is the Z80's alone";
    z80_md_m68k_write(&md, 0x8000, 0x12);
    EXPECT_TRUE(rec.log.empty());
    z80_md_m68k_write(&md, 0x1000, 0x80);
    z80_md_m68k_write(&md, 0x4000, 0x22);
    z80_md_bus_request(&md, 0);
    EXPECT_EQ(z80_md_bus_granted(&md), 0);
    z80_md_run(&md, 100);
    EXPECT_GT(md.ram[0x1000], 0x80) << "counting goes on from the 68000's value";
    EXPECT_EQ(rec.log.back(), (access{'Y', 0, 0x22}));
}

TEST_F(Z80MdBus, ResetHoldsTheZ80AndRestartsItAtZero)
{
    for (size_t k = 0; k < counter_program.size(); k++)
        md.ram[k] = counter_program[k];
    EXPECT_EQ(z80_md_run(&md, 500), 500);
    EXPECT_EQ(md.ram[0x1000], 0) << "held in reset from power-on";
    z80_md_reset_line(&md, 0);
    z80_md_run(&md, 500);
    EXPECT_GT(md.ram[0x1000], 0);
    md.cpu.iff1 = md.cpu.iff2 = 1;
    md.cpu.im = 2;
    z80_md_reset_line(&md, 1);
    EXPECT_EQ(rec.ym_resets, 1);
    EXPECT_EQ(md.cpu.pc, 0);
    EXPECT_EQ(md.cpu.iff1, 0);
    EXPECT_EQ(md.cpu.im, 0);
    z80_md_m68k_write(&md, 0x1000, 0);   // reachable while in reset
    EXPECT_EQ(md.ram[0x1000], 0);
    z80_md_reset_line(&md, 1);
    EXPECT_EQ(rec.ym_resets, 1) << "only the edge resets";
    z80_md_reset_line(&md, 0);
    z80_md_run(&md, 50);
    EXPECT_GT(md.ram[0x1000], 0);
}

TEST_F(Z80MdBus, VInterruptEntersAt38)
{
    // LD SP,0x2000 ; IM 1 ; EI ; HALT
    start({0x31, 0x00, 0x20, 0xED, 0x56, 0xFB, 0x76});
    z80_md_run(&md, 100);
    EXPECT_EQ(md.cpu.halted, 1);
    z80_md_vint(&md, 1);
    z80_md_run(&md, 1);
    EXPECT_EQ(md.cpu.pc, 0x0038);
    EXPECT_EQ(md.cpu.sp, 0x1FFE);
    EXPECT_EQ(md.ram[md.cpu.sp], 0x07) << "returns past the HALT";
}

}  // namespace
