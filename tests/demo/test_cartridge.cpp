// The demo cartridge: its image passes the program's identity check and
// loads, and its tables read back as the scene builder reads the game's; the
// writer tool says plainly what it writes and fails cleanly.
#include "demo_fixture.h"
#include "demo/cart_layout.h"
#include "demo/cart_writer.h"
#include "core/core.h"
#include "hle/far_view.h"
#include "hle/game_memory.h"
#include "hle/matrix.h"
#include "hle/props.h"
#include "support/test_files.h"
#include "tests/shell/program_run.h"

#include <cmath>
#include <sys/stat.h>
#include <zlib.h>

static std::vector<uint8_t> image(DEMO_ROM_SIZE);

TEST(DemoCartridge, ImagePassesTheIdentityCheckAndLoads)
{
    ASSERT_EQ(demo_cartridge_build(image.data()), 1);
    EXPECT_EQ(crc32(0L, image.data(), DEMO_ROM_SIZE), CORE_SUPPORTED_CRC32);
    ASSERT_EQ(core_init(demo_cartridge_path().c_str(), 48000), 0);
    EXPECT_EQ(core_rom_crc32(), CORE_SUPPORTED_CRC32);
    EXPECT_EQ(core_rom_size(), DEMO_ROM_SIZE);
    EXPECT_EQ(std::string((const char *)core_rom() + 0x120, 12), "ZELKMERE DEM");
}

TEST(DemoCartridge, ForgedTailGivesAnyTarget)
{
    uint8_t bytes[64];
    for (int i = 0; i < 64; i++) bytes[i] = (uint8_t)(i * 13 + 5);
    for (uint32_t target : { 0u, 0x7896B62Eu, 0xFFFFFFFFu, 0x12345678u }) {
        demo_forge_crc(bytes, sizeof bytes, target);
        EXPECT_EQ(crc32(0L, bytes, sizeof bytes), target);
    }
}

class DemoTables : public DemoRace {};

// The course's tiles sit in the first track's grid: every non-empty cell is a
// model the game memory view reads (vertex count, vertices, polygons up to the
// end mark), and the grid is found from any of them.
TEST_F(DemoTables, TileGridHoldsTheCourse)
{
    hle_far_view_forget();
    int tiles = 0;
    for (int cell = 0; cell < HLE_GRID_CELLS; cell++) {
        uint32_t model = hle_grid_cell(DEMO_GRID, cell);
        if (model == HLE_EMPTY_CELL)
            continue;
        tiles++;
        EXPECT_EQ(hle_grid_of(model), DEMO_GRID) << cell;
        int n = hle_game_read16(model);
        ASSERT_GT(n, 3);
        // Strip mode 0 quads of 6 words (triangles 5) up to the end mark.
        uint32_t at = model + 4 + 6 * (uint32_t)n;
        int polygons = 0;
        while ((hle_game_read16u(at) & 0x0E00) != 0x0C00 && polygons < 100) {
            uint16_t flags = hle_game_read16u(at);
            EXPECT_EQ(flags & 0x0E, 0x0A);                  // ground: depth mode 10
            at += (flags & 1) ? 10 : 12;
            polygons++;
        }
        EXPECT_GE(polygons, 16);
    }
    EXPECT_EQ(tiles, 64);
    // The start line's tile: column 17, row 16 (x 1024-2048, z -1024-0).
    EXPECT_NE(hle_grid_cell(DEMO_GRID, 16 * 32 + 17), HLE_EMPTY_CELL);
    EXPECT_EQ(hle_grid_cell(DEMO_GRID, 0), HLE_EMPTY_CELL);
}

TEST_F(DemoTables, SineTableIsTheGamesFormat)
{
    for (int i : { 0, 512, 1024, 1536, 2048, 3072, 4095 }) {
        int16_t v = (int16_t)hle_rom_read16(HLE_SINE_TABLE + 2 * (uint32_t)i);
        EXPECT_EQ(v, (int)std::lround(std::sin(i * 2 * M_PI / 4096) * 16384)) << i;
    }
}

// The prop list: its 68000 address at 0x15A64, 14-byte entries whose frame
// table holds 6 models; a slot holding frame 4's model gives frame 4.
TEST_F(DemoTables, PropListAndFixedPropsReadBack)
{
    uint32_t list = hle_rom_read32(0x15A64) - HLE_M68K_ROM_BASE;
    EXPECT_EQ(list, DEMO_PROP_LIST);
    uint32_t frames = hle_rom_read32(list + 10) - HLE_M68K_ROM_BASE;
    for (int f = 0; f < HLE_PROP_FRAMES; f++) {
        uint32_t model = hle_rom_read32(frames + 4 * (uint32_t)f);
        EXPECT_GT(hle_game_read16(model), 0) << f;
    }
    // Fixed props of the first track: the gantry at the start line.
    EXPECT_EQ((int16_t)hle_rom_read16(0x3924), 1536);
    EXPECT_EQ((int16_t)hle_rom_read16(0x3924 + 4), -1024);
    uint32_t gantry = hle_rom_read32(0x392E);
    EXPECT_GT(hle_game_read16(gantry), 8);
    EXPECT_GT(hle_game_read16(hle_rom_read32(0x393C)), 0);
    EXPECT_GT(hle_game_read16(hle_rom_read32(0x394A)), 0);
    EXPECT_GT(hle_game_read16(hle_rom_read32(0x3958)), 0);
}

// Each of the five opponent bodies has a detailed model in the tables at
// 0x158E4, matched on +8 and +12.
TEST_F(DemoTables, DetailedModelTablesNameEveryOpponentBody)
{
    uint32_t directory = DEMO_DIRECTORY;
    for (int colour = 0; colour < DEMO_OPPONENT_COLOURS; colour++) {
        uint32_t body = hle_rom_read32(directory + 4 * (uint32_t)(DEMO_M_OPPONENT + colour));
        uint32_t detailed = 0;
        for (int t = 0; t < 3 && !detailed; t++) {
            uint32_t table = hle_rom_read32(0x158E4 + 4 * (uint32_t)t) - HLE_M68K_ROM_BASE;
            for (uint32_t e = 0; e < 4 && !detailed; e++)
                if (hle_rom_read32(table + 16 * e + 8) == body || hle_rom_read32(table + 16 * e + 12) == body)
                    detailed = hle_rom_read32(table + 16 * e + 4);
        }
        ASSERT_NE(detailed, 0u) << colour;
        EXPECT_GT(hle_game_read16(detailed), hle_game_read16(body) - 16) << colour;
    }
}

// --- the writer tool ---------------------------------------------------------------

struct DemoTool : ::testing::Test {
    std::string folder;
    void SetUp() override { folder = temp_folder_make(); ASSERT_FALSE(folder.empty()); }
    void TearDown() override { temp_folder_remove(folder); }
};

TEST_F(DemoTool, WritesTheCartridgeAndSaysWhatItIs)
{
    program_run_t run = program_run(ZELK_DEMO_TOOL, { "demo.32x" }, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("synthetic demo cartridge"), std::string::npos);
    EXPECT_NE(run.out.find("not the game"), std::string::npos);
    std::string bytes = file_text(folder + "/demo.32x");
    ASSERT_EQ(bytes.size(), DEMO_ROM_SIZE);
    EXPECT_EQ(crc32(0L, (const Bytef *)bytes.data(), (uInt)bytes.size()), CORE_SUPPORTED_CRC32);
    program_run_t help = program_run(ZELK_DEMO_TOOL, { "-h" }, folder);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("synthetic 32X demo cartridge"), std::string::npos);
    EXPECT_NE(help.out.find("It is not the game"), std::string::npos);
}

TEST_F(DemoTool, BadUseAndFailedWritesEndWithStatusOne)
{
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{ {}, { "a", "b" }, { "-x" } }) {
        program_run_t run = program_run(ZELK_DEMO_TOOL, args, folder);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
    // A folder that does not exist: the reason, and nothing written.
    program_run_t run = program_run(ZELK_DEMO_TOOL, { "missing/demo.32x" }, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing/demo.32x: "), std::string::npos);
    // An earlier file survives a failed write (the folder is read-only).
    ASSERT_TRUE(file_write(folder + "/keep.32x", "earlier"));
    chmod(folder.c_str(), 0555);
    if (geteuid() != 0) {
        run = program_run(ZELK_DEMO_TOOL, { "keep.32x" }, folder);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(file_text(folder + "/keep.32x"), "earlier");
    }
    chmod(folder.c_str(), 0755);
}
