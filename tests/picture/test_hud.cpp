// HUD detection through the machine's SH2 access hook and the shell's
// forwarder: item table reads, frame-buffer writes byte by byte, the clearing
// at a buffer switch, the answers per pixel, and the grouping per refresh.
#include "picture_kit.h"

#include "core/core.h"
#include "picture/hud.h"
#include "picture/layers.h"
#include "renderer/picture_facts.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cstring>

static constexpr uint32_t PC = 0x06001000;

class Hud : public ::testing::Test {
protected:
    int saved_widescreen = 0;
    void SetUp() override
    {
        pkit_reset();
        saved_widescreen = widescreen;
    }
    void TearDown() override
    {
        widescreen = saved_widescreen;
        kit_reset_machine();
    }
    // Item records: item n has type types[n - 1] in its first byte.
    void item_types(const uint8_t *types, int count)
    {
        for (int n = 1; n <= count; n++)
            machine.sdram[0xC800 + 16 * (n - 1)] = types[n - 1];
    }
};

TEST_F(Hud, TableReadThroughTheCacheThroughAliasSelectsTheItem)
{
    const uint8_t types[3] = {4, 9, 12};
    item_types(types, 3);
    sh2_read8(0, PC, 0x2600C815);
    EXPECT_EQ(hud_current_item, 2);
    EXPECT_EQ(hud_current_type, 9);
    sh2_read32(0, PC, 0x0600C9FC);
    EXPECT_EQ(hud_current_item, 32);
    sh2_read16(0, PC, 0x0600C020);
    EXPECT_EQ(hud_current_item, 32);   // reads elsewhere change nothing
    sh2_read16(1, PC, 0x0600C800);      // nor do the slave's
    EXPECT_EQ(hud_current_item, 32);
    sh2_read16(0, PC, 0x0600C800);
    EXPECT_EQ(hud_current_item, 1);
    EXPECT_EQ(hud_current_type, 4);
    // A write into the table is no read of it.
    sh2_write16(0, PC, 0x0600C830, 0);
    EXPECT_EQ(hud_current_item, 1);
}

TEST_F(Hud, LongWriteRecordsEachByte)
{
    const uint8_t types[2] = {3, 5};
    item_types(types, 2);
    int fb = core_32x_draw_buffer();
    sh2_read8(0, PC, 0x0600C810);                 // item 2, type 5
    sh2_write32(0, PC, 0x04000100, 0xFFFFFFFF);
    for (uint32_t o = 0x100; o < 0x104; o++) {
        EXPECT_EQ(written[fb][o], 1);
        EXPECT_EQ(written_item[fb][o], 2);
    }
    sh2_read8(0, PC, 0x0600C800);                 // item 1, type 3
    sh2_write32(0, PC, 0x24000100, 0x00FF0000);
    EXPECT_EQ(written[fb][0x100], 0);
    EXPECT_EQ(written[fb][0x101], 1);
    EXPECT_EQ(written[fb][0x102], 0);
    EXPECT_EQ(written[fb][0x103], 0);
    EXPECT_EQ(written_item[fb][0x100], 0);
    EXPECT_EQ(written_item[fb][0x101], 1);
    EXPECT_EQ(drawn_types[fb], 1 << 3 | 1 << 5);
    EXPECT_EQ(hud_drawn_types(fb), 1 << 3 | 1 << 5);
    // The slave's writes are not the HUD.
    sh2_write32(1, PC, 0x04000100, 0xFFFFFFFF);
    EXPECT_EQ(written[fb][0x100], 0);
}

TEST_F(Hud, OverwriteImageTouchesOnlyItsNonZeroBytes)
{
    int fb = core_32x_draw_buffer();
    sh2_read8(0, PC, 0x0600C830);                 // item 4
    sh2_write32(0, PC, 0x04000100, 0x11111111);
    sh2_read8(0, PC, 0x0600C840);                 // item 5
    sh2_write32(0, PC, 0x04020100, 0x00FF0000);
    const uint8_t want_item[4] = {4, 5, 4, 4};
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(written[fb][0x100 + i], 1);
        EXPECT_EQ(written_item[fb][0x100 + i], want_item[i]);
    }
    // Words and bytes too, and the offset wraps into the buffer.
    sh2_write16(0, PC, 0x0403FFFE, 0x0007);
    EXPECT_EQ(written[fb][0x1FFFF], 1);
    sh2_write8(0, PC, 0x0401FFFE, 0x00);
    EXPECT_EQ(written[fb][0x1FFFE], 0);
}

TEST_F(Hud, WritesMarkTheirOwnBytesOnly)
{
    // Each write of 1, 2 or 4 bytes marks exactly those bytes: not the one
    // before, not the one after.
    int fb = core_32x_draw_buffer();
    sh2_read8(0, PC, 0x0600C820);                 // item 3
    const struct {
        uint32_t address, size;
    } cases[] = {{0x04000200, 1}, {0x04000301, 1}, {0x04000400, 2}, {0x04000500, 4}, {0x04020600, 4},
                 {0x04020702, 2}};
    for (const auto &c : cases) {
        uint32_t o = c.address & 0x1FFFF;
        if (c.size == 1)
            sh2_write8(0, PC, c.address, 0x5A);
        else if (c.size == 2)
            sh2_write16(0, PC, c.address, 0x5A5A);
        else
            sh2_write32(0, PC, c.address, 0x5A5A5A5A);
        for (uint32_t i = 0; i < c.size; i++)
            EXPECT_EQ(written_item[fb][o + i], 3) << std::hex << c.address << " byte " << i;
        EXPECT_EQ(written[fb][o - 1], 0) << std::hex << c.address;
        EXPECT_EQ(written[fb][o + c.size], 0) << std::hex << c.address;
        EXPECT_EQ(written_item[fb][o + c.size], 0) << std::hex << c.address;
    }
}

TEST_F(Hud, TheFrameBufferWindowsEdges)
{
    // 0x04000000 to 0x0401FFFF is the frame buffer (zero bytes recorded as
    // not written), 0x04020000 to 0x0403FFFF its overwrite image (zero bytes
    // skipped); below and above the window nothing is recorded.
    int fb = core_32x_draw_buffer();
    sh2_read8(0, PC, 0x0600C810);                 // item 2
    sh2_write8(0, PC, 0x04000000, 0x31);
    EXPECT_EQ(written_item[fb][0], 2);
    sh2_write8(0, PC, 0x0401FFFF, 0x32);
    EXPECT_EQ(written_item[fb][0x1FFFF], 2);
    // A zero byte at the buffer's last byte clears it; the same zero through
    // the overwrite image's first byte leaves offset 0 alone.
    sh2_write8(0, PC, 0x0401FFFF, 0x00);
    EXPECT_EQ(written[fb][0x1FFFF], 0);
    sh2_write8(0, PC, 0x04020000, 0x00);
    EXPECT_EQ(written[fb][0], 1);
    sh2_read8(0, PC, 0x0600C830);                 // item 4
    sh2_write8(0, PC, 0x0403FFFF, 0x33);
    EXPECT_EQ(written_item[fb][0x1FFFF], 4);
    // Outside the window.
    memset(written[fb], 0, sizeof written[fb]);
    sh2_write8(0, PC, 0x03FFFFFF, 0x34);
    sh2_write8(0, PC, 0x04040000, 0x35);
    sh2_write16(0, PC, 0x04040000, 0x3535);
    for (uint32_t o : {0u, 1u, 0x1FFFFu})
        EXPECT_EQ(written[fb][o], 0) << o;
}

TEST_F(Hud, FirstWriteAndEachSwitchClearTheBuffersRecord)
{
    int fb = core_32x_draw_buffer();
    EXPECT_EQ(target, -1);
    written[fb][0x500] = 1;
    written_item[fb][0x500] = 9;
    drawn_types[fb] = 0x40;
    sh2_write8(0, PC, 0x04000010, 0x22);
    EXPECT_EQ(target, fb);
    EXPECT_EQ(written[fb][0x500], 0);
    EXPECT_EQ(written_item[fb][0x500], 0);
    EXPECT_EQ(written[fb][0x10], 1);
    // Same buffer: the record grows.
    sh2_write8(0, PC, 0x04000011, 0x22);
    EXPECT_EQ(written[fb][0x10], 1);
    // The SH2s switch buffers (the flip is asked for in the blank): the other
    // buffer's record starts afresh, this one's stays for the display.
    written[1 - fb][0x600] = 1;
    sh2_write16(0, PC, 0x2000410A, (uint16_t)(1 - (core_32x_vdp_regs()[5] & 1)));
    ASSERT_NE(core_32x_draw_buffer(), fb);
    sh2_write8(0, PC, 0x04000020, 0x01);
    EXPECT_EQ(target, 1 - fb);
    EXPECT_EQ(written[1 - fb][0x600], 0);
    EXPECT_EQ(written[1 - fb][0x20], 1);
    EXPECT_EQ(written[fb][0x10], 1);
}

TEST_F(Hud, PixelAnswersFollowTheGamesLineLayout)
{
    int fb = 1;
    uint32_t o = pkit_pixel_offset(37, 101);
    written[fb][o] = 1;
    written_item[fb][o] = 6;
    EXPECT_EQ(hud_keep_framebuffer_pixel(fb, 37, 101), 1);
    EXPECT_EQ(hud_item(fb, 37, 101), 6);
    EXPECT_EQ(hud_keep_framebuffer_pixel(fb, 37, 100), 0);
    EXPECT_EQ(hud_item(fb, 37, 100), 0);
    // A line laid out elsewhere is kept whole and names no item.
    pkit_fb_word(fb, 37 * 2, 0x0100);
    EXPECT_EQ(hud_keep_framebuffer_pixel(fb, 37, 100), 1);
    EXPECT_EQ(hud_item(fb, 37, 101), 0);
}

// Drawn by the master SH2 through the machine, then shown and captured.
TEST_F(Hud, LayerCaptureTakesTheAnswersOfTheShownBuffer)
{
    const uint8_t types[3] = {1, 2, 3};
    item_types(types, 3);
    // Buffer 0 is shown, so the SH2s draw into buffer 1.
    ASSERT_EQ(core_32x_draw_buffer(), 1);
    machine_program = [](int line) {
        if (line != 230)
            return;
        sh2_read8(0, PC, 0x0600C820);   // item 3
        for (int x = 20; x < 30; x += 2)
            sh2_write16(0, PC, 0x04000000 + pkit_pixel_offset(50, x), 0x0909);
        sh2_write16(0, PC, 0x2000410A, 0x0001);   // show buffer 1 from the blank on
    };
    pkit_run_frame();
    machine_program = nullptr;
    pkit_run_frame();
    int r = PKIT_TOP + 50;
    ASSERT_EQ(layers.has_32x[r], 1);
    for (int x = 0; x < 320; x++) {
        bool drawn = x >= 20 && x < 30;
        ASSERT_EQ(layers.keep_32x[r][x], drawn ? 1 : 0) << x;
        ASSERT_EQ(layers.hud_item_id[r][x], drawn ? 3 : 0) << x;
        ASSERT_EQ(layers.x32_index[r][x], drawn ? 9 : 0) << x;
    }
    EXPECT_EQ(layers.hud_types, 1 << 3);
}

// Items spanning given columns on one line each.
static void item_spans(const int (*spans)[2], int count)
{
    for (int i = 0; i < count; i++) {
        int r = PKIT_TOP + 10 + i;
        layers.has_32x[r] = 1;
        for (int x = spans[i][0]; x <= spans[i][1]; x++)
            layers.hud_item_id[r][x] = (uint8_t)(i + 1);
    }
}

TEST_F(Hud, GroupsByTheColumnsAnItemSpans)
{
    const int spans[][2] = {{100, 139}, {100, 140}, {181, 250}, {180, 250}, {0, 319}, {0, 0}, {319, 319}};
    item_spans(spans, 7);
    // Item 8 on a line without the 32X layer does not count.
    layers.hud_item_id[PKIT_TOP + 100][5] = 8;
    // Item 9 drawn above the visible lines does not count either.
    layers.has_32x[2] = 1;
    layers.hud_item_id[2][5] = 9;
    widescreen = 1;
    hud_update_groups(pkit_scene(16, 207, 2));
    const uint8_t want[] = {0, 1, 2, 3, 2, 2, 1, 3, 0, 0, 0};
    for (int i = 0; i <= 10; i++)
        EXPECT_EQ(hud_group[i], want[i]) << "item " << i;
    EXPECT_EQ(moving_hud, 1);
}

TEST_F(Hud, HudMovesOnlyInAWideRaceWithoutStillTypes)
{
    struct case_t {
        int widescreen, command, types;
        bool scene;
        int moving;
    };
    const case_t cases[] = {
        {1, 2, 0, true, 1},
        {2, 2, 1 << 3 | 1 << 31, true, 1},
        {1, 2, 1 << 7, true, 0},
        {3, 2, 1 << 8, true, 0},
        {1, 2, 1 << 10 | 1 << 2, true, 0},
        {1, 2, 1 << 9 | 1 << 6 | 1 << 11, true, 1},
        {0, 2, 0, true, 0},
        {1, 5, 0, true, 0},
        {1, 2, 0, false, 0},
    };
    for (const case_t &c : cases) {
        widescreen = c.widescreen;
        layers.hud_types = c.types;
        moving_hud = -1;
        hud_update_groups(c.scene ? pkit_scene(16, 207, c.command) : nullptr);
        EXPECT_EQ(moving_hud, c.moving) << c.widescreen << " " << c.command << " " << c.types;
    }
}
