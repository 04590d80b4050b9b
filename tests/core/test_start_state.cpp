// The -l option at start-up, by running the built program in check mode:
// one frame, then the load; a file that is not a state ends the program with
// status 1 and its message.
#include "support/machine_kit.h"
#include "core/core.h"
#include "support/test_files.h"
#include "support/rom_image.h"
#include "support/emulator_kit.h"
#include "shell/state_load.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class StartStateTest : public MachineTest {
protected:
    std::string dir;
    void SetUp() override
    {
        MachineTest::SetUp();
        dir = temp_folder_make();
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(rom_image_write_emulated((dir + "/game.32x").c_str(), 0x1000), 1);
    }
    void TearDown() override
    {
        temp_folder_remove(dir);
        MachineTest::TearDown();
    }
    std::string text(const char *name) { return file_text(dir + "/" + name); }
    // Runs the program headless in check mode over frame 0 with -l state.
    int run_with_state(const std::string &state)
    {
        std::string cmd = "cd '" + dir + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "
                          "SDL_AUDIODRIVER=dummy '" ZELK_BINARY "' -d 0 -l '" + state +
                          "' game.32x > out.txt 2> err.txt";
        int status = system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(StartStateTest, FileThatIsNotAStateEndsWithStatusOne)
{
    FILE *f = fopen((dir + "/bad.mds").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("not a state at all", f);
    fclose(f);
    std::string state = dir + "/bad.mds";
    EXPECT_EQ(run_with_state(state), 1);
    std::string err = text("err.txt");
    EXPECT_NE(err.find("load_state @ 8: bad header\n"), std::string::npos) << err;
    EXPECT_NE(err.find(state + ": not a saved state\n"), std::string::npos) << err;
    EXPECT_EQ(text("out.txt").find("checking frames"), std::string::npos);
}

TEST_F(StartStateTest, MissingStateEndsWithStatusOne)
{
    std::string state = dir + "/none.mds";
    EXPECT_EQ(run_with_state(state), 1);
    EXPECT_NE(text("err.txt").find(state + ": not a saved state\n"), std::string::npos);
}

TEST_F(StartStateTest, StateOfAnotherCartridgeEndsWithStatusOne)
{
    // Any image can be given the accepted CRC over its header; the state
    // still names its own cartridge, and the program's is another.
    ASSERT_EQ(rom_image_write_supported((dir + "/other.32x").c_str(), 0x2000), 1);
    ASSERT_EQ(core_init((dir + "/other.32x").c_str(), 48000), 0);
    std::string state = dir + "/other.mds";
    ASSERT_EQ(core_save_state(state.c_str()), 1);
    EXPECT_EQ(run_with_state(state), 1);
    std::string err = text("err.txt");
    EXPECT_NE(err.find("load_state: state of another cartridge or core"), std::string::npos) << err;
    EXPECT_NE(err.find(state + ": not a saved state\n"), std::string::npos) << err;
}

TEST_F(StartStateTest, SavedStateLoadsBeforeTheCheck)
{
    // The state is saved by the machine running the same cartridge: the
    // emulator's, here as in the program.
    ASSERT_EQ(core_init((dir + "/game.32x").c_str(), 48000), 0);
    ASSERT_TRUE(emulator_kit_running());
    emulator_kit_ram()[0x100] = 0x5A;
    std::string state = dir + "/good.mds.gz";
    ASSERT_EQ(core_save_state(state.c_str()), 1);
    EXPECT_EQ(run_with_state(state), 0) << text("err.txt");
    std::string out = text("out.txt");
    size_t loaded = out.find("state loaded from " + state + "\n");
    EXPECT_NE(loaded, std::string::npos) << out;
    EXPECT_LT(loaded, out.find("checking frames 0 to 0"));
    // The same start-up step in this process: after its one frame the
    // machine holds what the state holds (the RAM byte set before saving).
    emulator_kit_ram()[0x100] = 0;
    emulator_kit_ram()[0x101] = 0x77;
    testing::internal::CaptureStdout();
    ASSERT_EQ(state_load_at_start(state.c_str()), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(core_m68k_ram()[0x100], 0x5A);
    EXPECT_EQ(core_m68k_ram()[0x101], 0x00);
}
