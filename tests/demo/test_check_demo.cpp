// Check mode of the built program on the demo race: its scenes, frame-buffer
// drawing and HUD come through the machine's hooks exactly as the game's, so
// every check has something to compare, and the program's picture path must
// reproduce the console's frames.
#include "demo_fixture.h"
#include "tests/shell/program_run.h"

#include <gtest/gtest.h>

// g++ 12 warns inside <regex> itself when the sanitizers are on (a false
// "may be used uninitialized" in its automaton); the warning is not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <string>

namespace {

struct CheckDemo : ProgramFolder {};

TEST_F(CheckDemo, EveryCheckAgreesOnTheRace)
{
    program_run_t run = program_run(zelk, {"-d", "60", "-t", "0", "-r", "2", demo_cartridge_path()}, folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        run.out, m,
        std::regex("^checking frames 0 to 60\n"
                   "composite vs core: 0 of 61 frames differ \\(0 lines\\)\n"
                   "HLE composite \\(SH2s' fill\\) vs core: 0 of ([0-9]+) race frames differ\n"
                   "plane B as we draw it vs PicoDrive's MD layer: 0 of ([0-9]+) race frames differ \\(first -1\\)\n"
                   "HLE \\(GPU\\) vs SH2s: ([0-9]+) pictures, average ([0-9.]+)%, lowest ([0-9.]+)% \\(frame ([0-9]+)\\), "
                   "0 below 85%\n"
                   "wrote zelk_000060.ppm \\(320x224\\)\n"
                   "wrote composite_000060.ppm \\(320x224\\)\n"
                   "wrote hle_000060.ppm \\(320x224\\)\n"
                   "HLE seams at 2x \\(original vertices\\): [0-9]+ pixels\n"
                   "wrote hle_000060_x2.ppm \\(640x448\\)\n$")))
        << run.out;
    int race_frames = std::stoi(m[1]);
    EXPECT_EQ(std::stoi(m[2]), race_frames);
    // A scene every third frame once the race shows: about a third of the
    // race frames bring a new picture to the GPU check.
    EXPECT_GT(race_frames, 30);
    int pictures = std::stoi(m[3]);
    EXPECT_GE(pictures * 3, race_frames - 3);
    EXPECT_LE(pictures * 3, race_frames + 3);
    EXPECT_GE(std::stod(m[4]), std::stod(m[5]));
    EXPECT_GE(std::stod(m[5]), 85.0);
    // Every composite matched, so the last one read back is the console's frame.
    std::string zelk_picture = file_text(folder + "/zelk_000060.ppm");
    EXPECT_EQ(zelk_picture.size(), 15u + 320 * 224 * 3);
    EXPECT_EQ(file_text(folder + "/composite_000060.ppm"), zelk_picture);
    EXPECT_EQ(file_text(folder + "/hle_000060_x2.ppm").size(), 15u + 640 * 448 * 3);
}

} // namespace
