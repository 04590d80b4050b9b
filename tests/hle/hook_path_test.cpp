// The real hook path: the forwarders installed as at start-up, the 68000
// writing the scene command through its bus, the scene block streamed through
// the DREQ FIFO into SDRAM by the master's DMA channel 0, the master SH2
// reporting its drawing finished, and the 32X VDP flipping frame buffers.
#include <gtest/gtest.h>
#include "support/scene_kit.h"
#include "core/core.h"
#include "console/stand_in/bus_68k.h"
#include "console/stand_in/bus_sh2.h"
#include "console/stand_in/dreq.h"
#include "core/hooks.h"
#include "console/stand_in/stand_in.h"
#include "hle/capture.h"
#include "shell/forwarders.h"

namespace {

constexpr uint32_t PC = 0x880100;              // any 68000 program counter
constexpr uint32_t CHCR_WORD_INCREMENT = 0x4405; // DE, word size, destination +2

uint32_t square_model(void) { return kit_square_model(KIT_MODEL_AREA, 0x1100); }

TEST(HookPath, AStreamedSceneBecomesTheShownPicture)
{
    machine_reset(48000);
    kit_reset();
    forwarders_install();
    EXPECT_EQ(zelk_comm_write_hook, on_comm_write);
    EXPECT_EQ(zelk_dreq_write_hook, on_dreq_write);

    // The scene, laid out in SDRAM by the kit and then taken back out: the
    // DMA writes it again word by word, as the game's stream does.
    kit_camera_at(0, 0, 0);
    kit_focal(0x400);
    kit_record(14, {1, 0, 0, 0x40, 0, 0, 0, 0, square_model()});
    static uint16_t words[1280];
    for (int i = 0; i < 1280; i++)
        words[i] = (uint16_t)((machine.sdram[0xC000 + 2 * i] << 8) | machine.sdram[0xC000 + 2 * i + 1]);
    kit_scene_clear();

    bus68k_write16(PC, 0xA15100, 0x0001);               // adapter on
    const int32_t taken = hle_scene_count();
    bus68k_write16(PC, 0xA15120, 0x0002);               // scene command 2
    EXPECT_EQ(hle_capture.command, 2);

    sh2_peri_set32(0, SH2_SAR0, SH2_FIFO_ADDRESS);
    sh2_peri_set32(0, SH2_DAR0, 0x0600C000);
    sh2_peri_set32(0, SH2_TCR0, 1280);
    sh2_peri_set32(0, SH2_CHCR0, CHCR_WORD_INCREMENT);
    sh2_peri_set32(0, SH2_DMAOR, SH2_DMAOR_DME);
    bus68k_write16(PC, 0xA15110, 1280);                 // length
    bus68k_write16(PC, 0xA15106, 0x0004);               // 68S: transfer on
    for (int i = 0; i < 1280; i++) {
        bus68k_write16(PC, 0xA15112, words[i]);
        if (i < 1279) {
            ASSERT_EQ(hle_scene_count(), taken) << i;
        }
    }
    ASSERT_EQ(hle_scene_count(), taken + 1);
    const int32_t latest = hle_capture.latest;
    ASSERT_GE(latest, 0);
    const hle_picture_t *built = &hle_capture.frames[latest];
    ASSERT_EQ(built->polygon_count, 1);
    EXPECT_EQ(built->polygons[0].x[0], -25);

    // The master SH2 reports the picture drawn; the slave's report would not.
    sh2_write16(1, 0x06000100, 0x4022, 0x0001);
    EXPECT_EQ(hle_capture.finished, HLE_NONE);
    sh2_write16(0, 0x06000100, 0x4022, 0x0001);
    EXPECT_EQ(hle_capture.finished, latest);

    // The flip: frame-buffer select bit changed at a frame end.
    const int bit = machine.vdp32x_regs[CORE_32X_VDP_FB_CONTROL] & 1;
    machine.vdp32x_regs[CORE_32X_VDP_FB_CONTROL] = (uint16_t)(bit ^ 1);
    EXPECT_EQ(hle_on_frame_end(), built);
    EXPECT_EQ(hle_shown(), built);
    zelk_comm_write_hook = nullptr;
    zelk_dreq_write_hook = nullptr;
}

} // namespace
