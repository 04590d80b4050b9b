// The buses through running cartridges: the comm ports with the catch-up and
// the hook, the DREQ FIFO into the master's DMA, the SH-2 access hook, the
// patch window, and the 68000's map (cartridge visibility, banks, pad 1).
#include "console_machine/machine_fixture.h"
#include "console/machine/machine_bus_68k.h"

using namespace machine_cart;
using namespace machine_fixture;

namespace {

TEST(MachineComm, HooksFireWithWriterPcAndTheOthersCaughtUp)
{
    // 68000: a word to port 4, then a longword to ports 0-1, then the go
    // signal. Master: a word to port 5 and a longword to ports 2-3.
    booted b(build({{0xA15128, 0x1234, 0}, {0xA15120, 0xCAFEF00D, 1}, {M68K_GO_PORT, 0x0007, 0}},
                   {{0x2000402B, 0x5678}, {0x20004024, 0x0BADBEEF}}));
    machine_frame(b.m.get(), 0);
    struct expect_t { uint32_t cpu, offset, value; };
    const expect_t want[] = {
        {0, 0x28, 0x1234}, {0, 0x20, 0xCAFE}, {0, 0x22, 0xF00D}, {0, 0x2C, 0x0007},
        {1, 0x2A, 0x5678}, {1, 0x24, 0x0BAD}, {1, 0x26, 0xBEEF},
    };
    ASSERT_EQ(std::size(want), comm_calls.size());
    for (size_t i = 0; i < std::size(want); i++) {
        EXPECT_EQ(want[i].cpu, comm_calls[i].cpu) << i;
        EXPECT_EQ(want[i].offset, comm_calls[i].offset) << i;
        EXPECT_EQ(want[i].value, comm_calls[i].value) << i;
        EXPECT_EQ(2u, comm_calls[i].size) << i;
        // Every other processor was brought up to the writer's time (an SH-2
        // may overshoot by its current instruction, never lag a slice).
        EXPECT_LT(comm_calls[i].lag, 7 * 3) << i;
    }
    // The 68000's PC lies inside the writing instruction (8 or 10 bytes).
    EXPECT_GE(comm_calls[0].pc, 0x8803F0u);
    EXPECT_LE(comm_calls[0].pc, 0x8803F8u);
    EXPECT_EQ(SH2_BASE + SH2_WORD_STORE_PC, comm_calls[4].pc);
    EXPECT_EQ(SH2_BASE + SH2_LONG_STORE_PC, comm_calls[5].pc);
    EXPECT_EQ(0x0BAD, b.m->x32.sys.comm[2]);
    EXPECT_EQ(0xBEEF, b.m->x32.sys.comm[3]);
}

TEST(MachineDreq, TheFifoFeedsTheMastersDmaWordByWordWithTheHookInOrder)
{
    const uint16_t words[9] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888, 0x9999};
    std::vector<m68k_store_t> m68k = {{0xA15110, 8, 0}, {0xA15106, 0x0004, 0}};
    for (uint16_t w : words)
        m68k.push_back({0xA15112, w, 0});   // the ninth is one past the length: dropped
    m68k.push_back({M68K_GO_PORT, 1, 0});
    const uint32_t dest = 0x06010000;
    booted b(build(m68k, {{0xFFFFFFB0, 1}, {0xFFFFFF80, 0x20004012}, {0xFFFFFF84, dest},
                          {0xFFFFFF88, 8}, {0xFFFFFF8C, 0x4401}}));
    machine_frame(b.m.get(), 0);
    ASSERT_EQ(8u, dreq_calls.size());
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(0u, dreq_calls[i].sh2) << i;
        EXPECT_EQ(dest + 2 * i, dreq_calls[i].address) << i;
        EXPECT_EQ(words[i], dreq_calls[i].word) << i;
        EXPECT_TRUE(dreq_calls[i].in_memory) << i;
        EXPECT_EQ(words[i], sdram_word(b.m.get(), 0x10000 + 2 * i)) << i;
    }
    EXPECT_EQ(0, sdram_word(b.m.get(), 0x10010));
}

struct access_t { uint32_t sh2, pc, address, value, size, dir; };
std::vector<access_t> accesses;
void on_access(uint32_t sh2, uint32_t pc, uint32_t address, uint32_t value, uint32_t size, uint32_t dir)
{
    if (dir == 1 || (address & 0x1FFFFFFF) == SH2_BASE + SH2_IDLE)
        accesses.push_back({sh2, pc, address, value, size, dir});
}

TEST(MachineHooks, TheSh2AccessHookFiresFromBothProcessors)
{
    accesses.clear();
    booted b(build({{M68K_GO_PORT, 1, 0}}, {{0x2000402B, 0x55AA}}));
    access_hook_var = on_access;
    machine_frame(b.m.get(), 0);
    access_hook_var = nullptr;
    int master_write = 0, slave_idle_fetches = 0;
    for (const access_t &a : accesses) {
        if (a.dir == 1 && a.address == 0x2000402A) {
            master_write++;
            EXPECT_EQ(0u, a.sh2);
            EXPECT_EQ(SH2_BASE + SH2_WORD_STORE_PC, a.pc);
            EXPECT_EQ(0x55AAu, a.value);
            EXPECT_EQ(2u, a.size);
        }
        if (a.sh2 == 1 && a.dir == 0 && a.pc == a.address)
            slave_idle_fetches++;
    }
    EXPECT_EQ(1, master_write);
    EXPECT_GT(slave_idle_fetches, 1000);
}

uint32_t skip_one_store(m68k_context_t *, uint32_t address) { return address + 8; }

TEST(MachineHooks, ThePatchWindowDispatchesFromThe68000sLoop)
{
    // The patch at the first store (MOVE.W #,abs.L: 8 bytes) skips it.
    booted b(build({{0xA15128, 0x1234, 0}, {0xA1512A, 0x5678, 0}}, {}));
    patch_low = 0x8803F0;
    patch_span = 1;
    patch_hook_var = skip_one_store;
    machine_frame(b.m.get(), 0);
    patch_hook_var = nullptr;
    EXPECT_EQ(0, b.m->x32.sys.comm[4]);
    EXPECT_EQ(0x5678, b.m->x32.sys.comm[5]);
}

TEST(Machine68kMap, CartridgeVisibilityBanksAndTheVectorArea)
{
    std::vector<uint8_t> rom = build({}, {}, 0x300000);
    for (uint32_t bank = 0; bank < 3; bank++)
        put16(rom, bank * 0x100000 + 0x2468, (uint16_t)(0xA000 + bank));
    booted b(rom);
    machine_t *m = b.m.get();
    struct row { uint16_t rv, bank; uint32_t address; uint32_t want; };
    const row rows[] = {
        {0, 0, 0x002468, 0},           // RV = 0: the cartridge is not at 0
        {0, 0, 0x882468, 0xA000},      // but at 880000
        {0, 0, 0x000000, 0x00FF},      // the vector area: the cartridge's first bytes
        {0, 1, 0x902468, 0xA001},      // the 1 MB bank
        {0, 2, 0x902468, 0xA002},
        {1, 2, 0x002468, 0xA000},      // RV = 1: the cartridge at 0 again
        {1, 2, 0x102468, 0xA001},
    };
    for (const row &r : rows) {
        machine_68k_write16(m, 0xA15106, r.rv);
        machine_68k_write16(m, 0xA15104, r.bank);
        EXPECT_EQ(r.want, machine_68k_read16(m, r.address)) << std::hex << r.address << " rv " << r.rv;
    }
    EXPECT_EQ((uint32_t)'M' << 8 | 'A', machine_68k_read16(m, 0xA130EC));
    EXPECT_EQ((uint32_t)'R' << 8 | 'S', machine_68k_read16(m, 0xA130EE));
}

TEST(Machine68kMap, PadOneReadsTheCallersButtonsInBothHalves)
{
    booted b(build({}, {}));
    machine_t *m = b.m.get();
    const uint32_t cases[] = {0x00, 0x01 | 0x10 | 0x40, 0x0C | 0x20 | 0x80, 0xFF};
    machine_68k_write8(m, 0xA10009, 0x40);   // TH an output
    for (uint32_t pressed : cases) {
        // TH still for longer than the six-button pad's timeout: each case
        // starts from the pad's first round.
        machine_run_to(m, m->now + 2 * 80540);
        m->buttons = pressed;
        machine_68k_write8(m, 0xA10003, 0x40);
        // TH high: 1 C B R L D U, active low.
        EXPECT_EQ(0x40u | (~pressed & 0x3F), machine_68k_read8(m, 0xA10003)) << pressed;
        machine_68k_write8(m, 0xA10003, 0x00);
        // TH low: S A 0 0 D U, active low.
        const uint32_t low = (~pressed & 0x03) | ((pressed & 0x40) ? 0 : 0x10) | ((pressed & 0x80) ? 0 : 0x20);
        EXPECT_EQ(low, machine_68k_read8(m, 0xA10003)) << pressed;
    }
}

} // namespace

namespace {

TEST(MachineDreq, PwmTimerRequestsDriveTheMastersChannelOneInEdgeMode)
{
    // Channel 1: SDRAM 0x3000 on, word units, to the mono FIFO, edge mode,
    // 16 units; PWM: 1000 SH-2 clocks a cycle, the timer every cycle with
    // RTP, both outputs on. A frame has about 384 expiries.
    booted b(build({{M68K_GO_PORT, 1, 0}},
                   {{0xFFFFFFB0, 1}, {0xFFFFFF90, 0x26003000}, {0xFFFFFF94, 0x20004038},
                    {0xFFFFFF98, 16}, {0xFFFFFF9C, 0x1441},
                    {0x20004033, 1001}, {0x20004031, 0x0185}}));
    machine_frame(b.m.get(), 0);
    const sh2_dma_channel_t *ch = &b.m->sh2[0].onchip.dmac.ch[1];
    EXPECT_EQ(0u, ch->tcr & SH2_TCR_MASK);
    EXPECT_TRUE(ch->chcr & SH2_CHCR_TE);
    EXPECT_EQ(0x26003000u + 32, ch->sar);
}

} // namespace

namespace {

// Master: waits for the go signal, reads the cartridge's long at 0x200
// (cache-through) and writes its low word to comm port 5.
const uint16_t CART_READER[] = {
    0xD404,   // 00 mov.l @(0x14),r4    go port
    0x6041,   // 02 mov.w @r4,r0
    0x2008,   // 04 tst r0,r0
    0x89FC,   // 06 bt 02
    0xD103,   // 08 mov.l @(0x18),r1    0x22000200
    0x6212,   // 0A mov.l @r1,r2        the cartridge read
    0xD303,   // 0C mov.l @(0x1C),r3    port 5
    0x2321,   // 0E mov.w r2,@r3
    0xAFFE,   // 10 bra 10
    0x0009,   // 12  nop
};
constexpr uint32_t CART_LONG = 0x1234ABCD;
constexpr uint32_t M68K_RAM_STORES = 60;   // the 68000's time with RV set: 60 stores of 20 cycles

// The 68000 (RV set or not) gives the go signal, keeps busy, writes port 7,
// then clears RV (unless told not to). The master's write to port 5 follows its cartridge read.
std::vector<uint8_t> rv_cart(int set_rv, int clear_rv = 1)
{
    std::vector<m68k_store_t> stores;
    if (set_rv)
        stores.push_back({0xA15106, 1, 0});
    stores.push_back({M68K_GO_PORT, 1, 0});
    for (uint32_t i = 0; i < M68K_RAM_STORES; i++)
        stores.push_back({0xFF0000 + 2 * i, i, 0});
    stores.push_back({0xA1512E, 1, 0});
    if (clear_rv)
        stores.push_back({0xA15106, 0, 0});
    std::vector<uint8_t> rom = build(stores, {});
    for (size_t i = 0; i < std::size(CART_READER); i++)
        put16(rom, SH2_SOURCE + 2 * (uint32_t)i, CART_READER[i]);
    put32(rom, SH2_SOURCE + 0x14, GO_PORT);
    put32(rom, SH2_SOURCE + 0x18, 0x22000200);
    put32(rom, SH2_SOURCE + 0x1C, 0x2000402A);
    put32(rom, 0x200, CART_LONG);
    return rom;
}

const comm_call *comm_write(uint32_t cpu, uint32_t offset)
{
    for (const comm_call &c : comm_calls)
        if (c.cpu == cpu && c.offset == offset)
            return &c;
    return nullptr;
}

TEST(MachineCartStall, AnSh2CartridgeReadWaitsWhileRvIsSet)
{
    for (int set_rv = 0; set_rv <= 1; set_rv++) {
        booted b(rv_cart(set_rv));
        machine_frame(b.m.get(), 0);
        EXPECT_EQ(CART_LONG & 0xFFFF, b.m->x32.sys.comm[5]) << set_rv;
        const comm_call *m68k = comm_write(0, 0x2E), *master = comm_write(1, 0x2A);
        ASSERT_TRUE(m68k && master) << set_rv;
        // Port 7 is written 20 68000 cycles before RV clears: with RV the
        // master's read ends after that; without, long before.
        if (set_rv) {
            EXPECT_GT(master->writer_time, m68k->writer_time);
            EXPECT_LT(master->writer_time, m68k->writer_time + 1000) << "the wait ends soon after RV clears";
        }
        else {
            EXPECT_LT(master->writer_time, m68k->writer_time - 7 * 20 * (int64_t)M68K_RAM_STORES / 2);
        }
    }
}

TEST(MachineCartStall, AWaitForAnRvNeverClearedEndsWithTheFrame)
{
    booted b(rv_cart(1, 0));
    machine_frame(b.m.get(), 0);
    EXPECT_EQ(nullptr, comm_write(1, 0x2A)) << "the read takes the whole first frame";
    EXPECT_LE(b.m->vdp_mclk, 262 * 3420 - 1) << "nothing passes the frame's end before its picture is taken";
    machine_frame(b.m.get(), 0);
    const comm_call *master = comm_write(1, 0x2A);
    ASSERT_TRUE(master);
    EXPECT_EQ(CART_LONG & 0xFFFF, b.m->x32.sys.comm[5]);
    const int64_t frame_end = 262 * 3420;
    EXPECT_GE(master->writer_time, frame_end - 1);
    EXPECT_LT(master->writer_time, frame_end + 1000);
}

} // namespace

namespace {

// The master's DMA: a transfer from the cartridge waits while RV = 1 (the
// cartridge is the 68000 side's) and goes on once RV is cleared; one
// between SDRAM addresses does not wait.
TEST(MachineCartStall, AnSh2DmaFromTheCartridgeWaitsWhileRvIsSet)
{
    constexpr uint32_t SAR0 = 0xFFFFFF80, DAR0 = 0xFFFFFF84, TCR0 = 0xFFFFFF88, CHCR0 = 0xFFFFFF8C;
    constexpr uint32_t DMAOR = 0xFFFFFFB0;
    constexpr uint32_t AUTO_LONG_COPY = 0x5A01;   // DM +, SM +, longwords, auto-request, DE
    const struct { const char *what; uint32_t source; int waits; } cases[] = {
        {"from the cartridge", 0x22000200, 1},
        {"between SDRAM addresses", 0x26020000, 0},
    };
    for (const auto &k : cases) {
        booted b(rv_cart(0));
        machine_t *m = b.m.get();
        machine_frame(m, 0);
        for (int i = 0; i < 4; i++) m->sdram[0x20000 + i] = (uint8_t)(CART_LONG >> (24 - 8 * i));
        machine_68k_write16(m, 0xA15106, 1);
        sh2_onchip_t *o = &m->sh2[0].onchip;
        sh2_onchip_write(o, SAR0, k.source, 4);
        sh2_onchip_write(o, DAR0, 0x26030000, 4);
        sh2_onchip_write(o, TCR0, 1, 4);
        sh2_onchip_write(o, CHCR0, AUTO_LONG_COPY, 4);
        sh2_onchip_write(o, DMAOR, 1, 4);
        sh2_onchip_advance(o, &m->sh2[0].bus, 5000);
        EXPECT_EQ(sh2_onchip_read(o, TCR0, 4), k.waits ? 1u : 0u) << k.what << ": with RV = 1";
        machine_68k_write16(m, 0xA15106, 0);
        sh2_onchip_advance(o, &m->sh2[0].bus, 5000);
        EXPECT_EQ(sh2_onchip_read(o, TCR0, 4), 0u) << k.what;
        EXPECT_EQ(sdram_word(m, 0x30000) << 16 | sdram_word(m, 0x30002), CART_LONG) << k.what;
    }
}

} // namespace
