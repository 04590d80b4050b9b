// Check mode over the demo race: the built program with -d on the demo
// cartridge, Start pressed by a scripted button so that the menu is short and
// the throttle held in the race. The composites equal the machine's frames,
// the SH2-fill composite equals them on every race frame (the menu's and the
// race's scenes), plane B as the program draws it matches the Mega Drive
// layer, and the GPU's picture agrees with the SH2s' on more than 85 % of the
// compared pixels of every picture.
#include "demo_fixture.h"
#include "demo/cart_writer.h"
#include "support/test_files.h"
#include "tests/shell/program_run.h"

#include <cstdio>
#include <string>

class DemoCheck : public ProgramFolder {};

TEST_F(DemoCheck, CheckModeOverTheRace)
{
    ASSERT_TRUE(demo_cartridge_write((folder + "/race.32x").c_str()));
    program_run_t run = program_run(zelk, { "-d", "330", "-t", "30", "-p", "6:S", "-p", "12:B", "race.32x" },
                                    folder, 300);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("checking frames 0 to 330\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("composite vs core: 0 of 331 frames differ (0 lines)\n"), std::string::npos) << run.out;
    int differ = -1, race = -1;
    size_t at = run.out.find("HLE composite (SH2s' fill) vs core: ");
    ASSERT_NE(at, std::string::npos) << run.out;
    ASSERT_EQ(sscanf(run.out.c_str() + at, "HLE composite (SH2s' fill) vs core: %d of %d race frames", &differ, &race), 2);
    EXPECT_EQ(differ, 0) << run.out;
    EXPECT_GT(race, 250);
    at = run.out.find("plane B as we draw it vs PicoDrive's MD layer: ");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(sscanf(run.out.c_str() + at, "plane B as we draw it vs PicoDrive's MD layer: %d of", &differ), 1);
    EXPECT_EQ(differ, 0) << run.out;
    int pictures = 0, below = -1;
    double average = 0, lowest = 0;
    at = run.out.find("HLE (GPU) vs SH2s: ");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(sscanf(run.out.c_str() + at, "HLE (GPU) vs SH2s: %d pictures, average %lf%%, lowest %lf%% (frame %*d), %d below",
                     &pictures, &average, &lowest, &below), 4) << run.out;
    EXPECT_GT(pictures, 80);
    EXPECT_GT(lowest, 85.0) << run.out;
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(file_exists(folder + "/composite_000330.ppm"));
    EXPECT_TRUE(file_exists(folder + "/hle_000330.ppm"));
}
