// Frames: an SH-2's drawing composed after the swap, two identical runs, and
// a saved state resuming to the same frames.
#include "console_machine/machine_fixture.h"
#include "console_machine/machine_state_copy.h"
#include "console/vdp/vdp_state.h"
#include "console/x32/x32_state.h"

using namespace machine_cart;
using namespace machine_fixture;
using namespace machine_state_copy;

namespace {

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
    EXPECT_EQ(31u, chunks.size());
    EXPECT_EQ(1, chunks.front().id);
    EXPECT_EQ(MACHINE_STATE_SSH2_TAGS_CHUNK, chunks.back().id);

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
    EXPECT_EQ(0, machine_state_load_chunk(r, VDP_CHUNK_EXTRA, scratch.data(), 3)) << "the VDP refuses it";
}

} // namespace

namespace {

TEST(MachineInterrupts, TheVInterruptReachesTheMasterOncePerFrameAndItsClearEndsIt)
{
    // Master: V enabled in its mask, SR mask 0, then an endless loop; the
    // handler (vector 70, level 12 auto-vectored) counts in SDRAM 0x100 and
    // clears V through 20004016. The slave loops with V masked.
    const uint16_t program[] = {
        0xD10B,   // 00 mov.l @(0x30),r1    r1 = 0x20004000
        0xE008,   // 02 mov #8,r0
        0x2101,   // 04 mov.w r0,@r1        V enabled
        0xE000,   // 06 mov #0,r0
        0x400E,   // 08 ldc r0,sr           interrupts open
        0xAFFE,   // 0A bra 0A
        0x0009,   // 0C  nop
    };
    const uint16_t handler[] = {
        0xD203,   // 40 mov.l @(0x50),r2    r2 = 0x26000100
        0x6322,   // 42 mov.l @r2,r3
        0x7301,   // 44 add #1,r3
        0x2232,   // 46 mov.l r3,@r2
        0xD102,   // 48 mov.l @(0x54),r1    r1 = 0x20004000
        0x811B,   // 4A mov.w r0,@(0x16,r1) V clear
        0x002B,   // 4C rte
        0x0009,   // 4E  nop
    };
    std::vector<uint8_t> rom = build({}, {});
    for (size_t i = 0; i < std::size(program); i++) put16(rom, SH2_SOURCE + 2 * (uint32_t)i, program[i]);
    for (size_t i = 0; i < std::size(handler); i++) put16(rom, SH2_SOURCE + 0x40 + 2 * (uint32_t)i, handler[i]);
    put32(rom, SH2_SOURCE + 0x30, 0x20004000);
    put32(rom, SH2_SOURCE + 0x50, 0x26000100);
    put32(rom, SH2_SOURCE + 0x54, 0x20004000);
    const uint32_t vector_70 = MASTER_VBR - SH2_BASE + 70 * 4;
    put32(rom, SH2_SOURCE + vector_70, SH2_BASE + 0x40);
    put32(rom, 0x3E4, SH2_BASE + 0x0A);
    booted b(rom);
    for (int frame = 1; frame <= 3; frame++) {
        machine_frame(b.m.get(), 0);
        EXPECT_EQ((uint32_t)frame, (uint32_t)sdram_word(b.m.get(), 0x100) << 16 | sdram_word(b.m.get(), 0x102));
    }
    EXPECT_EQ(0, x32_irq_level(&b.m->x32, 1));
}

} // namespace
