// The scripted button changes of -p as check mode applies them frame by frame,
// and the command line read in-process for the values it hands on.
#include "shell/cmdline.h"
#include "core/core.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads a command line in this process; getopt starts afresh with optind 0.
cmdline_result read_line(std::vector<const char *> args, cmdline_t *cmd)
{
    args.insert(args.begin(), "zelk");
    args.push_back(nullptr);
    optind = 0;
    return cmdline_read((int)args.size() - 1, const_cast<char **>(args.data()), cmd);
}

TEST(CommandLineValues, EveryOptionLandsInItsField)
{
    static cmdline_t cmd;
    ASSERT_EQ(read_line({"-d", "12", "-t", "3", "-r", "2", "-f", "-b", "-g", "-l", "s.mds", "-o",
                         "rec.txt", "-p", "0:S", "-p", "7", "game.32x"},
                        &cmd),
              CMDLINE_GO);
    EXPECT_EQ(cmd.check_frames, 12);
    EXPECT_EQ(cmd.check_t, 3);
    EXPECT_EQ(cmd.check_r, 2);
    EXPECT_TRUE(cmd.exact);
    EXPECT_TRUE(cmd.check_b);
    EXPECT_TRUE(debug_capture_key);
    EXPECT_STREQ(cmd.state_path, "s.mds");
    EXPECT_STREQ(cmd.record_path, "rec.txt");
    ASSERT_EQ(cmd.scripted_count, 2);
    EXPECT_EQ(cmd.scripted_frames[0], 0);
    EXPECT_EQ(cmd.scripted_buttons[0], CORE_BUTTON_S);
    EXPECT_EQ(cmd.scripted_frames[1], 7);
    EXPECT_EQ(cmd.scripted_buttons[1], 0);
    EXPECT_STREQ(cmd.rom_path, "game.32x");
}

TEST(CommandLineValues, Defaults)
{
    static cmdline_t cmd;
    ASSERT_EQ(read_line({}, &cmd), CMDLINE_GO);
    EXPECT_EQ(cmd.check_frames, -1);
    EXPECT_EQ(cmd.check_t, -1);
    EXPECT_EQ(cmd.check_r, 1);
    EXPECT_FALSE(cmd.exact);
    EXPECT_FALSE(cmd.check_b);
    EXPECT_EQ(cmd.state_path, nullptr);
    EXPECT_EQ(cmd.record_path, nullptr);
    EXPECT_EQ(cmd.scripted_count, 0);
    EXPECT_EQ(cmd.rom_path, nullptr);
}

// Frame numbers are read whole: the largest and smallest ints are frames,
// anything beyond is a usage error rather than a wrapped frame.
TEST(CommandLineValues, FrameNumbersAreReadWhole)
{
    static cmdline_t cmd;
    ASSERT_EQ(read_line({"-p", "2147483647:A", "-p", "-2147483648", "-p", " +5:B"}, &cmd), CMDLINE_GO);
    ASSERT_EQ(cmd.scripted_count, 3);
    EXPECT_EQ(cmd.scripted_frames[0], 2147483647);
    EXPECT_EQ(cmd.scripted_buttons[0], CORE_BUTTON_A);
    EXPECT_EQ(cmd.scripted_frames[1], -2147483647 - 1);
    EXPECT_EQ(cmd.scripted_frames[2], 5);
    EXPECT_EQ(cmd.scripted_buttons[2], CORE_BUTTON_B);
    const char *bad[] = {"4294967301:A", "2147483648", "-2147483649:S", "99999999999999999999999"};
    for (const char *p : bad) {
        SCOPED_TRACE(p);
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_line({"-p", p}, &cmd), CMDLINE_USAGE);
        testing::internal::GetCapturedStderr();
    }
    // -d, -t and -r: whole numbers only, never wrapped.
    ASSERT_EQ(read_line({"-d", " 12", "-t", "-7", "-r", "2147483647"}, &cmd), CMDLINE_GO);
    EXPECT_EQ(cmd.check_frames, 12);
    EXPECT_EQ(cmd.check_t, -7);
    EXPECT_EQ(cmd.check_r, 2147483647);
    for (const char *option : {"-d", "-t", "-r"})
        for (const char *number : {"4294967301", "x", "7x", "", "3 "}) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(read_line({option, number}, &cmd), CMDLINE_USAGE) << option << " '" << number << "'";
            testing::internal::GetCapturedStderr();
        }
}

TEST(CommandLineValues, ScriptedPressesParseWhole)
{
    // A frame alone, or a colon and up to fifteen letters; anything else
    // would script other buttons than it names.
    static cmdline_t cmd;
    ASSERT_EQ(read_line({"-p", "1:AAAAAAAAAAAAAAB", "-p", "3:", "-p", "4"}, &cmd), CMDLINE_GO);
    ASSERT_EQ(cmd.scripted_count, 3);
    EXPECT_EQ(cmd.scripted_buttons[0], CORE_BUTTON_A | CORE_BUTTON_B);
    EXPECT_EQ(cmd.scripted_buttons[1], 0);
    EXPECT_EQ(cmd.scripted_frames[2], 4);
    for (const char *p : {"5S", "5 S", "5:A B", "5: A", "1:AAAAAAAAAAAAAAAQ", "5;S"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_line({"-p", p}, &cmd), CMDLINE_USAGE) << p;
        testing::internal::GetCapturedStderr();
    }
}

TEST(ScriptedButtons, FrameByFrame)
{
    // -p 5:AB -p 5:C -p 2:U -p 9 -p 7:S
    static cmdline_t cmd;
    ASSERT_EQ(read_line({"-p", "5:AB", "-p", "5:C", "-p", "2:U", "-p", "9", "-p", "7:S"}, &cmd),
              CMDLINE_GO);
    const uint16_t expected[12] = {
        0, 0,                                    // nothing before the first change
        CORE_BUTTON_U, CORE_BUTTON_U, CORE_BUTTON_U,
        CORE_BUTTON_C, CORE_BUTTON_C,            // 5:C after 5:AB: C alone
        CORE_BUTTON_S, CORE_BUTTON_S,
        0, 0, 0,                                 // -p 9: released from 9 on
    };
    uint16_t mask = 0;
    for (int frame = 0; frame < 12; frame++) {
        mask = scripted_buttons_at(&cmd, frame, mask);
        EXPECT_EQ(mask, expected[frame]) << "frame " << frame;
    }
}

} // namespace
