// States whose times do not fit together: each chunk alone well formed, but
// a processor's time far from the frame's start would have the scheduler
// spend minutes catching it up (a frozen program). Such a state is refused:
// the emu-state chunk itself when its own times are out of reach, and the
// whole set through machine_state_consistent when chunks disagree.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "console/machine/machine_boot.h"
#include "console/machine/machine_frame.h"
#include "console_machine/machine_cart_file.h"
#include "console_machine/machine_state_copy.h"

using namespace machine_state_copy;
using machine_cart_file::read_cartridge;

namespace {

constexpr int FRAMES = 5;
constexpr int64_t FRAME_MCLK = 313 * 3420;   // the longest (PAL) frame

std::unique_ptr<machine_t> running_hello(void)
{
    const std::vector<uint8_t> rom = read_cartridge("hello.32x");
    if (rom.empty())
        return nullptr;
    std::unique_ptr<machine_t> m(new machine_t);
    machine_init(m.get(), nullptr, nullptr);
    EXPECT_EQ(1, machine_load_rom(m.get(), rom.data(), (uint32_t)rom.size()));
    EXPECT_EQ(1, machine_boot(m.get()));
    for (int f = 0; f < FRAMES; f++)
        machine_frame(m.get(), 0);
    return m;
}

void put_le(uint8_t *p, uint64_t v, int n)
{
    for (int i = 0; i < n; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

TEST(MachineStateReach, EmuChunkTimesOutOfReachAreRefused)
{
    std::unique_ptr<machine_t> m = running_hello();
    if (!m)
        GTEST_SKIP() << "test cartridge hello.32x not built (cross tools missing)";
    std::vector<uint8_t> emu;
    for (const chunk_t &c : save_chunks(m.get()))
        if (c.id == MACHINE_STATE_EMU_CHUNK)
            emu = c.bytes;
    ASSERT_EQ(emu.size(), (size_t)MACHINE_STATE_EMU_SIZE);
    EXPECT_EQ(1, machine_state_load_chunk(m.get(), MACHINE_STATE_EMU_CHUNK, emu.data(), MACHINE_STATE_EMU_SIZE));
    // Offset of the field, its width, and a value out of reach: the start
    // negative or near 2^63; a count (MCLK, 68000 cycles, SH-2 clocks, Z80
    // T-states, VDP MCLK) two frames from the start, either way.
    const struct { int at, width; int64_t value; } cases[] = {
        {0, 8, -1},
        {0, 8, INT64_MAX - 5},
        {8, 4, 2 * FRAME_MCLK},
        {12, 4, -2 * FRAME_MCLK / 7},
        {16, 4, 2 * FRAME_MCLK * 3 / 7},
        {20, 4, -2 * FRAME_MCLK * 3 / 7},
        {24, 4, 2 * FRAME_MCLK / 15},
        {28, 4, -2 * FRAME_MCLK},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> bad = emu;
        put_le(bad.data() + c.at, (uint64_t)c.value, c.width);
        EXPECT_EQ(0, machine_state_load_chunk(m.get(), MACHINE_STATE_EMU_CHUNK, bad.data(), MACHINE_STATE_EMU_SIZE))
            << "field at " << c.at;
    }
}

// The emu chunk's counts are each relative to the frame's start in their
// processor's own unit (the start converted and rounded down); distinct
// non-zero counts catch a sign or a field taken for another.
TEST(MachineStateReach, EmuChunkCountsLandOnTheFramesStart)
{
    std::unique_ptr<machine_t> m(new machine_t);
    machine_init(m.get(), nullptr, nullptr);
    const int64_t start = 10 * 896040;
    const int32_t counts[6] = {100, -20, 300, -400, 50, 7};
    uint8_t emu[MACHINE_STATE_EMU_SIZE] = {};
    put_le(emu, (uint64_t)start, 8);
    for (int i = 0; i < 6; i++)
        put_le(emu + 8 + 4 * i, (uint32_t)counts[i], 4);
    ASSERT_EQ(1, machine_state_load_chunk(m.get(), MACHINE_STATE_EMU_CHUNK, emu, MACHINE_STATE_EMU_SIZE));
    EXPECT_EQ(m->frame_start, start);
    EXPECT_EQ(m->now, start + 100);
    EXPECT_EQ(m->m68k_given, start / 7 - 20);
    EXPECT_EQ(m->sh2_done[0], start * 3 / 7 + 300);
    EXPECT_EQ(m->sh2_done[1], start * 3 / 7 - 400);
    EXPECT_EQ(m->z80_done, start / 15 + 50);
    EXPECT_EQ(m->vdp_mclk, start + 7);
    // A state taken at power-on, before the first frame, starts at 0.
    put_le(emu, 0, 8);
    EXPECT_EQ(1, machine_state_load_chunk(m.get(), MACHINE_STATE_EMU_CHUNK, emu, MACHINE_STATE_EMU_SIZE));
}

TEST(MachineStateReach, ChunksThatDisagreeAreNotConsistent)
{
    std::unique_ptr<machine_t> m = running_hello();
    if (!m)
        GTEST_SKIP() << "test cartridge hello.32x not built (cross tools missing)";
    const std::vector<chunk_t> chunks = save_chunks(m.get());
    std::unique_ptr<machine_t> loaded(new machine_t);
    machine_init(loaded.get(), nullptr, nullptr);
    for (const chunk_t &c : chunks)
        ASSERT_EQ(1, machine_state_load_chunk(loaded.get(), c.id, c.bytes.data(), (uint32_t)c.bytes.size()));
    EXPECT_EQ(1, machine_state_consistent(loaded.get())) << "a state the machine saved";
    const std::function<void(machine_t *)> breaks[] = {
        [](machine_t *x) { x->m68k.ctx.cycles = 1 << 30; },             // a run of 2^30 cycles ahead
        [](machine_t *x) { x->m68k.ctx.cycles = -(1 << 30); },
        [](machine_t *x) { x->m68k.clock += (uint64_t)FRAME_MCLK; },    // seven frames ahead of its given time
        [](machine_t *x) { x->m68k.clock += (uint64_t)(FRAME_MCLK / 7 + 100); },   // just over a frame
        [](machine_t *x) { x->m68k.ctx.cycles = -(int32_t)(FRAME_MCLK / 7 + 100); },
        [](machine_t *x) { x->x32.vdp.now += FRAME_MCLK; },
        [](machine_t *x) { x->vdp.hold_mclk = (uint32_t)(2 * FRAME_MCLK); },
    };
    for (size_t i = 0; i < sizeof breaks / sizeof breaks[0]; i++) {
        std::unique_ptr<machine_t> bad(new machine_t);
        std::memcpy((void *)bad.get(), (const void *)loaded.get(), sizeof(machine_t));
        breaks[i](bad.get());
        EXPECT_EQ(0, machine_state_consistent(bad.get())) << "case " << i;
    }
    // The 32X VDP's clock is measured from the later of the two SH-2s:
    // half a frame past either one, with the other a frame behind, fits.
    constexpr int64_t SH2_FRAME = FRAME_MCLK * 3 / 7;
    for (int later = 0; later < 2; later++) {
        std::unique_ptr<machine_t> ok(new machine_t);
        std::memcpy((void *)ok.get(), (const void *)loaded.get(), sizeof(machine_t));
        ok->sh2_done[later ^ 1] = ok->sh2_done[later] - SH2_FRAME;
        ok->x32.vdp.now = ok->sh2_done[later] + SH2_FRAME / 2;
        EXPECT_EQ(1, machine_state_consistent(ok.get())) << "SH-2 " << later << " the later";
    }
}

} // namespace
