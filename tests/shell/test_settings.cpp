// The settings store: the loader's rules as one table of file contents, the
// writer's exact text, and the round trip between them. Files are real files
// in a temporary folder.
#include "shell/settings.h"
#include "tests/shell/program_run.h"

#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The file a fresh start writes, spelled out from the settings table by hand.
const char DEFAULT_FILE[] =
    "; zelk settings: the menu (Esc) and keys 1 to 9 change most of these while playing, and this file is rewritten\n"
    "view = 0    ; 1: 0 our composite, 1 the core's frame, 2 side by side\n"
    "hle = 1    ; the race's 3D: 1 drawn by the GPU from the scene (HLE), 0 the SH2s' picture\n"
    "resolution = 0    ; 2: the HLE's 3D at 1, 2 or 4 times the console's resolution, 0 the window's\n"
    "msaa = 1    ; 3: 1 the HLE's 3D anti-aliased (MSAA), 0 not\n"
    "exact_vertices = 1    ; 4: the HLE's vertices: 1 computed exactly, 0 rounded as the SH2s do\n"
    "picodrive_green = 0    ; the 32X's colours: 0 as the 32X has them, 1 as PicoDrive shows them (priority bit in green)\n"
    "blend_dither = 1    ; 5: in a race, 1 the dithered shadows, smoke and sky blended, 0 dithered as the original\n"
    "smooth = 1    ; 6: the race's 3D moving smoothly between the game's ticks: 1 at the display's rate, 4 at 30 images a second, 2 at 40, 3 at 60, 0 as the game's 20\n"
    "widescreen = 1    ; 7: the picture: 1 16:9, 2 21:9 (43:18), 3 the window's shape (the race wider), 0 the console's 4:3\n"
    "far_view = 1    ; 8: in a race, 1 the track twice as far with haze, 2 without, 0 as far as the original\n"
    "detailed_opponents = 1    ; 9: in a race, 1 every opponent with the near ones' detailed model, 0 the game's simpler ones further away\n"
    "fullscreen = 0    ; the menu's Fullscreen (Alt+Enter): 1 the game starts fullscreen, 0 in a window\n"
    "analog = 1    ; the menu's Analog control: 1 the controller's left stick steers and its triggers press the throttle (right) and the brake (left) by how far they go, 0 all three in the buttons' steps as the original\n"
    "stick_dead_zone = 8    ; with analog, the stick's dead zone in percent of its way out (0-30); within it the D-pad steers\n"
    "trigger_dead_zone = 5    ; with analog, the triggers' dead zone in percent (0-30); within it the buttons work the pedals\n"
    "far_tiles = 12    ; the far view adds track and props up to this many tiles (1024 world units) along the course from the car, and reaches as far (4-16; the original sends 3 ahead)\n"
    "haze_start = 8    ; the haze (far_view 1) starts at this depth, in thousands of world units (0-31; the original draws up to about 4)\n"
    "haze_end = 10    ; ... and hides everything from this depth on, in thousands (1-31, at most the far view's end); 0 half a tile before the far view's end\n";

struct Settings : ::testing::Test {
    std::string folder, ini;
    void SetUp() override
    {
        settings_restore_defaults(settings, SETTINGS_COUNT);
        folder = temp_folder_make();
        ASSERT_FALSE(folder.empty());
        ini = folder + "/zelk.ini";
    }
    void TearDown() override
    {
        settings_restore_defaults(settings, SETTINGS_COUNT);
        temp_folder_remove(folder);
    }
    void write(const std::string &text)
    {
        FILE *f = fopen(ini.c_str(), "wb");
        ASSERT_TRUE(f);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    int load() { return settings_load(ini.c_str(), settings, SETTINGS_COUNT); }
    int save() { return settings_save(ini.c_str(), SETTINGS_HEADER, settings, SETTINGS_COUNT); }
};

TEST_F(Settings, LoaderRules)
{
    struct row { std::string text; int *variable; int expected; };
    const row rows[] = {
        {"smooth = 4\n", &smooth, 4},                 // 0x1F allows 0-4
        {"smooth = 5\n", &smooth, 1},
        {"resolution = 3\n", &resolution, 0},         // 0x17: 0, 1, 2, 4
        {"resolution = 4\n", &resolution, 4},
        {"stick_dead_zone = 31\n", &stick_dead_zone, 8},   // 0x7FFFFFFF: up to 30
        {"stick_dead_zone = 30\n", &stick_dead_zone, 30},
        {"far_tiles = 31\n", &far_tiles, 31},          // 0xFFFFFFFF: up to 31
        {"far_tiles = 32\n", &far_tiles, 12},
        {"far_tiles = -1\n", &far_tiles, 12},          // negative: 32 or more unsigned
        {"haze_end = 40\n", &haze_end, 10},
        {"far_tiles=2\n", &far_tiles, 2},
        {" \t haze_start \t=\t 3 \t; the comment\n", &haze_start, 3},
        {"widescreen = +3\n", &widescreen, 3},
        {"view = 2x\n", &view, 2},                     // the rest of the line is ignored
        {"msaa = 0\r\n", &msaa, 0},                    // line ends of either platform
        {"View = 2\n", &view, 0},                      // keys are lower case
        {"view = x2\n", &view, 0},
        {"view 2\n", &view, 0},
        {"; view = 2\n", &view, 0},
        {"hle = 0\n", &hle_on, 0},                     // the key of hle_on is hle
        {"hle_on = 0\n", &hle_on, 1},
        {"view = 1\nview = 2\nview = 7\n", &view, 2},  // last allowed value wins
        {"abcdefghijklmnopqrstuvwxyzabcdefview = 2\n", &view, 0},   // key of 32+ characters
        {"detailed_opponents = 1 far_view = 0\n", &far_view, 1},
        // 255 characters fill the line buffer; the rest is read as a line of its own.
        {std::string(255, ' ') + "view = 2\n", &view, 2},
        {";" + std::string(254, 'a') + "msaa = 0\n", &msaa, 0},
        {"", &view, 0},
        // Numbers are read whole: one too large for an int is skipped, never wrapped.
        {"widescreen = 4294967298\n", &widescreen, 1},
        {"view = -4294967294\n", &view, 0},
        {"smooth = 2147483648\n", &smooth, 1},
        {"smooth = 99999999999999999999999999999999999999999\n", &smooth, 1},
        {"smooth = -2147483649\n", &smooth, 1},
        {"smooth = 00000000000000000000000000000000000000003\n", &smooth, 3},
        {"far_tiles = 2147483647\n", &far_tiles, 12},   // fits, but 32 or more
        // A UTF-8 byte-order mark (Windows editors write one) before the first line.
        {"\xEF\xBB\xBFview = 2\nmsaa = 0\n", &view, 2},
        {"\xEF\xBB\xBFview = 2\n\xEF\xBB\xBFmsaa = 0\n", &msaa, 1},   // only at the start
        {"\xEF\xBBview = 2\n", &view, 0},                              // a cut mark is no mark
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        settings_restore_defaults(settings, SETTINGS_COUNT);
        write(r.text);
        EXPECT_EQ(load(), 1);
        EXPECT_EQ(*r.variable, r.expected);
    }
}

TEST_F(Settings, MissingFileChangesNothing)
{
    far_tiles = 3;
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(far_tiles, 3);
}

TEST_F(Settings, FreshFileIsExactlyTheDefaults)
{
    EXPECT_EQ(save(), 1);
    EXPECT_EQ(file_text(ini), DEFAULT_FILE);
}

TEST_F(Settings, OneLineFileThenRewriteListsEveryRow)
{
    write("msaa = 0\n");
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(msaa, 0);
    EXPECT_EQ(save(), 1);
    std::string expected = DEFAULT_FILE;
    const std::string line = "msaa = 1    ;";
    expected.replace(expected.find(line), line.size(), "msaa = 0    ;");
    EXPECT_EQ(file_text(ini), expected);
}

TEST_F(Settings, RoundTripOfEveryRow)
{
    // A value each mask allows and that differs from the default.
    const int values[SETTINGS_COUNT] = {2, 0, 4, 0, 0, 1, 0, 3, 2, 2, 0, 1, 0, 30, 0, 31, 0, 1};
    for (int i = 0; i < SETTINGS_COUNT; i++)
        *settings[i].variable = values[i];
    EXPECT_EQ(save(), 1);
    settings_restore_defaults(settings, SETTINGS_COUNT);
    EXPECT_EQ(load(), 1);
    for (int i = 0; i < SETTINGS_COUNT; i++)
        EXPECT_EQ(*settings[i].variable, values[i]) << settings[i].key;
}

// A named pipe called "zelk.ini" is no settings file: reading it would wait
// for a writer for ever. It is treated as a file that cannot be read, and a
// rewrite leaves it alone; so is a folder of that name.
TEST_F(Settings, NamedPipeOrFolderIsUnreadableAndNotReplaced)
{
    ASSERT_EQ(mkfifo(ini.c_str(), 0644), 0);
    // In a child with an alarm, so that a reader that waits fails the test
    // instead of hanging it: the child's status is load's and save's results.
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        alarm(5);
        far_tiles = 3;
        const int loaded = load();
        const int saved = save();
        _exit(loaded * 10 + saved + (far_tiles == 3 ? 0 : 100));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the settings store waited on a named pipe";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat st;
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(unlink(ini.c_str()), 0);
    ASSERT_EQ(mkdir(ini.c_str(), 0755), 0);
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(save(), 0);
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    rmdir(ini.c_str());
}

// The rewrite goes through a temporary file beside the old one and a rename:
// a write that fails part-way (the file size limit stands in for a full disk)
// leaves the old file whole and nothing else in the folder.
TEST_F(Settings, FailedRewriteKeepsTheOldFileWhole)
{
    write("msaa = 0\n");
    const std::string before = file_text(ini);
    msaa = 1;
    struct rlimit old_limit, small;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    small = old_limit;
    small.rlim_cur = 300;   // less than the header and the first rows
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int saved = save();
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(file_text(ini), before);
    int entries = 0;
    DIR *d = opendir(folder.c_str());
    ASSERT_TRUE(d);
    while (dirent *e = readdir(d))
        entries += e->d_name[0] != '.';
    closedir(d);
    EXPECT_EQ(entries, 1);
    // Without the limit the same rewrite replaces it, with the usual file mode.
    mode_t mask = umask(022);
    EXPECT_EQ(save(), 1);
    umask(mask);
    EXPECT_EQ(file_text(ini), DEFAULT_FILE);
    struct stat st;
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A settings file reached through a symbolic link stays a link: the file it
// names is the one rewritten.
TEST_F(Settings, RewriteThroughALinkKeepsTheLink)
{
    const std::string real = folder + "/real.ini";
    ASSERT_TRUE(file_write(real, "msaa = 0\n"));
    ASSERT_EQ(symlink(real.c_str(), ini.c_str()), 0);
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(msaa, 0);
    msaa = 1;
    EXPECT_EQ(save(), 1);
    struct stat st;
    ASSERT_EQ(lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(file_text(real), DEFAULT_FILE);
}

TEST_F(Settings, WriteFailures)
{
    EXPECT_EQ(settings_save((folder + "/no/such/zelk.ini").c_str(), SETTINGS_HEADER, settings,
                            SETTINGS_COUNT), 0);
    // A device that takes no data: the buffered text fails when it is flushed.
    EXPECT_EQ(settings_save("/dev/full", SETTINGS_HEADER, settings, SETTINGS_COUNT), 0);
}

TEST(SettingsTable, KeysAndDefaults)
{
    const char *keys[SETTINGS_COUNT] = {
        "view", "hle", "resolution", "msaa", "exact_vertices", "picodrive_green", "blend_dither",
        "smooth", "widescreen", "far_view", "detailed_opponents", "fullscreen", "analog",
        "stick_dead_zone", "trigger_dead_zone", "far_tiles", "haze_start", "haze_end"};
    const uint32_t masks[SETTINGS_COUNT] = {
        0x7, 0x3, 0x17, 0x3, 0x3, 0x3, 0x3, 0x1F, 0xF, 0x7, 0x3, 0x3, 0x3,
        0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    for (int i = 0; i < SETTINGS_COUNT; i++) {
        EXPECT_STREQ(settings[i].key, keys[i]);
        EXPECT_EQ(settings[i].allowed, masks[i]) << keys[i];
        // Every default is a value the loader itself would accept.
        EXPECT_TRUE(settings[i].allowed >> settings[i].default_value & 1u) << keys[i];
    }
    EXPECT_EQ(settings[1].variable, &hle_on);
}

} // namespace
