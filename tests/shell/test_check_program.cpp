// Check mode of the built program on a synthetic cartridge the stand-in
// machine runs idle (no scene is ever shown): exit status, every line on
// both streams, the pictures and what they hold.
#include "tests/shell/program_run.h"
#include "tests/support/rom_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

struct CheckProgram : ProgramFolder {
    void SetUp() override
    {
        ProgramFolder::SetUp();
        ASSERT_TRUE(rom_image_write_supported((folder + "/game.32x").c_str(), 0x1000));
    }
    std::string file(const char *name) const { return file_text(folder + "/" + name); }
    program_run_t check(std::vector<std::string> args)
    {
        args.push_back("game.32x");
        return program_run(zelk, args, folder);
    }
};

// An idle console shows its backdrop, CRAM entry 0, black at power-on.
std::string black_picture(int w, int h)
{
    return "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + std::string((size_t)w * h * 3, '\0');
}

TEST_F(CheckProgram, FrameZeroAloneWithOneSummaryLine)
{
    program_run_t run = check({"-d", "0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "checking frames 0 to 0\n"
                       "composite vs core: 0 of 1 frames differ (0 lines)\n"
                       "wrote zelk_000000.ppm (320x224)\n"
                       "wrote composite_000000.ppm (320x224)\n");
    EXPECT_EQ(file("zelk_000000.ppm"), black_picture(320, 224));
    EXPECT_EQ(file("composite_000000.ppm"), black_picture(320, 224));
    EXPECT_FALSE(file_exists(folder + "/hle_000000.ppm"));
    EXPECT_FALSE(file_exists(folder + "/zelk.ini"));
}

TEST_F(CheckProgram, ThreeDChecksWithoutARace)
{
    program_run_t run = check({"-d", "2", "-t", "0", "-p", "1:SA"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "checking frames 0 to 2\n"
                       "composite vs core: 0 of 3 frames differ (0 lines)\n"
                       "HLE composite (SH2s' fill) vs core: 0 of 0 race frames differ\n"
                       "plane B as we draw it vs PicoDrive's MD layer: 0 of 0 race frames differ (first -1)\n"
                       "HLE (GPU) vs SH2s: 0 pictures, average 100.00%, lowest 100.00% (frame -1), 0 below 85%\n"
                       "wrote zelk_000002.ppm (320x224)\n"
                       "wrote composite_000002.ppm (320x224)\n");
}

TEST_F(CheckProgram, ExtraPictureNeedsAScaleOfTwoAndASceneOrPlaySettings)
{
    // No scene is visible: -r 2 alone writes no extra picture.
    program_run_t plain = check({"-d", "1", "-r", "2"});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out.find("_x2"), std::string::npos) << plain.out;
    EXPECT_FALSE(file_exists(folder + "/hle_000001_x2.ppm"));
    // With -b the play settings make it, 16:9 at scale 2: 436 x 2 by 224 x 2,
    // and without a scene there are no seams to count.
    program_run_t wide = check({"-d", "1", "-r", "2", "-b"});
    EXPECT_EQ(wide.status, 0);
    EXPECT_EQ(wide.out, "checking frames 0 to 1\n"
                        "composite vs core: 0 of 2 frames differ (0 lines)\n"
                        "wrote zelk_000001.ppm (320x224)\n"
                        "wrote composite_000001.ppm (320x224)\n"
                        "wrote hle_000001_x2.ppm (872x448)\n");
    EXPECT_EQ(file("hle_000001_x2.ppm"), black_picture(872, 448));
    // -r 1 with -b: no extra picture.
    program_run_t one = check({"-d", "0", "-r", "1", "-b"});
    EXPECT_EQ(one.out.find("_x"), std::string::npos) << one.out;
}

TEST_F(CheckProgram, ScaleBeyondTheLimitIsRefusedWithAMessage)
{
    program_run_t run = check({"-d", "0", "-r", "9", "-b"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "hle picture: scale 9 is not between 1 and 8, hle_000000_x9.ppm not written\n");
    EXPECT_FALSE(file_exists(folder + "/hle_000000_x9.ppm"));
}

TEST_F(CheckProgram, UnwritablePicturesAreReportedAndTheRunStillEnds)
{
    // A folder in the way of a picture: perror names it, the status is the
    // comparison's.
    ASSERT_EQ(mkdir((folder + "/zelk_000000.ppm").c_str(), 0755), 0);
    program_run_t run = check({"-d", "0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "zelk_000000.ppm: Is a directory\n");
    EXPECT_EQ(run.out, "checking frames 0 to 0\n"
                       "composite vs core: 0 of 1 frames differ (0 lines)\n"
                       "wrote composite_000000.ppm (320x224)\n");
}

} // namespace
