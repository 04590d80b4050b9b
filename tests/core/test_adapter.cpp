// The core adapter over the stand-in machine: loading (and refusing) cartridge
// images, the ROM's CRC-32, the video mode at power-on, the sound of each
// frame, the pad letters and the state entry points.
#include "core/core.h"
#include "support/test_files.h"
#include "tests/support/rom_image.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Adapter : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = temp_folder_make();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { temp_folder_remove(folder); }
    std::string path(const char *name) const { return folder + "/" + name; }
};

TEST_F(Adapter, RefusedImages)
{
    static uint8_t image[(4u << 20) + 1];
    ASSERT_TRUE(rom_image_write(path("empty.32x").c_str(), image, 0));
    ASSERT_TRUE(rom_image_write(path("big.32x").c_str(), image, sizeof image));
    ASSERT_EQ(mkdir(path("folder.32x").c_str(), 0755), 0);
    // A pipe would block a plain open for reading until a writer came.
    ASSERT_EQ(mkfifo(path("pipe.32x").c_str(), 0644), 0);
    for (const char *name : {"empty.32x", "big.32x", "folder.32x", "missing.32x", "pipe.32x"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(core_init(path(name).c_str(), 48000), -1) << name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot load " + path(name) + "\n");
    }
}

TEST_F(Adapter, LargestImageLoads)
{
    static uint8_t image[4u << 20];
    rom_image_build_supported(image, sizeof image);
    ASSERT_TRUE(rom_image_write(path("full.32x").c_str(), image, sizeof image));
    ASSERT_EQ(core_init(path("full.32x").c_str(), 48000), 0);
    EXPECT_EQ(core_rom_size(), sizeof image);
    EXPECT_EQ(core_rom_crc32(), CORE_SUPPORTED_CRC32);
}

TEST_F(Adapter, CrcOfTheImageInFileOrder)
{
    // Forged images of odd and even lengths: the sum is over the file's bytes.
    const uint32_t sizes[] = {0x201, 0x1000, 0x8003};
    const uint32_t crcs[] = {CORE_SUPPORTED_CRC32, 0x0BADC0DE, 0};
    static uint8_t image[0x8003];
    for (uint32_t size : sizes)
        for (uint32_t crc : crcs) {
            rom_image_build(image, size, 3);
            rom_image_forge_crc(image, size, crc);
            ASSERT_TRUE(rom_image_write(path("rom.32x").c_str(), image, size));
            ASSERT_EQ(core_init(path("rom.32x").c_str(), 48000), 0);
            EXPECT_EQ(core_rom_crc32(), crc) << size;
            EXPECT_EQ(core_rom()[0x100], 'S');   // the image as loaded, header first
        }
}

TEST_F(Adapter, PowerOnVideoModeAndFrameSound)
{
    ASSERT_TRUE(rom_image_write_supported(path("rom.32x").c_str(), 0x1000));
    emu_video_mode_change(0, 240);
    ASSERT_EQ(core_init(path("rom.32x").c_str(), 48000), 0);
    EXPECT_EQ(core_visible_top, 8);      // 224 lines centred in 240 rows
    EXPECT_EQ(core_visible_lines, 224);

    // 48000 / 59.92274340431231 = 801.0314... stereo frames a frame: each frame
    // gives 801 or 802 and the carried fraction keeps the sum exact, so 1000
    // frames give floor(801031.41...) = 801031.
    long total = 0;
    for (int frame = 0; frame < 1000; frame++) {
        core_run_frame(0);
        EXPECT_TRUE(core_audio_frame_count == 801 || core_audio_frame_count == 802);
        total += core_audio_frame_count;
    }
    EXPECT_EQ(total, 801031);
}

TEST(AdapterSound, WriteSoundKeepsWhatFits)
{
    write_sound(801 * 4);
    EXPECT_EQ(core_audio_frame_count, 801);
    write_sound(1 << 20);                // more than any frame: the buffer's worth
    EXPECT_EQ(core_audio_frame_count, CORE_AUDIO_BYTES / 4);
    write_sound(-4);
    EXPECT_EQ(core_audio_frame_count, 0);
}

TEST(AdapterButtons, LettersBothWays)
{
    struct row { const char *text; uint16_t mask; const char *letters; };
    const row rows[] = {
        {"", 0x000, ""},
        {"U", 0x001, "U"}, {"D", 0x002, "D"}, {"L", 0x004, "L"}, {"R", 0x008, "R"},
        {"B", 0x010, "B"}, {"C", 0x020, "C"}, {"A", 0x040, "A"}, {"S", 0x080, "S"},
        {"Z", 0x100, "Z"}, {"Y", 0x200, "Y"}, {"X", 0x400, "X"}, {"M", 0x800, "M"},
        {"SABC", 0x0F0, "SABC"},
        {"CBAS", 0x0F0, "SABC"},                 // written in the pad's order
        {"MZYXRLDUSCBA", 0xFFF, "SABCUDLRXYZM"},
        {"AA", 0x040, "A"},
    };
    for (const row &r : rows) {
        EXPECT_EQ(core_parse_buttons(r.text), r.mask) << r.text;
        char out[13];
        core_button_letters(r.mask, out);
        EXPECT_STREQ(out, r.letters);
    }
}

TEST(AdapterButtons, BitsAboveTheTwelveAreNotWritten)
{
    char out[13];
    core_button_letters(0xF000 | CORE_BUTTON_R, out);
    EXPECT_STREQ(out, "R");
}

TEST(AdapterButtons, UnknownLetterEndsTheProgram)
{
    EXPECT_EXIT(core_parse_buttons("UQ"), ::testing::ExitedWithCode(1), "^unknown button 'Q'\n$");
    EXPECT_EXIT(core_parse_buttons("a"), ::testing::ExitedWithCode(1), "^unknown button 'a'\n$");
}

TEST_F(Adapter, StateOfAMissingFileDoesNotLoad)
{
    ASSERT_TRUE(rom_image_write_supported(path("rom.32x").c_str(), 0x1000));
    ASSERT_EQ(core_init(path("rom.32x").c_str(), 48000), 0);
    EXPECT_EQ(core_load_state(path("none.mds").c_str()), 0);
    EXPECT_EQ(core_save_state(path("no/such/folder/s.mds").c_str()), 0);
}

} // namespace
