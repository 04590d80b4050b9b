// One game tick through the real hook path: a machine program standing in
// for the game's 68000 and SH2s sends scene command 2, streams the scene
// block through DREQ, has the master SH2 report the end of its drawing and
// flips the frame buffers; the front end's forwarders hand it all to the
// scene capture, whose picture then comes on display.
#include "support/machine_kit.h"
#include "core/core.h"
#include "hle/capture.h"
#include "shell/forwarders.h"
#include "support/scene_kit.h"

static constexpr uint32_t SCENE_BLOCK = 0x0600C000;
static constexpr int SCENE_WORDS = 1280;
static uint16_t block[SCENE_WORDS];    // what the "68000" streams

// Line 20: command and the block; line 100: the master reports it drew the
// scene; vertical blank: it flips the frame buffers.
static void game_tick(int line)
{
    const uint32_t pc68k = 0x880400, pc_master = 0x06000300;
    if (line == 20) {
        bus68k_write16(pc68k, M68K_COMM_BASE, 0x0002);
        kit_setup_dreq_channel(0, SCENE_BLOCK | SH2_CACHE_THROUGH, SCENE_WORDS);
        bus68k_write16(pc68k, M68K_SYS_BASE + 0x10, SCENE_WORDS);
        bus68k_write16(pc68k, M68K_SYS_BASE + 0x06, 0x0004);
        for (int i = 0; i < SCENE_WORDS; i++)
            bus68k_write16(pc68k, M68K_DREQ_FIFO, block[i]);
    }
    if (line == 100)
        sh2_write16(0, pc_master, 0x20004022, 0x0001);
    if (line == 230) {
        uint32_t control = sh2_read16(0, pc_master, 0x2000410A);
        sh2_write16(0, pc_master, 0x2000410A, (control & 1) ^ 1);
    }
}

// The scene kit lays a prop model in ROM and a scene block (camera and the
// prop ahead of it) in SDRAM; the block is taken out of SDRAM and streamed
// back in through DREQ by the program.
TEST_F(MachineTest, SceneStreamedThroughTheMachineComesOnDisplay)
{
    kit_reset();
    uint32_t quad = kit_model_begin(0x40000);
    kit_vertex(-16, 0, 0);
    kit_vertex(16, 0, 0);
    kit_vertex(16, 16, 0);
    kit_vertex(-16, 16, 0);
    kit_quad(0x0000, 0x4100, 0, 1, 2, 3);
    kit_model_end();
    kit_camera_at(0, 0, 0);
    kit_record(59, { 1, 0, 0, 0x100, 0, 0, 0, 0x100, quad });
    for (int i = 0; i < SCENE_WORDS; i++) {
        block[i] = (uint16_t)(machine.sdram[0xC000 + 2 * i] << 8 | machine.sdram[0xC000 + 2 * i + 1]);
        machine.sdram[0xC000 + 2 * i] = machine.sdram[0xC000 + 2 * i + 1] = 0;
    }
    kit_enable_adapter();
    forwarders_install();
    int32_t before = hle_scene_count();
    machine_program = game_tick;
    machine_run_frame(0);
    EXPECT_EQ(hle_scene_count(), before + 1);
    // The streamed words are in SDRAM again (word 0x80: the camera record's type).
    EXPECT_EQ(machine.sdram[0xC100] << 8 | machine.sdram[0xC101], block[0x80]);
    EXPECT_NE(block[0x80], 0);
    // The flip happened in the vertical blank, so this frame end sees it.
    EXPECT_EQ(core_32x_vdp_regs()[CORE_32X_VDP_FB_CONTROL] & CORE_32X_FB_SELECT, 1);
    const hle_picture_t *shown = hle_on_frame_end();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->command, 2);
    EXPECT_GT(shown->polygon_count, 0);
    EXPECT_EQ(hle_shown(), shown);
    hle_reset();
}
