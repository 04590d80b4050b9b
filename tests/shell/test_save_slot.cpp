// The save slot end to end: the built program in a real window under its own
// X server, keys typed with xdotool (through the XTEST extension, as a real
// keyboard), stopped with SIGTERM. The stand-in machine runs no game code for
// the synthetic cartridge, so what is checked is what the slot keys leave
// behind: the printed lines, the two slot files and the input record.
#include "shell/program_run.h"
#include "shell/x_session.h"
#include "support/rom_image.h"

#include "analog/analog_record.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static constexpr uint32_t ROM_SIZE = 0x10000;
static constexpr uid_t NOBODY = 65534;

// Once the player's loop has run, gives its window the keyboard focus and
// runs the steps (keys, each followed by a wait for what it does), then
// stops it and keeps its status.
static std::string key_script(const std::string &player, const std::string &steps)
{
    return x_session_start(player) + "xdotool windowfocus --sync \"$id\"\n" + steps + x_session_stop();
}

// A key, then a wait until the count-th line of standard output matches.
static std::string key_then_line(const char *key, const char *line, int count = 1)
{
    return std::string("xdotool key ") + key + "\nwait_lines '" + line + "' " + std::to_string(count) + " out.txt\n";
}

class SaveSlot : public ProgramFolder {
protected:
    void SetUp() override
    {
        if (!x_session_tools_present())
            GTEST_SKIP() << "xvfb-run, xdotool or import missing";
        ProgramFolder::SetUp();
        ASSERT_TRUE(rom_image_write_supported(path("game.32x").c_str(), ROM_SIZE));
    }
    std::string path(const char *name) const { return folder + "/" + name; }
    // Runs the player under a fresh X server (which takes any client: the
    // read-only run's player is another user).
    void play(const std::string &player, const std::string &steps)
    {
        ASSERT_EQ(x_session_run(folder, key_script(player, steps)), 0);
        ASSERT_EQ(file_text(path("status.txt")), "0\n") << file_text(path("err.txt"));
    }
    std::string out(void) const { return file_text(path("out.txt")); }
};

TEST_F(SaveSlot, LoadWithoutSlotThenSaveThenLoadWhileRecording)
{
    // Keys are read in order: once the save's line is out, the P before it
    // (no slot yet) has been handled too.
    play("./zelk -o rec.txt game.32x",
         "xdotool key p\n" + key_then_line("o", "^state saved to ") + key_then_line("p", "^state loaded from "));
    std::string o = out();
    std::string slot = path("zelk.mds");
    size_t saved = o.find("state saved to " + slot + "\n");
    size_t loaded = o.find("state loaded from " + slot + "\n");
    ASSERT_NE(saved, std::string::npos) << o;
    ASSERT_NE(loaded, std::string::npos) << o;
    // The first P found no slot: nothing was loaded before the save.
    EXPECT_LT(saved, loaded);
    EXPECT_EQ(o.find("state loaded from "), loaded);
    EXPECT_EQ(file_text(slot).rfind("PicoSEXT", 0), 0u);
    EXPECT_EQ(file_text(slot + ".analog").size(), ANALOG_RECORD_BYTES);
    // The record: no pad input at all, then the load ended it.
    std::string rec = file_text(path("rec.txt"));
    long frame = -1;
    char tail[64] = {};
    ASSERT_EQ(sscanf(rec.c_str(), "-p 0:\n# a state was loaded at frame %ld: the record ends %63[^\n]", &frame, tail),
              2) << rec;
    EXPECT_STREQ(tail, "here");
    EXPECT_GT(frame, 0);
    EXPECT_EQ(rec, "-p 0:\n# a state was loaded at frame " + std::to_string(frame) + ": the record ends here\n");
    // The run went on after both loads and ended normally.
    EXPECT_NE(o.find("\naudio: "), std::string::npos) << o;
}

TEST_F(SaveSlot, ReadOnlyFolderKeepsTheOldSlot)
{
    play("./zelk game.32x", key_then_line("o", "^state saved to "));
    std::string slot = path("zelk.mds");
    std::string old_state = file_text(slot), old_analog = file_text(slot + ".analog");
    ASSERT_FALSE(old_state.empty());
    ASSERT_EQ(old_analog.size(), ANALOG_RECORD_BYTES);
    // The folder becomes read-only to the player. Root passes any mode, so as
    // root the player runs as nobody.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    for (const char *name : {"zelk", "game.32x", "zelk.ini", "zelk.mds", "zelk.mds.analog"})
        ASSERT_EQ(chmod(path(name).c_str(), std::string(name) == "zelk" ? 0755 : 0644), 0);
    std::string player = "./zelk game.32x";
    if (geteuid() == 0)
        player = "setpriv --reuid=" + std::to_string(NOBODY) + " --regid=" + std::to_string(NOBODY) +
                 " --clear-groups " + player;
    else
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // Nobody may write out.txt and the rest in a read-only folder: the
    // script's own files are made first, by the test.
    for (const char *name : {"out.txt", "err.txt", "status.txt", "session.sh", "notice1.ppm", "gave_up.txt"})
        ASSERT_TRUE(file_write(path(name), ""));
    ASSERT_EQ(mkdir(path("grabs").c_str(), 0777), 0);
    // Nothing is printed when the save fails: its notice is waited for.
    play(player, "grab_start\nxdotool key o\ngrab_until_text notice1.ppm 24 24 480 36\n");
    std::string o = out();
    EXPECT_EQ(o.find("state saved to "), std::string::npos) << o;
    // The loop ran (and play() saw it end with status 0); how many refreshes
    // it made before the stop depends on the drawing speed, so the
    // statistics lines after the warm-up are not asked for.
    EXPECT_NE(o.find("\ndisplay "), std::string::npos) << o;
    EXPECT_EQ(file_text(slot), old_state);
    EXPECT_EQ(file_text(slot + ".analog"), old_analog);
    chmod(folder.c_str(), 0755);
    // No temporary file was left: the folder holds what it held.
    EXPECT_EQ(system(("test $(ls -A '" + folder + "' | grep -c '\\.mds') -eq 2").c_str()), 0);
}
