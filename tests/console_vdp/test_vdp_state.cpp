// The VDP's state chunks: a chip saved in the middle of a frame, with a fill
// running and interrupts pending, and loaded into a fresh chip goes on
// exactly as the original does; short and malformed chunks.
#include "console_vdp/vdp_kit.h"
#include "console/vdp/vdp_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const int CHUNKS[] = { VDP_CHUNK_VRAM, VDP_CHUNK_CRAM, VDP_CHUNK_VSRAM, VDP_CHUNK_EXTRA, VDP_CHUNK_VIDEO };

// A busy scene: random memories, planes, 80 sprites, H interrupts each line.
void busy_scene(vdp_kit_t *k)
{
    kit_random_t r = { 0xABCDEFu };
    static uint16_t words[0x8000];
    for (auto &w : words)
        w = (uint16_t)kit_next(&r);
    kit_vram_words(k, 0, words, 0x8000);
    for (int i = 0; i < 64; i++)
        kit_cram(k, i, (uint16_t)kit_next(&r));
    for (int i = 0; i < VDP_VSRAM_USED; i++)
        kit_vsram(k, i, (uint16_t)kit_next(&r));
    const int regs[][2] = { { 0, 0x14 }, { 2, 0x30 }, { 3, 0x2C }, { 4, 0x07 }, { 5, 0x54 }, { 7, 0x12 },
                            { 10, 3 }, { 11, 0x07 }, { 12, 0x89 }, { 13, 0x2B }, { 16, 0x01 }, { 17, 0x85 },
                            { 18, 0x06 } };
    for (const auto &p : regs)
        kit_register(k, p[0], p[1]);
    for (int i = 0; i < VDP_MAX_SPRITES; i++)
        kit_vram_word(k, 0xA803 + (uint32_t)i * 8 - 1, (uint16_t)((kit_next(&r) & 0x0F00) | (i + 1) % 80));
}

// What a machine would see of the chip, line by line: interrupts (taken
// as they come), status, counters and the DMA's progress.
std::vector<uint32_t> trace(vdp_kit_t *k, int lines)
{
    std::vector<uint32_t> t;
    for (int i = 0; i < lines; i++) {
        vdp_run(&k->chip, VDP_MCLK_PER_LINE / 3);
        int level = vdp_m68k_irq_level(&k->chip);
        vdp_m68k_irq_ack(&k->chip, level);
        t.push_back((uint32_t)level << 16 | vdp_read_status(&k->chip));
        t.push_back(vdp_read_hv(&k->chip));
        t.push_back(k->chip.dma_left);
        t.push_back(vdp_take_m68k_hold(&k->chip));
    }
    return t;
}

TEST(VdpState, ResumesMidFrameLikeTheOriginal)
{
    vdp_kit_t *a = kit_new();
    busy_scene(a);
    kit_run_to_row(a, 100);
    vdp_run(&a->chip, 1234);
    // A fill under way and a half-written command, past the line's V step.
    kit_register(a, VDP_REG_MODE2, 0x74);
    kit_register(a, VDP_REG_INCREMENT, 1);
    kit_register(a, VDP_REG_DMA_LENGTH_LOW, 0x00);
    kit_register(a, VDP_REG_DMA_LENGTH_HIGH, 0x08);
    kit_register(a, VDP_REG_DMA_SOURCE_HIGH, 0x80);
    kit_command(a, VDP_CODE_VRAM_WRITE | VDP_CODE_DMA, 0x6000);
    vdp_write_data(&a->chip, 0x7700);
    vdp_run(&a->chip, 3420 + 1700);
    vdp_write_control(&a->chip, 0x4000);
    ASSERT_EQ(a->chip.dma_kind, VDP_DMA_FILL);
    ASSERT_GT(a->chip.clock, 2640);

    std::vector<std::vector<uint8_t>> saved;
    for (int id : CHUNKS) {
        std::vector<uint8_t> chunk(vdp_state_chunk_size(id));
        ASSERT_EQ(vdp_state_save(&a->chip, id, chunk.data(), chunk.size()), chunk.size());
        saved.push_back(chunk);
    }
    vdp_kit_t *b = kit_new();
    for (size_t i = 0; i < saved.size(); i++)
        ASSERT_EQ(vdp_state_load(&b->chip, CHUNKS[i], saved[i].data(), saved[i].size()), 1);
    vdp_state_loaded(&b->chip, 1);

    std::vector<uint32_t> seen[2];
    int n = 0;
    for (vdp_kit_t *k : { a, b }) {
        vdp_write_control(&k->chip, 0x0000);   // completes the half command
        seen[n++] = trace(k, 900);   // 300 lines: past the next frame's start
        kit_run_frame(k);            // every row drawn again
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(memcmp(a->screen, b->screen, sizeof a->screen), 0);
    EXPECT_EQ(memcmp(a->line_bytes, b->line_bytes, sizeof a->line_bytes), 0);
    EXPECT_EQ(memcmp(a->chip.vram, b->chip.vram, sizeof a->chip.vram), 0);
    EXPECT_EQ(a->chip.address, b->chip.address);
}

TEST(VdpState, VideoChunkLayout)
{
    vdp_kit_t *k = kit_new();
    kit_register(k, VDP_REG_MODE2, 0x74);
    kit_run_to_row(k, 100);
    vdp_run(&k->chip, 1200);
    uint8_t chunk[VDP_VIDEO_CHUNK_BYTES];
    ASSERT_EQ(vdp_state_save(&k->chip, VDP_CHUNK_VIDEO, chunk, sizeof chunk), sizeof chunk);
    EXPECT_EQ(chunk[1], 0x74);
    EXPECT_EQ(chunk[32], 100);
    EXPECT_EQ(chunk[33], 0);
    EXPECT_EQ(chunk[34], 0xB0);
    EXPECT_EQ(chunk[35], 0x04);
}

TEST(VdpState, ShortFixedChunkFillsTheStart)
{
    vdp_kit_t *k = kit_new();
    const uint8_t cram[6] = { 0x0E, 0x00, 0x22, 0x02, 0xFF, 0xFF };
    ASSERT_EQ(vdp_state_load(&k->chip, VDP_CHUNK_CRAM, cram, 5), 1);
    EXPECT_EQ(k->chip.cram[0], 0x000E);
    EXPECT_EQ(k->chip.cram[1], 0x0222);
    EXPECT_EQ(k->chip.cram[2], 0);   // only half a word given
}

TEST(VdpState, MalformedExtraChunkChangesNothing)
{
    vdp_kit_t *k = kit_new();
    std::vector<uint8_t> chunk(VDP_EXTRA_CHUNK_BYTES, 0);
    chunk[0] = VDP_EXTRA_VERSION;
    chunk[1] = 9;   // no such DMA kind
    EXPECT_EQ(vdp_state_load(&k->chip, VDP_CHUNK_EXTRA, chunk.data(), chunk.size()), 0);
    chunk[1] = 0;
    EXPECT_EQ(vdp_state_load(&k->chip, VDP_CHUNK_EXTRA, chunk.data(), chunk.size() - 1), 0);
    EXPECT_EQ(vdp_state_load(&k->chip, 2, chunk.data(), 16), 0);
    EXPECT_EQ(vdp_state_save(&k->chip, VDP_CHUNK_VRAM, chunk.data(), chunk.size()), 0u);
}

} // namespace
