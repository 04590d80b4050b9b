// The state file: layout as written, save/load round trip, gzip by name, every
// failure of the loader with a crafted file, and the two guarantees: a failed
// save keeps the previous file, a failed load changes nothing.
#include "support/machine_kit.h"
#include "core/core.h"
#include "support/test_files.h"
#include "console/stand_in/m68k.h"

#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

// Chunk ids and lengths in the order a save writes them.
static const struct { int id; uint32_t length; } WRITTEN[] = {
    { 1, 96 }, { 2, 65536 }, { 6, 128 }, { 24, 16 }, { 61, 16 }, { 60, 512 }, { 59, 16 },
    { 10, 112 }, { 9, 96 }, { 4, 8192 }, { 3, 65536 }, { 5, 128 }, { 7, 32 }, { 58, 16 },
    { 8, 64 }, { 26, 160 }, { 27, 4096 }, { 28, 512 }, { 29, 160 }, { 30, 4096 }, { 31, 512 },
    { 32, 192 }, { 33, 256 }, { 34, 2048 }, { 35, 1024 }, { 36, 262144 }, { 37, 262144 },
    { 38, 512 }, { 39, 64 },
};

static std::string le32(uint32_t v)
{
    return std::string{ (char)(v & 0xFF), (char)(v >> 8 & 0xFF), (char)(v >> 16 & 0xFF), (char)(v >> 24) };
}
static std::string header(const char *magic = "PicoSEXT") { return std::string(magic, 8) + le32(401); }
static std::string chunk(int id, uint32_t length, char fill)
{
    return std::string(1, (char)id) + le32(length) + std::string(length, fill);
}

static int files_in(const std::string &dir)
{
    int n = 0;
    DIR *d = opendir(dir.c_str());
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.')
            n++;
    closedir(d);
    return n;
}

// Fills every memory and register with a pattern of the seed.
static void fill_machine(uint8_t seed)
{
    for (uint32_t i = 0; i < MACHINE_M68K_RAM_SIZE; i++) machine.m68k_ram[i] = (uint8_t)(i * 3 + seed);
    for (uint32_t i = 0; i < MACHINE_Z80_RAM_SIZE; i++) machine.z80_ram[i] = (uint8_t)(i * 5 + seed);
    for (uint32_t i = 0; i < MACHINE_VRAM_SIZE; i++) machine.vram[i] = (uint8_t)(i * 7 + seed);
    for (int i = 0; i < MACHINE_CRAM_WORDS; i++) machine.cram[i] = (uint16_t)((i * 0x111 + seed) & 0x0EEE);
    for (int i = 0; i < MACHINE_VSRAM_WORDS; i++) machine.vsram[i] = (uint16_t)((i * 9 + seed) & 0x7FF);
    for (int i = 0; i < MACHINE_VDP_REGISTERS; i++) machine.vdp_regs[i] = (uint8_t)(i + seed);
    machine.vdp_regs[1] &= 0xF7;   // 224 lines
    for (uint32_t i = 0; i < MACHINE_SDRAM_SIZE; i++) machine.sdram[i] = (uint8_t)(i * 11 + seed);
    for (int b = 0; b < 2; b++)
        for (uint32_t i = 0; i < MACHINE_FRAME_BUFFER_SIZE; i++)
            machine.frame_buffer[b][i] = (uint8_t)(i * 13 + b + seed);
    for (int i = 0; i < MACHINE_PALETTE_WORDS; i++) machine.palette[i] = (uint16_t)(i * 0x101 + seed);
    for (int i = 0; i < MACHINE_SYS_REG_WORDS; i++) machine.sys_regs[i] = (uint16_t)(i * 0x201 + seed);
    for (int i = 0; i < MACHINE_VDP32X_REG_WORDS; i++) machine.vdp32x_regs[i] = (uint16_t)(i + seed);
    for (int s = 0; s < 2; s++) {
        for (int i = 0; i < MACHINE_SH2_PERI_SIZE; i++) machine.sh2_peri[s][i] = (uint8_t)(i + s + seed);
        for (int i = 0; i < MACHINE_SH2_DATA_ARRAY; i++) machine.sh2_data_array[s][i] = (uint8_t)(i * 17 + s + seed);
    }
    for (int i = 0; i < MACHINE_IO_REGS; i++) machine.io_regs[i] = (uint8_t)(i + seed);
    for (int i = 0; i < 8; i++) {
        m68k_context.d[i] = 0x01010101u * (uint32_t)i + seed;
        m68k_context.a[i] = 0x10000000u + (uint32_t)i + seed;
    }
    machine.m68k.pc = 0x880000u + seed;
    machine.dreq.count = 2;
    machine.dreq.fifo[0] = 0x1234;
    machine.dreq.fifo[1] = (uint16_t)(0x5678 + seed);
    machine.fb_requested = 1;
}

static void expect_machine_holds(uint8_t seed)
{
    // Build the expected memories by filling a copy with the same pattern.
    static stand_in_machine_t expected;
    static stand_in_machine_t keep;
    keep = machine;
    uint32_t d0 = m68k_context.d[0], a7 = m68k_context.a[7];
    fill_machine(seed);
    expected = machine;
    uint32_t ed0 = m68k_context.d[0], ea7 = m68k_context.a[7];
    machine = keep;
    m68k_context.d[0] = d0;
    m68k_context.a[7] = a7;
    EXPECT_EQ(memcmp(machine.m68k_ram, expected.m68k_ram, sizeof expected.m68k_ram), 0);
    EXPECT_EQ(memcmp(machine.z80_ram, expected.z80_ram, sizeof expected.z80_ram), 0);
    EXPECT_EQ(memcmp(machine.vram, expected.vram, sizeof expected.vram), 0);
    EXPECT_EQ(memcmp(machine.cram, expected.cram, sizeof expected.cram), 0);
    EXPECT_EQ(memcmp(machine.vsram, expected.vsram, sizeof expected.vsram), 0);
    EXPECT_EQ(memcmp(machine.vdp_regs, expected.vdp_regs, sizeof expected.vdp_regs), 0);
    EXPECT_EQ(memcmp(machine.sdram, expected.sdram, sizeof expected.sdram), 0);
    EXPECT_EQ(memcmp(machine.frame_buffer, expected.frame_buffer, sizeof expected.frame_buffer), 0);
    EXPECT_EQ(memcmp(machine.palette, expected.palette, sizeof expected.palette), 0);
    EXPECT_EQ(memcmp(machine.sys_regs, expected.sys_regs, sizeof expected.sys_regs), 0);
    EXPECT_EQ(memcmp(machine.vdp32x_regs, expected.vdp32x_regs, sizeof expected.vdp32x_regs), 0);
    EXPECT_EQ(memcmp(machine.sh2_peri, expected.sh2_peri, sizeof expected.sh2_peri), 0);
    EXPECT_EQ(memcmp(machine.sh2_data_array, expected.sh2_data_array, sizeof expected.sh2_data_array), 0);
    EXPECT_EQ(memcmp(machine.io_regs, expected.io_regs, sizeof expected.io_regs), 0);
    EXPECT_EQ(m68k_context.d[0], ed0);
    EXPECT_EQ(m68k_context.a[7], ea7);
    EXPECT_EQ(machine.m68k.pc, expected.m68k.pc);
    EXPECT_EQ(machine.dreq.count, expected.dreq.count);
    EXPECT_EQ(machine.dreq.fifo[1], expected.dreq.fifo[1]);
    EXPECT_EQ(machine.fb_requested, expected.fb_requested);
}

class StateFileTest : public MachineTest {
protected:
    std::string dir;
    void SetUp() override
    {
        MachineTest::SetUp();
        dir = temp_folder_make();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        temp_folder_remove(dir);
        MachineTest::TearDown();
    }
    std::string path(const char *name) { return dir + "/" + name; }

    // Loads crafted bytes; returns the load's result and keeps its messages.
    int load_bytes(const std::string &bytes, std::string *messages, const char *name = "crafted.mds")
    {
        EXPECT_TRUE(file_write(path(name), bytes));
        testing::internal::CaptureStderr();
        int r = core_load_state(path(name).c_str());
        *messages = testing::internal::GetCapturedStderr();
        return r;
    }
};

TEST_F(StateFileTest, SavedFileHasTheHeaderAndTheChunkListInOrder)
{
    ASSERT_EQ(core_save_state(path("zelk.mds").c_str()), 1);
    std::string f = file_text(path("zelk.mds"));
    ASSERT_GE(f.size(), 12u);
    EXPECT_EQ(f.substr(0, 8), "PicoSEXT");
    EXPECT_EQ(f.substr(8, 4), le32(401));
    size_t at = 12;
    for (const auto &c : WRITTEN) {
        ASSERT_LE(at + 5, f.size());
        EXPECT_EQ((uint8_t)f[at], c.id);
        EXPECT_EQ(f.substr(at + 1, 4), le32(c.length)) << "chunk " << c.id;
        at += 5 + c.length;
    }
    // Then the identity: the cartridge's CRC-32 and size, context format 1.
    ASSERT_EQ(at + 5 + 16, f.size());
    EXPECT_EQ((uint8_t)f[at], 120);
    EXPECT_EQ(f.substr(at + 1, 4), le32(16));
    EXPECT_EQ(f.substr(at + 5), le32((uint32_t)crc32(0L, machine.rom, machine.rom_size)) + le32(machine.rom_size) +
                                    le32(1) + le32(0));
}

// A cartridge of its own in the machine (the tests' machine has none loaded),
// put back afterwards.
struct cartridge_in_place {
    uint32_t saved_size = machine.rom_size;
    cartridge_in_place(uint32_t size, uint8_t seed)
    {
        machine.rom_size = size;
        for (uint32_t i = 0; i < size; i++)
            machine.rom[i] = (uint8_t)(i * 29 + seed);
    }
    ~cartridge_in_place() { machine.rom_size = saved_size; }
};

TEST_F(StateFileTest, StateOfAnotherCartridgeOrContextFormatIsRefused)
{
    cartridge_in_place cartridge(0x4000, 3);
    fill_machine(0x21);
    ASSERT_EQ(core_save_state(path("zelk.mds").c_str()), 1);
    const std::string good = file_text(path("zelk.mds"));
    const size_t identity = good.size() - 16;
    ASSERT_EQ((uint8_t)good[identity - 5], 120);
    std::string messages;
    // Another cartridge: one byte of the image, or its size, differs.
    fill_machine(0x77);
    machine.rom[0x1234] ^= 0x5A;
    EXPECT_EQ(load_bytes(good, &messages), 0);
    EXPECT_NE(messages.find("state of another cartridge or core"), std::string::npos) << messages;
    machine.rom[0x1234] ^= 0x5A;
    machine.rom_size += 2;
    EXPECT_EQ(load_bytes(good, &messages), 0);
    machine.rom_size -= 2;
    // Another layout of the packed contexts.
    std::string other_format = good;
    other_format[identity + 8] = 2;
    EXPECT_EQ(load_bytes(other_format, &messages), 0);
    EXPECT_NE(messages.find("format 2)"), std::string::npos) << messages;
    // An identity chunk of another length is no identity.
    EXPECT_EQ(load_bytes(good.substr(0, identity - 5) + chunk(120, 12, 0), &messages), 0);
    expect_machine_holds(0x77);
    // The same cartridge and format load; so does a state from before the
    // chunk existed.
    EXPECT_EQ(load_bytes(good, &messages), 1);
    expect_machine_holds(0x21);
    fill_machine(0x77);
    EXPECT_EQ(load_bytes(good.substr(0, identity - 5), &messages), 1);
    expect_machine_holds(0x21);
}

TEST_F(StateFileTest, SaveThenLoadRestoresEveryMemory)
{
    fill_machine(0x21);
    ASSERT_EQ(core_save_state(path("zelk.mds").c_str()), 1);
    fill_machine(0x77);
    ASSERT_EQ(core_load_state(path("zelk.mds").c_str()), 1);
    expect_machine_holds(0x21);
    // The converted palette was rebuilt from the loaded CRAM.
    stand_in_machine_t *m = &machine;
    uint16_t c = m->cram[3];
    uint32_t r = c >> 1 & 7, g = c >> 5 & 7, b = c >> 9 & 7;
    EXPECT_EQ(core_md_palette_rgb565()[3],
              (uint16_t)(((r << 2) | (r >> 1)) << 11 | ((g << 3) | g) << 5 | ((b << 2) | (b >> 1))));
}

TEST_F(StateFileTest, GzipByNameInAnyCaseAndPlainOtherwise)
{
    fill_machine(0x33);
    ASSERT_EQ(core_save_state(path("slot.GZ").c_str()), 1);
    ASSERT_EQ(core_save_state(path("zelk.mds").c_str()), 1);
    std::string gz = file_text(path("slot.GZ"));
    ASSERT_GE(gz.size(), 2u);
    EXPECT_EQ((uint8_t)gz[0], 0x1F);
    EXPECT_EQ((uint8_t)gz[1], 0x8B);
    EXPECT_LT(gz.size(), file_text(path("zelk.mds")).size());
    EXPECT_EQ(file_text(path("zelk.mds")).substr(0, 8), "PicoSEXT");
    fill_machine(0x44);
    ASSERT_EQ(core_load_state(path("slot.GZ").c_str()), 1);
    expect_machine_holds(0x33);
}

TEST_F(StateFileTest, GzNamedStateIsReadAsGzip)
{
    std::string bytes = header() + chunk(2, 65536, 0x5A);
    gzFile g = gzopen(path("crafted.Gz").c_str(), "wb9");
    ASSERT_NE(g, nullptr);
    gzwrite(g, bytes.data(), (unsigned)bytes.size());
    gzclose(g);
    ASSERT_EQ(core_load_state(path("crafted.Gz").c_str()), 1);
    EXPECT_EQ(machine.m68k_ram[0], 0x5A);
    EXPECT_EQ(machine.m68k_ram[0xFFFF], 0x5A);
}

static const char PREFIX[] = "[0-9][0-9][0-9][0-9][0-9]:[0-9][0-9][0-9]: ";

struct failure_case_t {
    const char *what;
    std::string bytes;
    std::string message;    // after the prefix
};

TEST_F(StateFileTest, EachFailureOfTheLoaderHasItsMessageAndChangesNothing)
{
    std::string ram = chunk(2, 65536, 0x11);
    // Offsets: the header is 12 bytes; a chunk's data starts 5 bytes after its id.
    const failure_case_t cases[] = {
        { "bad header", "PicoSXXX" + le32(401) + ram, "load_state @ 8: bad header\n" },
        { "short header", "Pico", "load_state @ 4: bad header\n" },
        { "bad length", header() + std::string(1, 2) + le32(0x80001) + std::string(16, 0),
          "load_state @ 11: bad length\n" },
        { "long RAM chunk", header() + chunk(2, 70000, 0x22),
          "unexpected len 70000, wanted 65536 \\(RAM\\)\n" + std::string(PREFIX) +
              "load_state @ 10011: failed.\n" },
        { "variable chunk over the limit", header() + ram + chunk(60, 67937, 0),
          "load_state @ 10016: chunk size over limit.\n" },
        { "CD chunk", header() + ram + chunk(15, 16, 0), "load_state @ 10016: cd chunk in non CD state\\?\n" },
        { "end inside a length", header() + ram + std::string(1, 3) + std::string("\x01\x02", 2),
          "load_state @ 10014: areaRead: premature EOF\n\n" },
        { "end inside data", header() + ram + std::string(1, 3) + le32(65536) + std::string(100, 0),
          "load_state @ 1007a: areaRead: premature EOF\n\n" },
    };
    for (const auto &c : cases) {
        kit_reset_machine();
        fill_machine(0x66);
        std::string messages;
        EXPECT_EQ(load_bytes(c.bytes, &messages), 0) << c.what;
        EXPECT_TRUE(testing::internal::RE::FullMatch(messages, std::string(PREFIX) + c.message))
            << c.what << ": " << messages;
        expect_machine_holds(0x66);
    }
}

TEST_F(StateFileTest, ShortFixedChunkFillsTheStartOfItsMemory)
{
    fill_machine(0x66);
    uint8_t after = machine.m68k_ram[60000];
    std::string messages;
    ASSERT_EQ(load_bytes(header() + chunk(2, 60000, 0x7E), &messages), 1);
    EXPECT_TRUE(testing::internal::RE::FullMatch(
        messages, std::string(PREFIX) + "unexpected len 60000, wanted 65536 \\(RAM\\)\n")) << messages;
    EXPECT_EQ(machine.m68k_ram[0], 0x7E);
    EXPECT_EQ(machine.m68k_ram[59999], 0x7E);
    EXPECT_EQ(machine.m68k_ram[60000], after);
}

TEST_F(StateFileTest, UnknownChunkIsSkippedAndLoadingGoesOn)
{
    std::string messages;
    ASSERT_EQ(load_bytes(header() + chunk(200, 300, 0x01) + chunk(2, 65536, 0x42), &messages), 1);
    EXPECT_TRUE(testing::internal::RE::FullMatch(
        messages, std::string(PREFIX) + "load_state: skipping unknown chunk 200 of size 300\n")) << messages;
    EXPECT_EQ(machine.m68k_ram[1234], 0x42);
}

TEST_F(StateFileTest, HeaderAloneIsAnEmptyStateThatStillRebuilds)
{
    fill_machine(0x66);
    machine.buttons = 0x0F;
    // Ask for 240 lines without running a frame: the rebuild after the load
    // reports the mode the registers hold.
    machine.vdp_regs[1] |= 0x08;
    std::string messages;
    ASSERT_EQ(load_bytes(header(), &messages), 1);
    EXPECT_EQ(messages, "");
    machine.vdp_regs[1] &= 0xF7;
    expect_machine_holds(0x66);
    EXPECT_EQ(core_visible_lines, 240);
    EXPECT_EQ(core_visible_top, 0);
    // No devices chunk: the pad devices start afresh.
    EXPECT_EQ(machine.buttons, 0);
}

TEST_F(StateFileTest, CdMagicIsAcceptedAndChunkZeroEndsTheList)
{
    std::string messages;
    std::string bytes = header("PicoSMCD") + chunk(2, 65536, 0x31) + std::string(1, 0) + le32(0) +
                        "anything after the end mark";
    ASSERT_EQ(load_bytes(bytes, &messages), 1);
    EXPECT_EQ(messages, "");
    EXPECT_EQ(machine.m68k_ram[0], 0x31);
}

TEST_F(StateFileTest, FileFailingHalfWayLeavesEveryMemoryAsItWas)
{
    ASSERT_EQ(core_save_state(path("good.mds").c_str()), 1);
    std::string good = file_text(path("good.mds"));
    fill_machine(0x55);
    // The whole saved file but cut inside the last big chunk (frame buffers).
    std::string cut = good.substr(0, good.size() - 512 - 5 - 64 - 5 - 1000);
    std::string messages;
    EXPECT_EQ(load_bytes(cut, &messages), 0);
    EXPECT_NE(messages.find("premature EOF"), std::string::npos);
    expect_machine_holds(0x55);
}

TEST_F(StateFileTest, MissingFileFailsQuietly)
{
    fill_machine(0x55);
    testing::internal::CaptureStderr();
    EXPECT_EQ(core_load_state(path("none.mds").c_str()), 0);
    EXPECT_EQ(core_load_state(dir.c_str()), 0);
    testing::internal::GetCapturedStderr();
    expect_machine_holds(0x55);
}

// A write that fails part-way (the file size limit stands in for a full
// disk) must leave the earlier save whole and no temporary file behind.
TEST_F(StateFileTest, FailedSaveKeepsThePreviousFile)
{
    fill_machine(0x12);
    ASSERT_EQ(core_save_state(path("zelk.mds").c_str()), 1);
    std::string before = file_text(path("zelk.mds"));
    fill_machine(0x34);
    struct rlimit old_limit, small;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    small = old_limit;
    small.rlim_cur = 100000;
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int saved = core_save_state(path("zelk.mds").c_str());
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(file_text(path("zelk.mds")), before);
    EXPECT_EQ(files_in(dir), 1);
}

// Root may write anywhere, so as root the save runs in a child that has
// given up its privileges (user and group 65534).
TEST_F(StateFileTest, SaveIntoAReadOnlyOrMissingFolderFails)
{
    EXPECT_EQ(core_save_state(path("no/such/folder.mds").c_str()), 0);
    ASSERT_EQ(core_save_state(path("zelk.mds").c_str()), 1);
    std::string before = file_text(path("zelk.mds"));
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    fill_machine(0x34);
    std::string slot = path("zelk.mds");
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(3);
            int saved = core_save_state(slot.c_str());
            _exit(saved == 0 && file_text(slot) == before ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(file_text(slot), before);
    EXPECT_EQ(files_in(dir), 1);
}

TEST_F(StateFileTest, SavedSlotGetsTheUsualFileMode)
{
    mode_t mask = umask(022);
    ASSERT_EQ(core_save_state(path("zelk.mds").c_str()), 1);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(path("zelk.mds").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// What a gzip file inflates to, when zlib accepts it whole (CRC and length
// included); empty when it does not.
static std::string inflated_whole(const std::string &gz)
{
    z_stream z = {};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return "";
    std::string out;
    char buf[1 << 16];
    z.next_in = (Bytef *)gz.data();
    z.avail_in = (uInt)gz.size();
    int r;
    do {
        z.next_out = (Bytef *)buf;
        z.avail_out = sizeof buf;
        r = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    } while (r == Z_OK);
    inflateEnd(&z);
    return r == Z_STREAM_END ? out : "";
}

// A damaged gzip state must not load: zlib checks the CRC and length only in
// the trailer, after the last chunk, so the reader must go that far. Every
// damage fails as the read error and leaves the machine as it was.
TEST_F(StateFileTest, DamagedGzipStateFailsAsAReadErrorAndChangesNothing)
{
    fill_machine(0x21);
    ASSERT_EQ(core_save_state(path("good.gz").c_str()), 1);
    const std::string good = file_text(path("good.gz"));
    ASSERT_GT(good.size(), 100u);
    const size_t trailer = good.size() - 8;
    struct damage_t {
        const char *what;
        std::string bytes;
    };
    std::vector<damage_t> damaged;
    std::string crc = good;
    crc[trailer] = (char)(crc[trailer] ^ 0x01);
    damaged.push_back({"CRC changed", crc});
    std::string length = good;
    length[trailer + 4] = (char)(length[trailer + 4] ^ 0x10);
    damaged.push_back({"length changed", length});
    damaged.push_back({"trailer cut", good.substr(0, trailer)});
    // Single bits flipped across the deflate data (after the 10-byte header).
    // A bit that deflate does not use (an unused code length, padding)
    // leaves the same data behind: that is no damage, and such a flip is
    // left out.
    const std::string contents = inflated_whole(good);
    ASSERT_FALSE(contents.empty());
    for (int i = 1; i <= 24; i++) {
        std::string flipped = good;
        const size_t at = 10 + (trailer - 10) * (size_t)i / 25;
        flipped[at] = (char)(flipped[at] ^ (1 << (i % 8)));
        if (inflated_whole(flipped) != contents)
            damaged.push_back({"bit flipped", flipped});
    }
    ASSERT_GT(damaged.size(), 20u);
    for (size_t i = 0; i < damaged.size(); i++) {
        fill_machine(0x66);
        std::string messages;
        EXPECT_EQ(load_bytes(damaged[i].bytes, &messages, "damaged.gz"), 0) << damaged[i].what << " " << i;
        // A flipped bit may give data the chunk reader refuses first; the
        // trailer's damage can only be the read error.
        if (i < 3) {
            EXPECT_NE(messages.find("areaRead: premature EOF"), std::string::npos) << damaged[i].what << ": "
                                                                                    << messages;
        }
        expect_machine_holds(0x66);
    }
    // The undamaged file still loads.
    fill_machine(0x66);
    std::string messages;
    ASSERT_EQ(load_bytes(good, &messages, "again.gz"), 1) << messages;
    expect_machine_holds(0x21);
}

// The end mark ends the chunk list, but a gzip stream is still checked to
// its end: a wrong CRC after the mark fails the load.
TEST_F(StateFileTest, GzipStateWithAnEndMarkIsStillCheckedToItsEnd)
{
    const std::string bytes = header() + chunk(2, 65536, 0x31) + std::string(1, 0) + le32(0) + "after the mark";
    const std::string file = path("marked.gz");
    gzFile g = gzopen(file.c_str(), "wb9");
    ASSERT_NE(g, nullptr);
    gzwrite(g, bytes.data(), (unsigned)bytes.size());
    gzclose(g);
    std::string good = file_text(file);
    std::string messages;
    fill_machine(0x66);
    ASSERT_EQ(load_bytes(good, &messages, "marked.gz"), 1) << messages;
    EXPECT_EQ(machine.m68k_ram[0], 0x31);
    good[good.size() - 8] = (char)(good[good.size() - 8] ^ 0x80);
    fill_machine(0x66);
    EXPECT_EQ(load_bytes(good, &messages, "marked.gz"), 0);
    expect_machine_holds(0x66);
}

// A state name that is a named pipe or a folder is no state: it fails at
// once (in a child with an alarm, so that a wait fails instead of hanging).
TEST_F(StateFileTest, NamedPipeOrFolderIsNoState)
{
    ASSERT_EQ(mkfifo(path("pipe.mds").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(path("pipe.gz").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(path("folder.mds").c_str(), 0755), 0);
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        alarm(5);
        _exit(core_load_state(path("pipe.mds").c_str()) + core_load_state(path("pipe.gz").c_str()) +
              core_load_state(path("folder.mds").c_str()));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the loader waited on a named pipe";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
