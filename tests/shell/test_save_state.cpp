// Loading a state in the running program: the machine and the analog record
// come back, a running input record ends with its comment, and a missing
// state changes nothing. (Saving the slot beside the program, and the keys,
// are run end to end in test_save_slot.cpp.)
#include "support/rom_image.h"
#include "support/test_files.h"

#include "analog/analog_record.h"
#include "console/stand_in/bus_68k.h"
#include "core/core.h"
#include "shell/frame_loop.h"
#include "shell/input_record.h"
#include "shell/save_state.h"
#include "shell/state_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

static constexpr uint32_t ROM_SIZE = 0x10000;
// The word written at this bus address tells machine states apart: each test puts a distinct value
// here before or after saving and reads it back to see whether a load restored the saved machine.
static constexpr uint32_t MARK = 0xFF1234;

// Each test gets a fresh temporary folder holding a synthetic cartridge, a core started on it, a
// zeroed analog record and an empty notice.
class LoadState : public ::testing::Test {
protected:
    std::string folder;
    void SetUp() override
    {
        folder = temp_folder_make();
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(rom_image_write_supported(path("game.32x").c_str(), ROM_SIZE));
        ASSERT_EQ(core_init(path("game.32x").c_str(), 48000), 0);
        // record and notice are globals that load_state writes, so they are cleared here and in
        // TearDown to keep one test's values out of the next.
        memset(record, 0, sizeof record);
        notice = notice_t{};
    }
    void TearDown() override
    {
        // Closes any input record a test left open, so the next test's input_record_open starts
        // with none; TearDown runs even after a failed assertion.
        input_record_end("test over");
        memset(record, 0, sizeof record);
        temp_folder_remove(folder);
    }
    std::string path(const char *name) const { return folder + "/" + name; }
    // A saved state with the mark word and one analog record entry.
    std::string make_state(uint32_t mark, int with_analog)
    {
        // The mark and entry 40 are set before saving, so the file holds exactly these values;
        // with_analog 0 leaves no .analog file beside the slot.
        std::string p = path("slot.mds");
        core_run_frame(0);
        bus68k_write16(0, MARK, mark);
        record[40] = {-99, 200, 3};
        EXPECT_EQ(core_save_state(p.c_str()), 1);
        if (with_analog) {
            EXPECT_EQ(analog_save_record((p + ".analog").c_str()), 1);
        }
        return p;
    }
};

TEST_F(LoadState, RestoresTheMachineAndTheAnalogRecordAndEndsTheRecord)
{
    std::string p = make_state(0xBEEF, 1);
    // Play on: the machine and the record change, a record is being written.
    bus68k_write16(0, MARK, 0x1111);
    record[40] = {};
    record[41] = {5, 5, 5};
    tick_recorded = 1;
    ASSERT_TRUE(input_record_open(path("rec.txt").c_str()));
    // At frame 500, writing with no buttons and all-zero amounts puts the line "-p 500:" in the
    // record, and the load's closing comment names the same frame.
    input_record_frame = 500;
    int amounts[INPUT_RECORD_AMOUNTS] = {0, 0, 0};
    input_record_write(0, amounts);
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_state(p.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "state loaded from " + p + "\n");
    EXPECT_EQ(bus68k_read16(0, MARK), 0xBEEFu);
    EXPECT_EQ(record[40].steering, -99);
    EXPECT_EQ(record[40].throttle, 200);
    EXPECT_EQ(record[41].brake, 0);
    // The load clears tick_recorded from 1 to 0, closes the input record and sets a notice that
    // lasts past the present moment.
    EXPECT_EQ(tick_recorded, 0);
    EXPECT_STREQ(notice.text, "State loaded");
    EXPECT_GT(notice.until, now_seconds());
    EXPECT_EQ(input_record, nullptr);
    EXPECT_EQ(file_text(path("rec.txt")), "-p 500:\n# a state was loaded at frame 500: the record ends here\n");
    // The frame count goes on.
    EXPECT_EQ(input_record_frame, 500);
}

TEST_F(LoadState, WithoutItsAnalogFileTheRecordIsEmptied)
{
    std::string p = make_state(0x2222, 0);
    // Entry 40 is set after a save made without an analog file, so zeroes after the load show the
    // record was emptied; a missing analog file prints nothing on stderr.
    record[40] = {1, 2, 3};
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_state(p.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_STREQ(notice.text, "State loaded");
    EXPECT_EQ(record[40].steering, 0);
    EXPECT_EQ(record[40].throttle, 0);
}

TEST_F(LoadState, AnAnalogRecordThatIsThereButUnusableIsReported)
{
    std::string p = make_state(0x2323, 0);
    const std::string analog = p + ".analog";
    // The same message is expected for all three kinds, so the size it names does not depend on
    // what is found at that path.
    const std::string said = analog + ": not an analog record (a file of 28704 bytes); replays of this state "
                                      "lose their steering\n";
    // One byte too many, one too few, and a folder in its place.
    for (int kind = 0; kind < 3; kind++) {
        SCOPED_TRACE(kind);
        // remove and rmdir together clear what the previous kind left, a file or a folder.
        remove(analog.c_str());
        rmdir(analog.c_str());
        if (kind == 2)
            ASSERT_EQ(mkdir(analog.c_str(), 0755), 0);
        else
            ASSERT_TRUE(file_write(analog, std::string(ANALOG_RECORD_BYTES + (kind ? -1 : 1), '\x07')));
        record[40] = {1, 2, 3};
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(load_state(p.c_str()), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "state loaded from " + p + "\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), said);
        EXPECT_STREQ(notice.text, "State loaded, its analog record is damaged");
        EXPECT_EQ(record[40].steering, 0);
        // A damaged analog record does not stop the load: the machine still comes back, only the
        // record is emptied and the notice changes.
        EXPECT_EQ(bus68k_read16(0, MARK), 0x2323u);
    }
    // The last kind leaves a folder, which remove() alone does not delete.
    rmdir(analog.c_str());
}

TEST_F(LoadState, MissingStateChangesNothing)
{
    bus68k_write16(0, MARK, 0x3333);
    record[7] = {8, 9, 10};
    tick_recorded = 1;
    ASSERT_TRUE(input_record_open(path("rec.txt").c_str()));
    testing::internal::CaptureStdout();
    // zelk.mds was never written: the load returns 0 and prints nothing on stdout.
    EXPECT_EQ(load_state(path("zelk.mds").c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(notice.text, "No saved state");
    EXPECT_EQ(bus68k_read16(0, MARK), 0x3333u);
    EXPECT_EQ(record[7].brake, 10);
    EXPECT_EQ(tick_recorded, 1);
    EXPECT_NE(input_record, nullptr);
    // Not a state at all: the same.
    ASSERT_TRUE(file_write(path("junk.mds"), "not a state"));
    // A file that exists but is not a state is refused in the same way and leaves the mark alone.
    EXPECT_EQ(load_state(path("junk.mds").c_str()), 0);
    EXPECT_EQ(bus68k_read16(0, MARK), 0x3333u);
}

TEST_F(LoadState, StartUpLoadGoesThroughTheSameLoad)
{
    std::string p = make_state(0x4444, 1);
    // The mark and entry 40 are cleared, so the values checked below can only come from the load.
    bus68k_write16(0, MARK, 0);
    record[40] = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(state_load_at_start(p.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "state loaded from " + p + "\n");
    EXPECT_EQ(bus68k_read16(0, MARK), 0x4444u);
    EXPECT_EQ(record[40].steering, -99);
    testing::internal::CaptureStderr();
    // Unlike load_state, a failed load at start is reported on stderr.
    EXPECT_EQ(state_load_at_start(path("none.mds").c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), path("none.mds") + ": not a saved state\n");
}
