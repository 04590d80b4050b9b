// The Windows program (zelk.exe, cross-built by scripts/build-windows.sh), run
// under Wine on this machine: the command line, ROM discovery with drive
// letters and backslashes, the identity check in both directions, check mode,
// the crash line from a real fault, and what the executable file itself
// carries (console subsystem, the libraries it needs, the two exported GPU
// preference values).
//
// The folder with zelk.exe and SDL2.dll is named by ZELK_WINDOWS_DIR; without
// it (or without wine) every test is skipped. Runs that open a window need an
// X display (the test program runs under xvfb-run); they end the program the
// way Windows ends a program from outside, by taskkill closing its windows.
#include "tests/shell/program_run.h"
#include "tests/support/rom_image.h"
#include "tests/windows/pe_file.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char *WINDOWS_DIR_VARIABLE = "ZELK_WINDOWS_DIR";
constexpr const char *PROGRAM_FILES[] = {"zelk.exe", "SDL2.dll"};
// Wine starts a program in a second or two once its server runs; a run that
// opens a window under a software GL driver takes a few more, and many times
// that on a machine busy with other builds.
constexpr int RUN_TIMEOUT_SECONDS = 240;
constexpr int WINDOW_WAIT_SECONDS = 120;
constexpr int CLOSE_WAIT_SECONDS = 30;

std::string windows_dir(void)
{
    const char *dir = getenv(WINDOWS_DIR_VARIABLE);
    return dir ? dir : "";
}

bool wine_present(void) { return system("command -v wine >/dev/null 2>&1") == 0; }

// Wine's name for a Linux path: the Z: drive maps the root folder.
std::string windows_path(const std::string &path)
{
    std::string out = "Z:" + path;
    for (char &c : out)
        if (c == '/')
            c = '\\';
    return out;
}

// Quoted for the shell.
std::string quoted(const std::string &text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Each test has its own folder holding a copy of the Windows program, so
// that "beside the program" is that folder. The Wine server is kept for a
// minute after each run, so the runs after the first find it started (cold,
// a run takes several seconds more); it then ends by itself.
constexpr const char *WINE_SERVER_START = "wineserver -p60 >/dev/null 2>&1";

struct WindowsProgram : ::testing::Test {
    static void SetUpTestSuite()
    {
        if (!windows_dir().empty() && wine_present())
            (void)!system(WINE_SERVER_START);
    }
    std::string folder;
    void SetUp() override
    {
        if (windows_dir().empty())
            GTEST_SKIP() << WINDOWS_DIR_VARIABLE << " is not set";
        if (!wine_present())
            GTEST_SKIP() << "wine is missing";
        folder = temp_folder_make();
        ASSERT_FALSE(folder.empty());
        for (const char *name : PROGRAM_FILES) {
            std::error_code ec;
            fs::copy_file(windows_dir() + "/" + name, folder + "/" + name, ec);
            ASSERT_FALSE(ec) << name << ": " << ec.message();
        }
    }
    void TearDown() override
    {
        if (!folder.empty())
            temp_folder_remove(folder);
    }
    std::string path(const std::string &name) const { return folder + "/" + name; }
    std::string exe() const { return windows_path(path("zelk.exe")); }

    // The environment of a run: the test's X display (program_run removes
    // it), SDL's own Windows drivers, no sound device, and none of Wine's
    // diagnostics on the program's standard error.
    std::string environment() const
    {
        const char *display = getenv("DISPLAY");
        return "export DISPLAY=" + quoted(display ? display : "") +
               " SDL_VIDEODRIVER=windows SDL_AUDIODRIVER=dummy WINEDEBUG=-all\n";
    }
    // Runs zelk.exe with args in the folder until it ends.
    program_run_t run(const std::vector<std::string> &args) const
    {
        std::string command = environment() + "exec wine " + quoted(exe());
        for (const std::string &a : args)
            command += " " + quoted(a);
        return program_run("/bin/sh", {"-c", command}, folder, RUN_TIMEOUT_SECONDS);
    }
    // A key typed into the program's window and the number of lines starting
    // with reply that standard output holds once the key has been handled.
    struct key_press {
        std::string key, reply;
        int count;
    };
    // Runs zelk.exe with args, waits for a visible window whose title matches
    // title (a regular expression), types the keys into it (through the
    // XTEST extension, as a real keyboard), then asks the program to close as
    // Windows does. A key is typed again when its reply has not come within
    // a few seconds (the window may not have had the focus yet). Standard
    // output and error go to "out.txt" and "err.txt" in the folder; the file
    // "window.txt" holds the window's title, empty when none appeared.
    program_run_t run_until_window(const std::vector<std::string> &args, const std::string &title,
                                   const std::vector<key_press> &keys = {}) const
    {
        std::string command = environment() + "wine " + quoted(exe());
        for (const std::string &a : args)
            command += " " + quoted(a);
        command += " > out.txt 2> err.txt &\npid=$!\n"
                   // Searched again and again: a search that meets a window
                   // Wine is just destroying fails with an X error.
                   "for wait in $(seq " + std::to_string(WINDOW_WAIT_SECONDS * 4) + "); do\n"
                   "  id=$(xdotool search --onlyvisible --name " + quoted(title) + " 2>/dev/null | head -1)\n"
                   "  [ -n \"$id\" ] && break\n"
                   "  sleep 0.25\n"
                   "done\n"
                   "[ -n \"$id\" ] && xdotool getwindowname \"$id\" > window.txt || : > window.txt\n"
                   "press() {\n"
                   "  for try in 1 2 3; do\n"
                   "    xdotool windowfocus --sync \"$id\"; sleep 0.3; xdotool key \"$1\"\n"
                   "    for wait in $(seq 40); do\n"
                   "      [ $(grep -c \"^$2\" out.txt) -ge $3 ] && return\n"
                   "      sleep 0.25\n"
                   "    done\n"
                   "  done\n"
                   "}\n";
        for (const key_press &k : keys)
            command += "[ -n \"$id\" ] && press " + quoted(k.key) + " " + quoted(k.reply) + " " +
                       std::to_string(k.count) + "\n";
        // Closed as Windows closes a program from outside; forced only when
        // it has not ended a while after that.
        command += "wine taskkill /IM zelk.exe >/dev/null 2>&1\n"
                   "for wait in $(seq " + std::to_string(CLOSE_WAIT_SECONDS * 4) + "); do\n"
                   "  kill -0 $pid 2>/dev/null || break\n"
                   "  sleep 0.25\n"
                   "done\n"
                   "kill -0 $pid 2>/dev/null && wine taskkill /F /IM zelk.exe >/dev/null 2>&1\n"
                   "wait $pid\n";
        program_run_t run = program_run("/bin/sh", {"-c", command}, folder, RUN_TIMEOUT_SECONDS);
        run.out = file_text(path("out.txt"));
        run.err = file_text(path("err.txt"));
        return run;
    }
    std::string usage() const
    {
        return "usage: " + exe() +
               " [-v] [-g] [-d N [-t F] [-r R] [-f] [-b]] [-l state] [-p frame:keys]... [-o file] [rom.32x]\n"
               "without a ROM, the first .32x file beside the program is played\n";
    }
};

// What the C runtime writes for text: on Windows every line ends in CR LF.
std::string crlf(const std::string &text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

bool has_line(const std::string &text, const std::string &line)
{
    return ("\n" + text).find("\n" + line + "\r\n") != std::string::npos;
}

TEST_F(WindowsProgram, VersionAndUsage)
{
    struct row { std::vector<std::string> args; int status; std::string out, err; };
    const row rows[] = {
        {{"-v"}, 0, "Zelkmere 1.2.2\n", ""},
        {{"-v", "-x"}, 0, "Zelkmere 1.2.2\n", ""},
        {{"a.32x", "b.32x"}, 1, "", usage()},
        {{"-p", "x"}, 1, "", usage()},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.args[0] + " " + (r.args.size() > 1 ? r.args[1] : ""));
        program_run_t got = run(r.args);
        EXPECT_EQ(got.status, r.status);
        EXPECT_EQ(got.out, crlf(r.out));
        EXPECT_EQ(got.err, crlf(r.err));
    }
    // getopt's own diagnostic names the option, then the usage follows.
    program_run_t bad = run({"-x", "-v"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    const std::string usage_text = crlf(usage());
    ASSERT_GE(bad.err.size(), usage_text.size());
    EXPECT_EQ(bad.err.substr(bad.err.size() - usage_text.size()), usage_text) << bad.err;
    EXPECT_NE(bad.err.find("x"), std::string::npos);
}

TEST_F(WindowsProgram, UnknownButtonLetter)
{
    program_run_t run = this->run({"-d", "0", "-p", "3:AQ"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "unknown button 'Q'\r\n");
}

// The program's folder comes from Windows as "Z:\...\" : the ROM found
// beside the program is named with the drive letter and backslashes. The
// candidates are empty files, so the core's "cannot load" line shows which
// one was picked; check mode opens only a hidden window.
TEST_F(WindowsProgram, RomBesideTheProgramWithDriveLetterAndBackslashes)
{
    for (const char *name : {"b.32x", "A.32X", ".32x", "c.bin"})
        ASSERT_TRUE(file_write(path(name), ""));
    program_run_t run = this->run({"-d", "0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "cannot load " + windows_path(path("A.32X")) + "\r\n");
    EXPECT_FALSE(file_exists(path("zelk.ini")));   // check mode leaves it alone
}

// A ROM with the wrong CRC-32 is refused in play mode: the line on standard
// error, then a message box titled "Zelkmere"; closing it ends with status 1.
// The settings file was written beside the program before that.
TEST_F(WindowsProgram, WrongRomIsRefused)
{
    static uint8_t image[0x1000];
    rom_image_build(image, sizeof image, 3);
    rom_image_forge_crc(image, sizeof image, 0x12345678);
    ASSERT_TRUE(rom_image_write(path("other.32x").c_str(), image, sizeof image));
    program_run_t run = this->run_until_window({"other.32x"}, "^Zelkmere$");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Unsupported ROM. Expected CRC32: 7896b62e (this one: 12345678)\r\n");
    EXPECT_EQ(file_text(path("window.txt")), "Zelkmere\n");
    EXPECT_TRUE(file_exists(path("zelk.ini")));
}

// The supported ROM (a small image whose CRC-32 is forged to the game's) is
// played: the window shows the running title, and closing it ends the
// program normally with its statistics lines.
TEST_F(WindowsProgram, SupportedRomIsPlayed)
{
    ASSERT_TRUE(rom_image_write_supported(path("game.32x").c_str(), 0x1000));
    program_run_t run = this->run_until_window({"game.32x"}, "^Zelkmere 1\\.2\\.2 - ");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(file_text(path("window.txt")).rfind("Zelkmere 1.2.2 - ", 0), 0u) << file_text(path("window.txt"));
    EXPECT_EQ(run.err.find("Unsupported"), std::string::npos) << run.err;
    EXPECT_TRUE(file_exists(path("zelk.ini")));
}

// The save slot beside the program: O saves (the second save replaces the
// first file in one step), P loads it back, read as the bytes written.
TEST_F(WindowsProgram, SaveSlotIsReplacedAndLoaded)
{
    ASSERT_TRUE(rom_image_write_supported(path("game.32x").c_str(), 0x1000));
    program_run_t run = this->run_until_window(
        {"game.32x"}, "^Zelkmere 1\\.2\\.2 - ",
        {{"o", "state saved to ", 1}, {"o", "state saved to ", 2}, {"p", "state loaded from ", 1}});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string slot = windows_path(path("zelk.mds"));
    const std::string saved = "state saved to " + slot + "\r\n";
    size_t first = run.out.find(saved);
    ASSERT_NE(first, std::string::npos) << run.out;
    size_t second = run.out.find(saved, first + 1);
    ASSERT_NE(second, std::string::npos) << run.out;
    EXPECT_GT(run.out.find("state loaded from " + slot + "\r\n", second), second) << run.out;
    EXPECT_EQ(run.out.find("state loaded from " + slot + "\r\n"), run.out.rfind("state loaded from ")) << run.out;
    EXPECT_EQ(file_text(path("zelk.mds")).rfind("PicoSEXT", 0), 0u);
    // Nothing is left of the temporary files the saves went through.
    int slot_files = 0;
    for (const fs::directory_entry &e : fs::directory_iterator(folder))
        slot_files += e.path().filename().string().rfind("zelk.mds", 0) == 0;
    EXPECT_EQ(slot_files, 2);   // the state and its analog record
    EXPECT_EQ(run.out.find("state saved to ", second + 1), std::string::npos) << "a key typed twice";
}

TEST_F(WindowsProgram, CheckModeRunsItsFrames)
{
    ASSERT_TRUE(rom_image_write_supported(path("game.32x").c_str(), 0x1000));
    program_run_t run = this->run({"-d", "3", "-p", "0:S", "-p", "2:", "game.32x"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has_line(run.out, "checking frames 0 to 3")) << run.out;
}

// --- the executable file --------------------------------------------------------

TEST_F(WindowsProgram, ConsoleProgramNeedingOnlySdlAndSystemLibraries)
{
    pe_file_t pe;
    ASSERT_TRUE(pe_open(path("zelk.exe"), &pe));
    EXPECT_EQ(pe_subsystem(pe), PE_SUBSYSTEM_CONSOLE);
    // Windows' own libraries, and the one library the folder carries.
    const char *allowed[] = {"sdl2.dll", "kernel32.dll", "user32.dll", "gdi32.dll", "opengl32.dll",
                             "msvcrt.dll", "shell32.dll", "advapi32.dll", "ole32.dll"};
    std::vector<std::string> imports = pe_imports(pe);
    EXPECT_FALSE(imports.empty());
    for (std::string name : imports) {
        for (char &c : name)
            c = (char)tolower((unsigned char)c);
        bool known = false;
        for (const char *a : allowed)
            known = known || name == a || name.rfind("api-ms-win-crt-", 0) == 0;
        EXPECT_TRUE(known) << name << " is neither a system library nor beside the program";
    }
}

TEST_F(WindowsProgram, GpuPreferenceValuesAreExportedAsOne)
{
    pe_file_t pe;
    ASSERT_TRUE(pe_open(path("zelk.exe"), &pe));
    for (const char *name : {"NvOptimusEnablement", "AmdPowerXpressRequestHighPerformance"}) {
        SCOPED_TRACE(name);
        int found = 0;
        for (const pe_export_t &e : pe_exports(pe)) {
            if (e.name != name)
                continue;
            found++;
            uint32_t value = 0;
            ASSERT_TRUE(pe_read32(pe, e.address, &value));
            EXPECT_EQ(value, 1u);
        }
        EXPECT_EQ(found, 1);
    }
}

// A real access violation inside zelk.exe: a copy of the program whose
// command-line reader starts with a store to address 0x10. The filter
// reports the exception code and the faulting instruction's place in the
// executable, which is exactly the reader's address, and the process ends
// with the exception code as its status (Wine passes on its low byte). The
// line is written to the handle directly, so it ends in a plain LF.
TEST_F(WindowsProgram, CrashLineFromARealFault)
{
    pe_file_t pe;
    ASSERT_TRUE(pe_open(path("zelk.exe"), &pe));
    uint32_t reader = pe_symbol_address(pe, "_Z12cmdline_read");
    ASSERT_NE(reader, 0u) << "no symbol table in zelk.exe";
    uint32_t at = pe_file_offset(pe, reader);
    ASSERT_NE(at, 0u);
    // mov dword ptr [0x10], 1
    const uint8_t store[] = {0xC7, 0x04, 0x25, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    for (size_t i = 0; i < sizeof store; i++)
        pe.bytes[at + i] = store[i];
    ASSERT_TRUE(file_write(path("zelk.exe"), std::string(pe.bytes.begin(), pe.bytes.end())));

    program_run_t run = this->run({"-v"});
    const unsigned long access_violation = 0xC0000005ul;
    char expected[96];
    snprintf(expected, sizeof expected, "zelk crashed: exception %08lx at zelk.exe+%x\n", access_violation,
             (unsigned)reader);
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, (int)(access_violation & 0xFF));
}

} // namespace
