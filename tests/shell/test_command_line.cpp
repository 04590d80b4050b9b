// The command line and the start-up failures, by running the built program:
// exit status and the exact text on both streams.
#include "tests/shell/program_run.h"
#include "tests/support/rom_image.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

struct CommandLine : ProgramFolder {
    std::string usage() const
    {
        return "usage: " + zelk +
               " [-v] [-g] [-d N [-t F] [-r R] [-f] [-b]] [-l state] [-p frame:keys]... [-o file] [rom.32x]\n"
               "without a ROM, the first .32x file beside the program is played\n";
    }
    std::string path(const char *name) const { return folder + "/" + name; }
    void write_supported(const char *name)
    {
        ASSERT_TRUE(rom_image_write_supported(path(name).c_str(), 0x1000));
    }
    // An image the core loads but the identity check refuses; its CRC-32 is
    // forged to a known value so the message can be written out by hand.
    void write_wrong(const char *name, uint32_t crc)
    {
        static uint8_t image[0x1000];
        rom_image_build(image, sizeof image, 1);
        rom_image_forge_crc(image, sizeof image, crc);
        ASSERT_TRUE(rom_image_write(path(name).c_str(), image, sizeof image));
    }
};

TEST_F(CommandLine, VersionAndOptionOrder)
{
    struct row { std::vector<std::string> args; int status; bool version; std::string err_start; };
    const row rows[] = {
        // -v ends at once, so an unknown option after it is never read.
        {{"-v"}, 0, true, ""},
        {{"-v", "-x"}, 0, true, ""},
        // -x is read first: getopt's own diagnostic, then the usage text.
        {{"-x", "-v"}, 1, false, zelk + ": invalid option -- 'x'\n"},
        // A missing argument is getopt's to report too.
        {{"-d"}, 1, false, zelk + ": option requires an argument -- 'd'\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.args[0] + (r.args.size() > 1 ? " " + r.args[1] : ""));
        program_run_t run = program_run(zelk, r.args, folder);
        EXPECT_EQ(run.status, r.status);
        EXPECT_EQ(run.out, r.version ? "Zelkmere 1.2.2\n" : "");
        EXPECT_EQ(run.err, r.version ? "" : r.err_start + usage());
    }
}

TEST_F(CommandLine, UsageErrors)
{
    std::vector<std::string> too_many;
    for (int i = 0; i < 257; i++) {
        too_many.push_back("-p");
        too_many.push_back("1:A");
    }
    const std::vector<std::string> cases[] = {
        {"a.32x", "b.32x"},        // two operands
        {"-p", "x:A", "a.32x"},    // frame number does not scan
        {"-p", ":A", "a.32x"},
        {"-p", "4294967301:A", "a.32x"},   // a frame too large for an int is no frame
        {"-p", "-2147483649", "a.32x"},
        {"-d", "4294967301", "a.32x"},     // nor is such a frame count
        // Text that parses only in part: no colon before the letters, a
        // space among them, a sixteenth letter, a count that is no number
        // or has more after it.
        {"-p", "5S", "a.32x"},
        {"-p", "5:A B", "a.32x"},
        {"-p", "5:UDLRBCASZYXMUDLR", "a.32x"},
        {"-d", "abc", "a.32x"},
        {"-d", "12x", "a.32x"},
        {"-d", "", "a.32x"},
        {"-d", "5", "-t", "3:", "a.32x"},
        {"-d", "5", "-r", "2.5", "a.32x"},
        too_many,                  // the 257th -p
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        program_run_t run = program_run(zelk, args, folder);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, usage());
        EXPECT_FALSE(file_exists(path("zelk.ini")));
    }
}

TEST_F(CommandLine, TwoHundredFiftySixScriptedPressesAreAccepted)
{
    // The full table parses; the run then stops at the missing ROM instead.
    std::vector<std::string> args = {"-d", "0"};
    for (int i = 0; i < 256; i++) {
        args.push_back("-p");
        args.push_back(std::to_string(i) + ":UDLRBCASZYXM");
    }
    args.push_back("missing.32x");
    program_run_t run = program_run(zelk, args, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "cannot load missing.32x\n");
}

TEST_F(CommandLine, UnknownButtonLetter)
{
    write_supported("game.32x");
    const std::vector<std::string> cases[] = {
        {"-p", "5:AQ", "game.32x"},
        {"-d", "3", "-p", "5:a", "game.32x"},   // letters are upper case only
    };
    const char *expected[] = {"unknown button 'Q'\n", "unknown button 'a'\n"};
    for (int i = 0; i < 2; i++) {
        program_run_t run = program_run(zelk, cases[i], folder);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, expected[i]);
    }
}

TEST_F(CommandLine, NoRomGivenAndNoneBesideTheProgram)
{
    program_run_t run = program_run(zelk, {}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, usage());
    EXPECT_FALSE(file_exists(path("zelk.ini")));
}

TEST_F(CommandLine, UnloadableRoms)
{
    // Empty, missing, a folder, and one byte more than the cartridge space.
    static const uint8_t nothing[1] = {0};
    ASSERT_TRUE(rom_image_write(path("empty.32x").c_str(), nothing, 0));
    ASSERT_EQ(mkdir(path("folder.32x").c_str(), 0755), 0);
    FILE *big = fopen(path("big.32x").c_str(), "wb");
    ASSERT_TRUE(big);
    ASSERT_EQ(fseek(big, (4 << 20), SEEK_SET), 0);
    fputc(0, big);
    fclose(big);
    for (const char *name : {"empty.32x", "missing.32x", "folder.32x", "big.32x"}) {
        for (bool check : {false, true}) {
            SCOPED_TRACE(std::string(name) + (check ? " check" : " play"));
            std::vector<std::string> args = {name};
            if (check)
                args = {"-d", "0", name};
            program_run_t run = program_run(zelk, args, folder);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "cannot load " + std::string(name) + "\n");
        }
    }
}

TEST_F(CommandLine, WrongRomIsRefusedInPlayModeOnly)
{
    write_wrong("other.32x", 0x0BADC0DE);
    program_run_t play = program_run(zelk, {"other.32x"}, folder);
    EXPECT_EQ(play.status, 1);
    EXPECT_EQ(play.err, "Unsupported ROM. Expected CRC32: 7896b62e (this one: 0badc0de)\n");
    // Check mode runs any image the core loads.
    program_run_t check = program_run(zelk, {"-d", "1", "other.32x"}, folder);
    EXPECT_EQ(check.out.rfind("checking frames 0 to 1\n", 0), 0u) << check.out;
    EXPECT_EQ(check.err.find("Unsupported"), std::string::npos);
}

TEST_F(CommandLine, CheckModeRunsWithoutTheSettingsFile)
{
    write_supported("game.32x");
    // -p 100 alone is valid: no button from frame 100 on.
    program_run_t run = program_run(zelk, {"-d", "0", "-p", "100", "-p", "0:SA", "game.32x"}, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("checking frames 0 to 0\n", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(file_exists(path("zelk.ini")));
}

TEST_F(CommandLine, OptionsMayFollowTheRom)
{
    write_supported("game.32x");
    program_run_t run = program_run(zelk, {"game.32x", "-d", "2"}, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("checking frames 0 to 2\n", 0), 0u) << run.out;
}

TEST_F(CommandLine, PlayModeWritesMissingSettingsBeforeTheCoreStarts)
{
    // The ROM fails to load, which ends the run right after the settings step.
    program_run_t run = program_run(zelk, {"missing.32x"}, folder);
    EXPECT_EQ(run.status, 1);
    std::string ini = file_text(path("zelk.ini"));
    EXPECT_EQ(ini.rfind("; zelk settings: the menu (Esc)", 0), 0u);
    EXPECT_NE(ini.find("\nhaze_end = 10    ; "), std::string::npos);
}

TEST_F(CommandLine, PlayModeKeepsAnExistingSettingsFile)
{
    FILE *f = fopen(path("zelk.ini").c_str(), "w");
    ASSERT_TRUE(f);
    fputs("msaa = 0\n", f);
    fclose(f);
    program_run(zelk, {"missing.32x"}, folder);
    EXPECT_EQ(file_text(path("zelk.ini")), "msaa = 0\n");
}

TEST_F(CommandLine, RecordFileThatCannotBeCreated)
{
    write_supported("game.32x");
    program_run_t run = program_run(zelk, {"-o", "no/such/folder/record.txt", "game.32x"}, folder);
    EXPECT_EQ(run.status, 1);
    const std::string line = "no/such/folder/record.txt: No such file or directory\n";
    ASSERT_GE(run.err.size(), line.size());
    EXPECT_EQ(run.err.substr(run.err.size() - line.size()), line);
}

} // namespace

// With no display SDL falls back to a driver that shows no window; play mode
// would then run unseen until killed. Unless SDL_VIDEODRIVER asked for such a
// driver, play mode ends at once with one line; check mode runs as before.
TEST_F(CommandLine, PlayModeWithoutADisplayIsAStartUpFailure)
{
    write_supported("game.32x");
    // No SDL_VIDEODRIVER and a display that does not exist; a runtime folder
    // keeps the Wayland client library from adding its own complaint.
    const std::vector<std::string> no_display = {"SDL_VIDEODRIVER", "DISPLAY=:9999",
                                                 "XDG_RUNTIME_DIR=" + folder};
    program_run_t play = program_run_with(zelk, {"game.32x"}, folder, no_display, 20);
    EXPECT_EQ(play.signal, 0) << "play mode kept running without a window";
    EXPECT_EQ(play.status, 1);
    EXPECT_EQ(play.err, "no display: SDL fell back to its offscreen video driver, which shows no window "
                        "(check DISPLAY or WAYLAND_DISPLAY)\n");
    program_run_t check = program_run_with(zelk, {"-d", "0", "game.32x"}, folder, no_display, 20);
    EXPECT_EQ(check.status, 0) << check.err;
    // Asked for by name (in any case, in a list), the driver is used.
    for (const char *asked : {"SDL_VIDEODRIVER=offscreen", "SDL_VIDEODRIVER=x11,OFFSCREEN"}) {
        program_run_t run = program_run_with(zelk, {"-o", "/no/such/folder/record.txt", "game.32x"}, folder,
                                             {asked, "DISPLAY=:9999", "XDG_RUNTIME_DIR=" + folder}, 20);
        EXPECT_EQ(run.status, 1) << asked;
        EXPECT_NE(run.err.find("/no/such/folder/record.txt"), std::string::npos) << asked << ": " << run.err;
    }
}
