// The analog record: slots from the game's position word, the record and
// playback points driven through the 68000's run loop, and the record file.
#include "analog_kit.h"
#include "support/test_files.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

TEST(AnalogRecordSlot, SlotEdges)
{
    EXPECT_EQ(analog_record_slot(0xC9A0), 0u);
    EXPECT_EQ(analog_record_slot(0xC9A1), 1u);
    EXPECT_EQ(analog_record_slot(0xEEFF), 9567u);
    EXPECT_EQ(analog_record_slot(0xEF00), ANALOG_NO_SLOT);
    EXPECT_EQ(analog_record_slot(0xC99F), ANALOG_NO_SLOT);
    EXPECT_EQ(analog_record_slot(0x0000), ANALOG_NO_SLOT);
    EXPECT_EQ(analog_record_slot(0xFFFF), ANALOG_NO_SLOT);
    EXPECT_EQ(ANALOG_RECORD_BYTES, 28704u);
}

// The game's instruction at each point: counts that it ran.
static int game_record_runs, game_playback_runs;
static int32_t game_record(m68k_context_t *, uint32_t, uint32_t *)
{
    game_record_runs++;
    return 8;
}
static int32_t game_playback(m68k_context_t *, uint32_t, uint32_t *)
{
    game_playback_runs++;
    return 8;
}

class AnalogRecord : public AnalogTest {
protected:
    void SetUp() override
    {
        AnalogTest::SetUp();
        game_record_runs = game_playback_runs = 0;
        m68k_step_add(ANALOG_RECORD_POINT, game_record);
        m68k_step_add(ANALOG_PLAYBACK_POINT, game_playback);
        analog_install();
    }
    // Reaches a point with the given position word; the points hand back,
    // so the game's instruction there runs (8 cycles) and the slice ends.
    void reach(uint32_t point, uint32_t position)
    {
        poke16(GAME_RECORD_POSITION, position);
        machine.m68k.pc = point;
        EXPECT_EQ(m68k_run(100), 92);
    }
};

static bool same(const analog_input_t &a, const analog_input_t &b)
{
    return a.steering == b.steering && a.throttle == b.throttle && a.brake == b.brake;
}

TEST_F(AnalogRecord, RecordPointStoresLiveInTheTicksSlot)
{
    struct {
        uint32_t position, slot;
    } const cases[] = {{0xC9A0, 0}, {0xEEFF, 9567}, {0xD000, 0xD000 - 0xC9A0}};
    int n = 0;
    for (auto c : cases) {
        analog_set_input(-11 - n, 20 + n, 30 + n);
        reach(ANALOG_RECORD_POINT, c.position);
        EXPECT_TRUE(same(record[c.slot], live)) << c.position;
        EXPECT_TRUE(same(tick_controls, live));
        EXPECT_EQ(tick_recorded, 1);
        n++;
    }
    EXPECT_EQ(game_record_runs, 3);
}

TEST_F(AnalogRecord, RecordingOutsideTheSlotsStillFeedsTheTick)
{
    for (uint32_t position : {0xEF00u, 0xC99Fu, 0u}) {
        tick_recorded = 0;
        analog_set_input(77, 5, 6);
        reach(ANALOG_RECORD_POINT, position);
        EXPECT_TRUE(same(tick_controls, live));
        EXPECT_EQ(tick_recorded, 1);
    }
    for (uint32_t i = 0; i < ANALOG_RECORD_ENTRIES; i++)
        ASSERT_TRUE(same(record[i], analog_input_t{})) << i;
}

TEST_F(AnalogRecord, PlaybackFeedsTheSlotBack)
{
    record[0] = {-5, 6, 7};
    record[9567] = {100, 0, 200};
    analog_set_input(1, 2, 3);
    reach(ANALOG_PLAYBACK_POINT, 0xC9A0);
    EXPECT_TRUE(same(tick_controls, record[0]));
    EXPECT_EQ(tick_recorded, 1);
    reach(ANALOG_PLAYBACK_POINT, 0xEEFF);
    EXPECT_TRUE(same(tick_controls, record[9567]));
    // No slot: zeros, whatever live holds.
    reach(ANALOG_PLAYBACK_POINT, 0xEF00);
    EXPECT_TRUE(same(tick_controls, analog_input_t{}));
    EXPECT_EQ(game_playback_runs, 3);
}

// During playback without a slot the patches see zeros, so the game's own
// steering runs although live holds a steering value.
static int32_t game_steering(m68k_context_t *c, uint32_t, uint32_t *next)
{
    c->write16(GAME_STEER_VALUE, 0x1111);
    *next = ANALOG_STEERING_RESUME;
    return 4;
}

TEST_F(AnalogRecord, PlaybackWithoutSlotLeavesTheGameSteering)
{
    m68k_step_add(ANALOG_STEERING_POINT, game_steering);
    analog_set_input(90, 0, 0);
    reach(ANALOG_PLAYBACK_POINT, 0xC000);
    machine.m68k.pc = ANALOG_STEERING_POINT;
    m68k_run(1000);
    EXPECT_EQ(peek16s(GAME_STEER_VALUE), 0x1111);
    // With a slot holding steering, the patch uses the slot's value.
    record[3] = {-70, 0, 0};
    reach(ANALOG_PLAYBACK_POINT, 0xC9A3);
    machine.m68k.pc = ANALOG_STEERING_POINT;
    m68k_run(1000);
    EXPECT_EQ(peek16s(GAME_STEER_VALUE), -70);
}

// --- the file --------------------------------------------------------------------

class AnalogRecordFile : public AnalogTest {
protected:
    std::string folder;
    void SetUp() override
    {
        AnalogTest::SetUp();
        folder = temp_folder_make();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override
    {
        temp_folder_remove(folder);
        AnalogTest::TearDown();
    }
    std::string path(const char *name) const { return folder + "/" + name; }
    void fill_pattern(int seed)
    {
        for (uint32_t i = 0; i < ANALOG_RECORD_ENTRIES; i++)
            record[i] = {static_cast<int8_t>(i * 3 + seed), static_cast<uint8_t>(i * 5 + seed),
                         static_cast<uint8_t>(i * 7 + seed)};
    }
    bool all_zero(void) const
    {
        for (uint32_t i = 0; i < ANALOG_RECORD_ENTRIES; i++)
            if (!same(record[i], analog_input_t{}))
                return false;
        return true;
    }
};

TEST_F(AnalogRecordFile, SaveWritesTheLayoutAndLoadReadsItBack)
{
    fill_pattern(1);
    record[10] = {-127, 255, 0};
    std::string p = path("zelk.mds.analog");
    ASSERT_EQ(analog_save_record(p.c_str()), 1);
    std::string bytes = file_text(p);
    ASSERT_EQ(bytes.size(), 28704u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[30]), 0x81);
    EXPECT_EQ(static_cast<uint8_t>(bytes[31]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[32]), 0x00);
    EXPECT_EQ(static_cast<uint8_t>(bytes[3 * 9567 + 2]), static_cast<uint8_t>(9567 * 7 + 1));
    // No temporary file is left beside it.
    EXPECT_EQ(system(("test $(ls -A " + folder + " | wc -l) -eq 1").c_str()), 0);
    memset(record, 0, sizeof record);
    tick_recorded = 1;
    EXPECT_EQ(analog_load_record(p.c_str()), 1);
    EXPECT_EQ(tick_recorded, 0);
    EXPECT_TRUE(same(record[10], (analog_input_t{-127, 255, 0})));
    EXPECT_EQ(record[9567].brake, static_cast<uint8_t>(9567 * 7 + 1));
    // Saving again overwrites it.
    fill_pattern(9);
    ASSERT_EQ(analog_save_record(p.c_str()), 1);
    EXPECT_EQ(static_cast<uint8_t>(file_text(p)[0]), 9);
}

TEST_F(AnalogRecordFile, WrongSizesAndMissingFilesLeaveAllZeros)
{
    const size_t sizes[] = {0, 1, 28703, 28705, 40000};
    for (size_t size : sizes) {
        ASSERT_TRUE(file_write(path("bad"), std::string(size, '\x11')));
        fill_pattern(3);
        tick_recorded = 1;
        EXPECT_EQ(analog_load_record(path("bad").c_str()), 0) << size;
        EXPECT_TRUE(all_zero()) << size;
        EXPECT_EQ(tick_recorded, 0);
    }
    fill_pattern(4);
    EXPECT_EQ(analog_load_record(path("none").c_str()), 0);
    EXPECT_TRUE(all_zero());
    // A folder by that name is no record either.
    fill_pattern(5);
    EXPECT_EQ(analog_load_record(folder.c_str()), 0);
    EXPECT_TRUE(all_zero());
}

TEST_F(AnalogRecordFile, FailedSaveKeepsThePreviousFile)
{
    std::string p = path("slot.analog");
    fill_pattern(2);
    ASSERT_EQ(analog_save_record(p.c_str()), 1);
    std::string before = file_text(p);
    // A file size limit below the record's size makes the writes fail part
    // way (the process owner, root included, cannot bypass it); the save runs
    // in a child so the limit stays there.
    fill_pattern(6);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(analog_save_record(p.c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the limited save reported success";
    EXPECT_EQ(file_text(p), before);
    EXPECT_EQ(system(("test $(ls -A " + folder + " | wc -l) -eq 1").c_str()), 0);
    // A folder that does not exist: nothing to write into.
    EXPECT_EQ(analog_save_record(path("no/such/slot.analog").c_str()), 0);
    // A path too long for the buffer is refused, not cut short.
    std::string longer = folder + "/" + std::string(1200, 'x');
    EXPECT_EQ(analog_save_record(longer.c_str()), 0);
}
