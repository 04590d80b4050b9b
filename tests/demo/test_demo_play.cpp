// The demo race in play mode, end to end: the built program in a real window
// under its own X server (xvfb-run, 1600 x 900, no window manager), the demo
// cartridge given as the ROM operand from a subfolder, as scripts/play.sh
// gives it. So that the picture does not depend on how fast a loaded machine
// runs the program, the race is run here first, in this process, and saved;
// the program starts from that state (-l). The screenshot is checked by a few
// pixel rules; O saves the race to the slot and P brings it back.
#include "demo_fixture.h"
#include "demo/cart_writer.h"
#include "demo/program.h"
#include "core/core.h"
#include "support/test_files.h"
#include "tests/shell/program_run.h"
#include "tests/shell/x_session.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

static constexpr int RACE_FRAMES = (DEMO_MENU_TICKS + DEMO_COUNTDOWN_TICKS + 40) * DEMO_FRAMES_PER_TICK;

class DemoPlay : public ProgramFolder {
protected:
    void SetUp() override
    {
        if (system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && "
                   "command -v import >/dev/null") != 0)
            GTEST_SKIP() << "xvfb-run, xdotool or import missing";
        ProgramFolder::SetUp();
        ASSERT_TRUE(file_write(folder + "/zelk.ini", "widescreen = 1\n"));
        ASSERT_EQ(system(("mkdir -p " + folder + "/demo").c_str()), 0);
        ASSERT_TRUE(demo_cartridge_write((folder + "/demo/zelk-demo.32x").c_str()));
        // Into the race: past the menu and the countdown, the throttle held.
        ASSERT_EQ(demo_power_on(), 0);
        demo_run_frames(RACE_FRAMES, CORE_BUTTON_B);
        ASSERT_EQ(core_save_state((folder + "/race.mds").c_str()), 1);
    }
    // Starts the program on the demo (with -g), waits for its loop, runs
    // the steps (shell lines using $id, the window, and the session's wait
    // functions), then stops it with SIGTERM.
    int play(const std::string &steps)
    {
        return x_session_run(folder, x_session_start("./zelk -g -l race.mds demo/zelk-demo.32x") + steps +
                                         x_session_stop());
    }
};

// Counts the pixels of a rectangle that pass a rule.
template <typename Rule>
static int count(const ppm_t &s, int x0, int y0, int x1, int y1, Rule rule)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += rule(s.at(x, y));
    return n;
}

static bool sky(const uint8_t *p) { return p[2] > 150 && p[2] > p[0] + 40; }
static bool grass(const uint8_t *p) { return p[1] > 40 && p[1] > p[0] + 25 && p[1] > p[2] + 25; }
static bool white(const uint8_t *p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; }
static bool yellow(const uint8_t *p) { return p[0] > 200 && p[1] > 170 && p[2] < 90; }

// With widescreen 1 the race fills the 16:9 window: the sky and the 3D reach
// both edges, and the HUD sits at the edges (the lap at the left, the place
// at the right), outside the console's own 4:3 columns.
TEST_F(DemoPlay, WidescreenRaceWithTheHudAtTheEdges)
{
    // Debug captures until one was made at a refresh that drew the 3D; then
    // a picture of the window once the capture's notice has gone.
    ASSERT_EQ(play("capture_until_3d\n"
                   "picture_until_text shot.ppm 24 24 480 36 not\n"
                   "cp shot.ppm \"${ZELK_DEMO_SHOT:-/dev/null}\" 2>/dev/null || true\n"),
              0);
    EXPECT_EQ(file_text(folder + "/status.txt"), "0\n") << file_text(folder + "/err.txt");
    ppm_t s = ppm_read(folder + "/shot.ppm");
    ASSERT_GT(s.w, 0);
    ASSERT_GT(s.w * 9, s.h * 15) << "a wide picture";
    int edge = s.w / 16;                // outside the 4:3 part: 1/8 of the width on each side
    int top = s.h / 8, bottom = s.h * 7 / 8;
    EXPECT_GT(count(s, 0, 0, edge, top / 2, sky), edge * top / 4) << "sky at the left edge";
    EXPECT_GT(count(s, s.w - edge, 0, s.w, top / 2, sky), edge * top / 4) << "sky at the right edge";
    EXPECT_GT(count(s, 0, s.h / 2, edge, bottom, grass), edge * (bottom - s.h / 2) / 4) << "3D at the left";
    EXPECT_GT(count(s, s.w - edge, s.h / 2, s.w, bottom, grass), edge * (bottom - s.h / 2) / 4) << "3D at the right";
    EXPECT_GT(count(s, 0, 0, edge * 2, s.h / 4, white), 30) << "lap counter moved to the left edge";
    EXPECT_GT(count(s, s.w - edge * 2, 0, s.w, s.h / 4, white), 30) << "place moved to the right edge";
    // The speed, in yellow at the bottom right, stays in front of the 3D.
    EXPECT_GT(count(s, s.w - edge * 3, s.h * 3 / 4, s.w, s.h, yellow), 30) << "speed in front of the 3D";
}

// O saves the race into the slot beside the program, P loads it back (after
// the line of the -l load at the start).
TEST_F(DemoPlay, SlotKeysSaveAndRestoreTheRace)
{
    // The start's -l load prints the first "state loaded from" line.
    ASSERT_EQ(play("xdotool key --window \"$id\" o\nwait_lines '^state saved to ' 1 out.txt\n"
                   "xdotool key --window \"$id\" p\nwait_lines '^state loaded from ' 2 out.txt\n"),
              0);
    std::string out = file_text(folder + "/out.txt");
    size_t saved = out.find("state saved to ");
    size_t loaded = out.rfind("state loaded from ");   // the last: -l prints one too
    ASSERT_NE(saved, std::string::npos) << out << file_text(folder + "/err.txt");
    ASSERT_NE(loaded, std::string::npos) << out;
    EXPECT_LT(saved, loaded);
    EXPECT_TRUE(file_exists(folder + "/zelk.mds"));
    EXPECT_EQ(file_text(folder + "/zelk.mds.analog").size(), 28704u);
    EXPECT_EQ(file_text(folder + "/status.txt"), "0\n");
}
