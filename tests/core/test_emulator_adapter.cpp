// The adapter with the emulator's machine behind it: the project's own test
// cartridges started through core_init run on the real processors, and what
// the program observes (picture, sound, views, the four hooks, the 68000
// patch dispatch, the state file) comes from them. The machine run directly,
// without the adapter, is the model the adapter's frames are compared with.
#include "core/core.h"
#include "core/hooks.h"
#include "core/emulator.h"
#include "core/patches.h"
#include "console/machine/machine.h"
#include "console/machine/machine_boot.h"
#include "console/machine/machine_frame.h"
#include "cartridges/cartridges.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int FRAMES = 12;   // the cartridges have drawn and reported by then

std::string cartridge_path(const char *name)
{
#ifdef ZELK_CARTRIDGE_DIR
    const std::string path = std::string(ZELK_CARTRIDGE_DIR) + "/" + name;
    if (file_exists(path))
        return path;
#endif
    (void)name;
    return "";
}

#define START_CARTRIDGE(name)                                                                  \
    const std::string path = cartridge_path(name);                                            \
    if (path.empty())                                                                          \
        GTEST_SKIP() << "test cartridge " << (name) << " not built (cross tools missing)";    \
    ASSERT_EQ(0, core_init(path.c_str(), 48000))

std::vector<uint8_t> file_bytes(const std::string &path)
{
    const std::string text = file_text(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The file's chunks without those of one id.
std::vector<uint8_t> without_chunk(const std::vector<uint8_t> &file, int id)
{
    std::vector<uint8_t> out(file.begin(), file.begin() + 12);
    for (size_t at = 12; at + 5 <= file.size();) {
        const uint32_t n = file[at + 1] | file[at + 2] << 8 | file[at + 3] << 16 | (uint32_t)file[at + 4] << 24;
        if (file[at] != id)
            out.insert(out.end(), file.begin() + at, file.begin() + at + 5 + n);
        at += 5 + n;
    }
    return out;
}

void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    ASSERT_TRUE(file_write(path, std::string(bytes.begin(), bytes.end()))) << path;
}

// One frame's picture and sound as the program sees them.
struct frame_seen_t {
    std::vector<uint16_t> screen;
    std::vector<int16_t> audio;
};

frame_seen_t adapter_frame(uint16_t buttons)
{
    core_run_frame(buttons);
    return {std::vector<uint16_t>(core_screen, core_screen + CORE_SCREEN_ROWS * CORE_SCREEN_WIDTH),
            std::vector<int16_t>(core_audio_samples, core_audio_samples + 2 * core_audio_frame_count)};
}

void clear_hooks(void)
{
    patch_count = 0;
    zelk_m68k_patch_hook = nullptr;
    zelk_m68k_patch_low = zelk_m68k_patch_span = 0;
    zelk_comm_write_hook = nullptr;
    zelk_dreq_write_hook = nullptr;
    zelk_sh2_access_hook = nullptr;
    zelk_32x_layer_hook = nullptr;
}

class EmulatorAdapter : public ::testing::Test {
protected:
    void TearDown() override
    {
        clear_hooks();
        core_on_emulator = 0;   // later tests of this process set the stand-in up themselves
    }
};

TEST_F(EmulatorAdapter, FramesAreTheMachinesOwnPictureAndSound)
{
    START_CARTRIDGE("hello.32x");
    std::unique_ptr<machine_t> model(new machine_t);
    const std::vector<uint8_t> rom = file_bytes(path);
    machine_init(model.get(), nullptr, nullptr);
    ASSERT_EQ(1, machine_load_rom(model.get(), rom.data(), (uint32_t)rom.size()));
    ASSERT_EQ(1, machine_boot(model.get()));
    int sounding = 0;
    for (int f = 0; f < FRAMES; f++) {
        const frame_seen_t seen = adapter_frame(0);
        machine_frame(model.get(), 0);
        ASSERT_EQ(0, memcmp(seen.screen.data(), model->screen, seen.screen.size() * 2)) << "frame " << f;
        ASSERT_EQ(model->audio_count, (int)seen.audio.size() / 2) << "frame " << f;
        ASSERT_EQ(0, memcmp(seen.audio.data(), model->audio, seen.audio.size() * 2)) << "frame " << f;
        for (int16_t s : seen.audio)
            sounding += s != 0;
    }
    EXPECT_GT(sounding, 0) << "the cartridge's PWM tone reaches the sound";
    // 48000 stereo samples a second at 59.92 frames a second.
    EXPECT_NEAR(core_audio_frame_count, 801, 1);
}

TEST_F(EmulatorAdapter, ViewsShowTheRunningMachine)
{
    START_CARTRIDGE("hello.32x");
    EXPECT_EQ(core_rom_size(), (uint32_t)file_bytes(path).size());
    EXPECT_EQ(core_rom_crc32(), CORE_SUPPORTED_CRC32);
    for (int f = 0; f < FRAMES; f++)
        core_run_frame(0);
    EXPECT_EQ(core_visible_lines, 224);
    EXPECT_EQ(core_visible_top, 8);
    // Packed pixels with the bars' palette: entry n (1-15) as the picture
    // of the cartridge defines it.
    EXPECT_EQ(core_32x_vdp_regs()[CORE_32X_VDP_BITMAP_MODE] & CORE_32X_MODE_MASK, 1);
    for (int n = 1; n < 16; n++)
        EXPECT_EQ(core_32x_palette()[n], 0x8000 | n << 10 | (31 - 2 * n) << 5 | 2 * n) << n;
    // The displayed buffer holds the bars; the draw buffer is the other one.
    const int shown = core_32x_vdp_regs()[CORE_32X_VDP_FB_CONTROL] & CORE_32X_FB_SELECT;
    EXPECT_EQ(core_32x_draw_buffer(), shown ^ 1);
    // The cartridge's line table: line n's pixels from word 0x100 + 160 n.
    for (uint32_t line : {0u, 1u, 100u, 223u})
        EXPECT_EQ(core_32x_layer_word(shown, line), 0x100 + 160 * line) << line;
    // Line 8 is band 1: pixels 0 and 1 (a bar) are index 1, pixels 16 and
    // 17 (a gap) index 0; byte i of a line is pixel i.
    const uint32_t line8 = 0x100 + 160 * 8;
    EXPECT_EQ(core_32x_layer_word(shown, line8), 0x0101u);
    EXPECT_EQ(core_32x_layer_word(shown, line8 + 8), 0x0000u);
    EXPECT_EQ(core_32x_frame_buffer(shown)[2 * line8 + 1], 1);
    EXPECT_EQ(core_32x_layer_word(shown, CORE_FRAME_BUFFER_SIZE / 2), 0u) << "0 past the buffer";
    // The system registers as the 68000 reads them: the adapter enabled.
    EXPECT_EQ(core_32x_sys_regs()[0] & 1, 1);
    EXPECT_NE(core_md_line(0), nullptr);
    EXPECT_NE(core_md_line(239), nullptr);
    EXPECT_EQ(core_md_line(-1), nullptr);
    EXPECT_EQ(core_md_line(240), nullptr);
}

// --- hooks from the real processors ------------------------------------------------

struct comm_call_t { uint32_t cpu, pc, offset, value, size; };
std::vector<comm_call_t> comm_calls;
void record_comm(uint32_t cpu, uint32_t pc, uint32_t offset, uint32_t value, uint32_t size)
{
    comm_calls.push_back({cpu, pc, offset, value, size});
}

TEST_F(EmulatorAdapter, CommHookFiresFromEveryProcessorWithItsProgramCounter)
{
    START_CARTRIDGE("comm.32x");
    comm_calls.clear();
    zelk_comm_write_hook = record_comm;
    for (int f = 0; f < FRAMES; f++)
        core_run_frame(0);
    int by_cpu[3] = {};
    for (const comm_call_t &c : comm_calls) {
        ASSERT_LT(c.cpu, 3u);
        by_cpu[c.cpu]++;
        EXPECT_GE(c.offset, 0x20u);
        EXPECT_LE(c.offset + c.size, 0x30u);
        EXPECT_TRUE(c.size == 1 || c.size == 2);
        if (c.cpu == HOOK_CPU_68K)
            EXPECT_TRUE(c.pc >= 0x880000 && c.pc < 0x900000) << std::hex << c.pc;   // the cartridge at RV = 0
        else
            EXPECT_EQ(c.pc & 0x1FFC0000u, 0x06000000u) << std::hex << c.pc;          // the program in SDRAM
    }
    // 24 rounds through all three processors.
    for (int cpu = 0; cpu < 3; cpu++)
        EXPECT_GE(by_cpu[cpu], 24) << "cpu " << cpu;
}

struct dreq_call_t { uint32_t sh2, address, word, in_memory; };
std::vector<dreq_call_t> dreq_calls;
void record_dreq(uint32_t sh2, uint32_t address, uint32_t word)
{
    const uint32_t at = address & (CORE_SDRAM_SIZE - 1);
    const uint32_t in_memory = (uint32_t)core_sdram()[at] << 8 | core_sdram()[at + 1];
    dreq_calls.push_back({sh2, address, word, in_memory});
}

TEST_F(EmulatorAdapter, DreqHookSeesEachWordAlreadyInMemory)
{
    START_CARTRIDGE("dreq.32x");
    dreq_calls.clear();
    zelk_dreq_write_hook = record_dreq;
    for (int f = 0; f < FRAMES; f++)
        core_run_frame(0);
    ASSERT_EQ(dreq_calls.size(), 64u) << "64 words; the dropped 65th never arrives";
    for (size_t i = 0; i < dreq_calls.size(); i++) {
        EXPECT_EQ(dreq_calls[i].address, dreq_calls[0].address + 2 * i) << i;
        EXPECT_EQ(dreq_calls[i].word, dreq_calls[i].in_memory) << i;
    }
}

int access_by_sh2[2];
void count_access(uint32_t sh2, uint32_t, uint32_t, uint32_t, uint32_t size, uint32_t)
{
    if (sh2 < 2 && (size == 1 || size == 2 || size == 4))
        access_by_sh2[sh2]++;
}

struct layer_call_t { int32_t first, count, offset, shown; };
std::vector<layer_call_t> layer_calls;
uint16_t mode_at_layer_call;
void record_layer(int32_t first, int32_t count, int32_t offset, int32_t shown)
{
    layer_calls.push_back({first, count, offset, shown});
    mode_at_layer_call = core_32x_vdp_regs()[CORE_32X_VDP_BITMAP_MODE];
}

TEST_F(EmulatorAdapter, AccessAndLayerHooksFireEveryFrame)
{
    START_CARTRIDGE("hello.32x");
    access_by_sh2[0] = access_by_sh2[1] = 0;
    zelk_sh2_access_hook = count_access;
    zelk_32x_layer_hook = record_layer;
    for (int f = 0; f < FRAMES; f++)
        core_run_frame(0);
    EXPECT_GT(access_by_sh2[0], 0);
    EXPECT_GT(access_by_sh2[1], 0);
    layer_calls.clear();
    core_run_frame(0);
    // Nothing changes mid-frame once the picture stands: one call at the end
    // of the displayed lines, with the views already of that moment.
    ASSERT_EQ(layer_calls.size(), 1u);
    EXPECT_EQ(layer_calls[0].first, 0);
    EXPECT_EQ(layer_calls[0].count, 224);
    EXPECT_EQ(layer_calls[0].offset, 8);
    EXPECT_EQ(layer_calls[0].shown, 1);
    EXPECT_EQ(mode_at_layer_call & CORE_32X_MODE_MASK, 1);
}

int patch_calls;
uint32_t patch_d7;
uint32_t count_patch(m68k_context_t *context, uint32_t address)
{
    patch_calls++;
    patch_d7 = context->d[7];
    return address;   // the instruction there runs as usual
}

TEST_F(EmulatorAdapter, PatchDispatchRunsInTheProcessorsLoop)
{
    START_CARTRIDGE("boot.32x");
    // The start-up code at 0x3F0, where the cartridge is seen at 0x880000:
    // its first instruction runs once, in the first frame.
    m68k_patch_add(0x8803F0, count_patch);
    patch_calls = 0;
    for (int f = 0; f < FRAMES; f++)
        core_run_frame(0);
    EXPECT_EQ(patch_calls, 1);
    // The boot cartridge still passes: the patch changed nothing.
    const uint16_t *sys = core_32x_sys_regs();
    EXPECT_EQ((uint32_t)sys[0x2C / 2] << 16 | sys[0x2E / 2], (uint32_t)CART_M68K_PASS);
}

// --- the state file ----------------------------------------------------------------

class EmulatorState : public EmulatorAdapter {
protected:
    std::string dir;
    void SetUp() override
    {
        dir = temp_folder_make();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        temp_folder_remove(dir);
        EmulatorAdapter::TearDown();
    }
};

TEST_F(EmulatorState, LoadedStateGivesTheSameFrames)
{
    START_CARTRIDGE("hello.32x");
    for (int f = 0; f < FRAMES; f++)
        core_run_frame(0);
    for (const char *name : {"/slot.mds", "/slot.mds.gz"}) {
        const std::string state = dir + name;
        ASSERT_EQ(1, core_save_state(state.c_str())) << name;
        std::vector<frame_seen_t> first;
        for (int f = 0; f < 5; f++)
            first.push_back(adapter_frame(f & 1 ? CORE_BUTTON_A : 0));
        ASSERT_EQ(1, core_load_state(state.c_str())) << name;
        for (int f = 0; f < 5; f++) {
            const frame_seen_t again = adapter_frame(f & 1 ? CORE_BUTTON_A : 0);
            EXPECT_EQ(again.screen, first[f].screen) << name << " frame " << f;
            EXPECT_EQ(again.audio, first[f].audio) << name << " frame " << f;
        }
    }
}

TEST_F(EmulatorState, StateOfTheStandInIsRefused)
{
    START_CARTRIDGE("hello.32x");
    core_run_frame(0);
    const std::string state = dir + "/slot.mds";
    ASSERT_EQ(1, core_save_state(state.c_str()));
    // The same file with another context format in its identity chunk (the
    // last 16 bytes): written by the other machine.
    std::vector<uint8_t> bytes = file_bytes(state);
    ASSERT_GT(bytes.size(), 16u);
    bytes[bytes.size() - 8] ^= 3;
    write_bytes(state, bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, core_load_state(state.c_str()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("load_state: state of another cartridge or core"), std::string::npos) << err;
}

TEST_F(EmulatorState, PadDevicesStartAfreshWithoutTheirChunk)
{
    START_CARTRIDGE("hello.32x");
    core_run_frame(0);
    emulator->pad_falls = 3;               // mid-way through the six-button pad's round
    const std::string state = dir + "/slot.mds", stripped = dir + "/stripped.mds";
    ASSERT_EQ(1, core_save_state(state.c_str()));
    const std::vector<uint8_t> file = file_bytes(state);
    const std::vector<uint8_t> without = without_chunk(file, 61);
    ASSERT_LT(without.size(), file.size()) << "the state holds chunk 61";
    write_bytes(stripped, without);
    emulator->pad_falls = 2;
    ASSERT_EQ(1, core_load_state(state.c_str()));
    EXPECT_EQ(emulator->pad_falls, 3) << "the file's own pad state";
    ASSERT_EQ(1, core_load_state(stripped.c_str()));
    EXPECT_EQ(emulator->pad_falls, 0) << "as after power-on";
}

// The master's cache holds a line while SDRAM changed behind it: the state
// file brings the line back; a file without the tag chunks (written before
// they existed) brings the cache back purged, not with the running tags.
TEST_F(EmulatorState, CacheLinesComeBackWithTheirTagsAndPurgedWithout)
{
    START_CARTRIDGE("hello.32x");
    core_run_frame(0);
    constexpr uint32_t address = 0x0603A124, at = address & 0x3FFFF;
    sh2_t *master = &emulator->sh2[0];
    auto cached_read = [&] {
        int32_t cycles = 0;
        return sh2_cache_read(&master->onchip, &master->bus, address, 4, 0, &cycles);
    };
    const uint8_t old_bytes[4] = {0x12, 0x34, 0x56, 0x78}, new_bytes[4] = {0x9A, 0xBC, 0xDE, 0xF0};
    sh2_cache_ccr_write(&master->onchip.cache, SH2_CCR_CP | SH2_CCR_CE);
    std::memcpy(emulator->sdram + at, old_bytes, 4);
    ASSERT_EQ(cached_read(), 0x12345678u);
    std::memcpy(emulator->sdram + at, new_bytes, 4);
    const std::string state = dir + "/slot.mds", stripped = dir + "/stripped.mds";
    ASSERT_EQ(1, core_save_state(state.c_str()));
    const std::vector<uint8_t> file = file_bytes(state);
    const std::vector<uint8_t> without = without_chunk(without_chunk(file, 121), 122);
    ASSERT_EQ(without.size(), file.size() - 2 * (5 + 1024)) << "the state holds both tag chunks";
    write_bytes(stripped, without);

    sh2_cache_purge_all(&master->onchip.cache);
    ASSERT_EQ(1, core_load_state(state.c_str()));
    EXPECT_EQ(cached_read(), 0x12345678u) << "the line the cache held";
    ASSERT_EQ(1, core_load_state(stripped.c_str()));
    EXPECT_EQ(cached_read(), 0x9ABCDEF0u) << "read afresh";
}

TEST_F(EmulatorAdapter, HeaderWhoseProgramDoesNotFitIsNotLoaded)
{
    START_CARTRIDGE("hello.32x");
    std::vector<uint8_t> rom = file_bytes(path);
    // SH-2 program size (header 0x3DC) past the end of SDRAM.
    rom[0x3DC] = 0x00; rom[0x3DD] = 0x08; rom[0x3DE] = 0x00; rom[0x3DF] = 0x00;
    const std::string dir = temp_folder_make();
    const std::string bad = dir + "/bad.32x";
    write_bytes(bad, rom);
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, core_init(bad.c_str(), 48000));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot load " + bad + "\n"), std::string::npos) << err;
    temp_folder_remove(dir);
}

} // namespace
