// The machine booting and running hand-assembled 32X cartridges: the boot
// state, the comm ports with the catch-up and the hook, the DREQ FIFO into
// the master's DMA with the DREQ hook, an SH-2 drawing into the frame buffer
// and the composed picture, and two runs giving the same frames.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "console/machine/machine.h"
#include "console/machine/machine_boot.h"
#include "console/machine/machine_frame.h"
#include "console/machine/machine_scheduler.h"
#include "console_machine/machine_cart.h"

using namespace machine_cart;

namespace {

struct comm_call { uint32_t cpu, pc, offset, value, size; int64_t writer_time, lag; };
struct dreq_call { uint32_t sh2, address, word, in_memory; };

machine_t *current = nullptr;
std::vector<comm_call> comm_calls;
std::vector<dreq_call> dreq_calls;
int layer_calls = 0;

machine_comm_fn comm_hook_var = nullptr;
machine_dreq_fn dreq_hook_var = nullptr;
machine_layer_fn layer_hook_var = nullptr;
sh2_access_fn access_hook_var = nullptr;
uint32_t patch_low = 0, patch_span = 0;
m68k_patch_hook_t patch_hook_var = nullptr;

void on_comm(uint32_t cpu, uint32_t pc, uint32_t offset, uint32_t value, uint32_t size)
{
    const int64_t t = machine_cpu_time(current, (int)cpu);
    int64_t lag = 0;
    for (int other = 0; other < 3; other++)
        if (other != (int)cpu && !current->busy[other]) {
            const int64_t d = t - machine_cpu_time(current, other);
            if (d > lag) lag = d;
        }
    comm_calls.push_back({cpu, pc, offset, value, size, t, lag});
}

void on_dreq(uint32_t sh2, uint32_t address, uint32_t word)
{
    const uint32_t o = address & 0x3FFFF;
    const uint32_t stored = (uint32_t)(current->sdram[o] << 8 | current->sdram[o + 1]);
    dreq_calls.push_back({sh2, address, word, stored == word});
}

int32_t last_layer[4];
void on_layer(int32_t first, int32_t count, int32_t offset, int32_t shown)
{
    layer_calls++;
    const int32_t args[4] = {first, count, offset, shown};
    std::memcpy(last_layer, args, sizeof args);
}

struct booted {
    std::unique_ptr<machine_t> m{new machine_t};
    explicit booted(const std::vector<uint8_t> &rom)
    {
        comm_calls.clear();
        dreq_calls.clear();
        layer_calls = 0;
        comm_hook_var = on_comm;
        dreq_hook_var = on_dreq;
        layer_hook_var = on_layer;
        const machine_hooks_t hooks = {&comm_hook_var, &dreq_hook_var, &access_hook_var, &layer_hook_var,
                                       &patch_low, &patch_span, &patch_hook_var};
        machine_init(m.get(), &hooks, nullptr);
        current = m.get();
        EXPECT_EQ(1, machine_load_rom(m.get(), rom.data(), (uint32_t)rom.size()));
        EXPECT_EQ(1, machine_boot(m.get()));
    }
};

uint16_t sdram_word(const machine_t *m, uint32_t offset)
{
    return (uint16_t)(m->sdram[offset] << 8 | m->sdram[offset + 1]);
}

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

} // namespace

namespace {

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

// A 32X colour as RGB565: red 5 bits, green doubled plus the priority bit, blue.
uint16_t rgb565_model(uint16_t c)
{
    const int r = c & 0x1F, g = c >> 5 & 0x1F, bl = c >> 10 & 0x1F, p = c >> 15;
    return (uint16_t)(r << 11 | (g * 2 + p) << 5 | bl);
}

constexpr uint16_t COLOUR_1 = 0x8000 | 3 << 10 | 17 << 5 | 9;
constexpr uint16_t COLOUR_2 = 0x8000 | 20 << 10 | 5 << 5 | 30;

std::vector<uint8_t> drawing_cart()
{
    return build({{0xA15100, 0x8003, 0}, {M68K_GO_PORT, 1, 0}},
                 {{0x20004101, 1},                       // packed pixel
                  {0x20004203, COLOUR_1}, {0x20004205, COLOUR_2},
                  {0x24000000, 0x01000100},              // lines 0 and 1 start at word 0x100
                  {0x24000200, 0x01020201}, {0x24000204, 0x00000102},
                  {0x2000410B, 1}});                     // show buffer 1 from the next V blank
}

TEST(MachineDraw, AnSh2DrawsIntoTheFrameBufferAndTheComposeShowsItAfterTheSwap)
{
    booted b(drawing_cart());
    machine_t *m = b.m.get();
    machine_frame(m, 0);
    const uint16_t *row8 = m->screen + 8 * VDP_SCREEN_WIDTH;
    EXPECT_NE(rgb565_model(COLOUR_1), row8[0]);   // still buffer 0 this frame
    const int calls_first_frame = layer_calls;
    EXPECT_GE(calls_first_frame, 1);
    machine_frame(m, 0);
    const uint16_t want[] = {COLOUR_1, COLOUR_2, COLOUR_2, COLOUR_1, 0, 0, COLOUR_1, COLOUR_2};
    for (int row = 8; row <= 9; row++)
        for (int x = 0; x < 8; x++)
            if (want[x]) {
                EXPECT_EQ(rgb565_model(want[x]), m->screen[row * VDP_SCREEN_WIDTH + x]) << row << "," << x;
            }
    EXPECT_GT(layer_calls, calls_first_frame);
    // No mid-frame change in the second frame: one hand-over of all 224
    // lines at the end of the displayed area, 8 rows down, shown.
    EXPECT_EQ(calls_first_frame + 1, layer_calls);
    const int32_t want_layer[4] = {0, 224, 8, 1};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(want_layer[i], last_layer[i]) << i;
}

TEST(MachineDeterminism, TwoRunsGiveTheSameFramesAndMemory)
{
    std::vector<uint8_t> rom = drawing_cart();
    booted a(rom);
    std::unique_ptr<machine_t> first = std::move(a.m);
    booted b(rom);
    for (int frame = 0; frame < 3; frame++) {
        current = first.get();
        machine_frame(first.get(), 0x10);
        current = b.m.get();
        machine_frame(b.m.get(), 0x10);
        EXPECT_EQ(0, std::memcmp(first->screen, b.m->screen, sizeof first->own_screen)) << frame;
        EXPECT_EQ(0, std::memcmp(first->sdram, b.m->sdram, MACHINE_SDRAM_BYTES)) << frame;
        EXPECT_EQ(0, std::memcmp(first->x32.vdp.fb, b.m->x32.vdp.fb, sizeof first->x32.vdp.fb)) << frame;
        ASSERT_EQ(first->audio_count, b.m->audio_count);
        EXPECT_EQ(0, std::memcmp(first->audio, b.m->audio, sizeof(int16_t) * 2 * first->audio_count));
        EXPECT_EQ(first->sh2[0].total_cycles, b.m->sh2[0].total_cycles);
        EXPECT_EQ(first->m68k.clock, b.m->m68k.clock);
    }
}

} // namespace

#include "console/machine/machine_state.h"
#include "console/x32/x32_state.h"

namespace {

struct chunk_t { int id; std::vector<uint8_t> bytes; };

int collect_chunk(void *user, int id, const uint8_t *data, uint32_t size)
{
    ((std::vector<chunk_t> *)user)->push_back({id, std::vector<uint8_t>(data, data + size)});
    return 1;
}

TEST(MachineState, AStateSavedBetweenFramesResumesToTheSameFrames)
{
    // A cartridge whose master keeps working after the state: it draws, then
    // the test's frames after the save must match those of the original.
    std::vector<uint8_t> rom = drawing_cart();
    booted a(rom);
    machine_t *m = a.m.get();
    machine_frame(m, 0);
    std::vector<chunk_t> chunks;
    std::vector<uint8_t> scratch(MACHINE_STATE_CHUNK_LIMIT);
    ASSERT_EQ(1, machine_state_save(m, collect_chunk, &chunks, scratch.data()));
    EXPECT_EQ(28u, chunks.size());
    EXPECT_EQ(1, chunks.front().id);
    EXPECT_EQ(X32_STATE_EVENTS_CHUNK, chunks.back().id);

    booted b(rom);   // booted differently: every chunk must replace it
    machine_t *r = b.m.get();
    machine_frame(r, 0x80);
    for (const chunk_t &c : chunks)
        EXPECT_EQ(1, machine_state_load_chunk(r, c.id, c.bytes.data(), (uint32_t)c.bytes.size())) << c.id;
    machine_state_loaded(r);
    for (int frame = 0; frame < 2; frame++) {
        current = m;
        machine_frame(m, 0);
        current = r;
        machine_frame(r, 0);
        EXPECT_EQ(0, std::memcmp(m->screen, r->screen, sizeof m->own_screen)) << frame;
        EXPECT_EQ(0, std::memcmp(m->sdram, r->sdram, MACHINE_SDRAM_BYTES)) << frame;
        EXPECT_EQ(m->sh2[0].pc, r->sh2[0].pc) << frame;
        EXPECT_EQ(m->sh2[0].total_cycles, r->sh2[0].total_cycles) << frame;
        EXPECT_EQ(m->sh2[1].total_cycles, r->sh2[1].total_cycles) << frame;
        EXPECT_EQ(m->m68k.clock, r->m68k.clock) << frame;
    }
    EXPECT_EQ(0, machine_state_load_chunk(r, 200, scratch.data(), 4));
    EXPECT_EQ(0, machine_state_load_chunk(r, MACHINE_STATE_EMU_CHUNK, scratch.data(), 31));
}

} // namespace

#include "console/machine/machine_bus_68k.h"

namespace {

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
