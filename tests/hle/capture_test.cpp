// The capture protocol: which hook calls set the command, capture a scene,
// mark a picture finished and show it.
#include <gtest/gtest.h>
#include "support/scene_kit.h"
#include "hle/capture.h"
#include "hle/scene_block.h"
#include "hle/smooth.h"
#include "console/stand_in/stand_in.h"

namespace {

struct Capture : ::testing::Test {
    void SetUp() override
    {
        kit_reset();
        kit_camera_at(0, 0, 0);
    }
};

TEST_F(Capture, CommandByteComesFromTheLowByteOfTheFirstPort)
{
    struct { uint32_t reg, value, size; uint8_t expect; } cases[] = {
        {0x21, 5, 1, 5},         // byte write to the odd offset
        {0x20, 5, 1, 0},         // byte write to the even offset: ignored
        {0x20, 0x1205, 2, 5},    // word write: its low byte
    };
    for (const auto &c : cases) {
        hle_capture.command = 0;
        hle_on_comm_write(0, c.reg, c.value, c.size);
        EXPECT_EQ(hle_capture.command, c.expect) << std::hex << c.reg << " " << c.value;
    }
}

TEST_F(Capture, OtherCommandsDropTheLatestPicture)
{
    ASSERT_NE(kit_capture(2), nullptr);
    EXPECT_EQ(hle_capture.latest, 0);
    hle_on_comm_write(0, 0x21, 7, 1);
    EXPECT_EQ(hle_capture.latest, HLE_NONE);
    // ... and capture stays off until the next 2 or 5.
    const int32_t taken = hle_capture.scenes_taken;
    hle_on_dreq_write(0x0600C9FE);
    EXPECT_EQ(hle_capture.scenes_taken, taken);
}

TEST_F(Capture, OnlyTheMasterMarksAPictureFinished)
{
    kit_capture(2);
    hle_on_comm_write(2, 0x23, 1, 1);           // slave
    EXPECT_EQ(hle_capture.finished, HLE_NONE);
    hle_on_comm_write(1, 0x23, 2, 1);           // master, but not 1
    EXPECT_EQ(hle_capture.finished, HLE_NONE);
    hle_on_comm_write(1, 0x22, 1, 2);           // master, word write of 1
    EXPECT_EQ(hle_capture.finished, 0);
}

TEST_F(Capture, OnlyTheBlocksLastWordTriggersCaptureInEitherMirror)
{
    // The counters run on from earlier tests: compare with the start.
    const int32_t start = hle_scene_count();
    hle_on_comm_write(0, 0x21, 2, 1);
    hle_on_dreq_write(0x0600C9FC);
    EXPECT_EQ(hle_scene_count(), start);
    hle_on_dreq_write(0x2600C9FE);
    EXPECT_EQ(hle_scene_count(), start + 1);
    hle_on_dreq_write(0x0600C9FE);
    EXPECT_EQ(hle_scene_count(), start + 2);
}

TEST_F(Capture, NewPictureGoesToTheLowestFreeBuffer)
{
    struct { int32_t finished, shown, expect; } cases[] = {
        {0, 1, 2}, {2, 0, 1}, {HLE_NONE, HLE_NONE, 0}, {1, 1, 0}, {0, HLE_NONE, 1},
    };
    for (const auto &c : cases) {
        hle_capture.finished = c.finished;
        hle_capture.shown = c.shown;
        kit_capture(2);
        EXPECT_EQ(hle_capture.latest, c.expect) << c.finished << " " << c.shown;
    }
}

TEST_F(Capture, SnapshotsKeepTheTwoNewestBlocksWithCommandAndFrame)
{
    kit_scene16(0x300, 0x1111);
    const int32_t frame = hle_capture.frame_count;
    kit_capture(2);
    hle_on_frame_end();
    hle_on_frame_end();
    kit_scene16(0x300, 0x2222);
    kit_capture(5);
    EXPECT_EQ(hle_capture.snapshot_count, 1 + 1);
    EXPECT_EQ(hle_capture.snapshots[0].block[0x300], 0x11);
    EXPECT_EQ(hle_capture.snapshots[0].command, 2);
    EXPECT_EQ(hle_capture.snapshots[0].frame, frame);
    EXPECT_EQ(hle_capture.snapshots[1].block[0x300], 0x22);
    EXPECT_EQ(hle_capture.snapshots[1].command, 5);
    EXPECT_EQ(hle_capture.snapshots[1].frame, frame + 2);
    kit_capture(2);
    EXPECT_EQ(hle_capture.snapshot_count, 2);
}

TEST_F(Capture, APictureIsShownOnlyAtAFlipAfterItIsFinished)
{
    const hle_picture_t *built = kit_capture(2);
    ASSERT_NE(built, nullptr);
    // Finished but the select bit has not changed: nothing new on display.
    hle_on_comm_write(1, 0x23, 1, 1);
    EXPECT_EQ(hle_on_frame_end(), nullptr);
    EXPECT_EQ(hle_shown(), nullptr);
    kit_set_fb_select(1);
    EXPECT_EQ(hle_on_frame_end(), built);
    EXPECT_EQ(hle_shown(), built);
    // The same bit again: none returned, the picture stays shown.
    EXPECT_EQ(hle_on_frame_end(), nullptr);
    EXPECT_EQ(hle_shown(), built);
}

TEST_F(Capture, AFailedBuildLeavesNoPictureForThatTick)
{
    kit_scene16(0x0C8, 0xFFFF);                 // command 5 with an empty line range
    EXPECT_EQ(kit_capture(5), nullptr);
    EXPECT_EQ(kit_finish_and_flip(), nullptr);
}

TEST_F(Capture, ResetForgetsPicturesButKeepsCounting)
{
    kit_capture(2);
    kit_finish_and_flip();
    hle_on_frame_end();
    const int32_t taken = hle_capture.scenes_taken, frames = hle_capture.frame_count;
    hle_smooth_built.valid = 1;
    hle_reset();
    EXPECT_EQ(hle_smooth_built.valid, 0);
    EXPECT_EQ(hle_shown(), nullptr);
    EXPECT_EQ(hle_capture.snapshot_count, 0);
    EXPECT_EQ(hle_capture.scenes_taken, taken);
    EXPECT_EQ(hle_capture.frame_count, frames);
    // The first flip after the reset shows nothing: no scene finished since.
    kit_set_fb_select(0);
    EXPECT_EQ(hle_on_frame_end(), nullptr);
    kit_set_fb_select(1);
    EXPECT_EQ(hle_on_frame_end(), nullptr);
    // A new scene, finished, then a flip: shown.
    const hle_picture_t *built = kit_capture(2);
    EXPECT_NE(kit_finish_and_flip(), nullptr);
    EXPECT_EQ(hle_shown(), built);
}

TEST_F(Capture, WithoutA32XGameNothingIsShown)
{
    kit_capture(2);
    hle_on_comm_write(1, 0x23, 1, 1);
    machine.rom_size = 0;
    kit_set_fb_select(1);
    const int32_t frames = hle_capture.frame_count;
    EXPECT_EQ(hle_on_frame_end(), nullptr);
    EXPECT_EQ(hle_capture.frame_count, frames + 1);
    machine.rom_size = KIT_ROM_SIZE;
}

TEST_F(Capture, TheCapturedBlockIsReadNotTheLiveOne)
{
    kit_scene16(0x300, 0xABCD);
    kit_capture(2);
    kit_scene16(0x300, 0x0000);                 // the game streams the next scene
    EXPECT_EQ(hle_game_read16u(0x0600C300), 0xABCD);
    EXPECT_EQ(hle_game_read16u(0x2600C300), 0xABCD);
    // Past the block: live SDRAM (bit 0 ignored), ROM, else 0.
    kit_sdram16(0xCA00, 0x1234);
    EXPECT_EQ(hle_game_read16u(0x0600CA01), 0x1234);
    kit_rom16(0x100, 0x5678);
    EXPECT_EQ(hle_game_read16u(0x22000100), 0x5678);
    EXPECT_EQ(hle_game_read32(0x0600CA00), 0x12340000u);
    EXPECT_EQ(hle_game_read16u(0x02000000 + KIT_ROM_SIZE), 0);
    EXPECT_EQ(hle_game_read16u(0x04000000), 0);
    EXPECT_EQ(hle_game_read16u(0x0600C9FF), hle_game_read16u(0x0600C9FE));
}

} // namespace
