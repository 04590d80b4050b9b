// The console picture: the Mega Drive layer drawn from memories set up
// through the VDP ports, the 8-bit line buffer, and the 32X layer composed
// over it with its priority rule, shift bit, modes and mid-frame catch-ups.
#include "support/machine_kit.h"
#include "core/core.h"

// Colours used throughout, CRAM word -> RGB565 worked by hand: a 3-bit
// component v widens to 5 bits as v << 2 | v >> 1 and to 6 bits as v << 3 | v.
constexpr uint16_t CRAM_RED = 0x000E, RGB_RED = 0xF800;      // r 7: 31 << 11
constexpr uint16_t CRAM_GREEN = 0x00E0, RGB_GREEN = 0x07E0;  // g 7: 63 << 5
constexpr uint16_t CRAM_BLUE = 0x0E00, RGB_BLUE = 0x001F;
constexpr uint16_t CRAM_GREY = 0x0222, RGB_GREY = 0x2124;    // 4 << 11 | 9 << 5 | 4
constexpr uint16_t CRAM_WHITE = 0x0EEE, RGB_WHITE = 0xFFFF;
constexpr int BACKDROP = 0x02;
constexpr int TOP = 8;   // first visible row in 224-line mode

static uint16_t pixel(int row, int x) { return core_screen[row * CORE_SCREEN_WIDTH + x]; }
static int md_index(int row, int x) { return core_md_line(row)[CORE_MD_LINE_BORDER + x] & 0x3F; }

static void put_fb_word(int fb, uint32_t byte, uint16_t word)
{
    machine.frame_buffer[fb][byte] = (uint8_t)(word >> 8);
    machine.frame_buffer[fb][byte + 1] = (uint8_t)word;
}

class PictureTest : public MachineTest {
protected:
    // Plane A at 0xC000, plane B at 0xE000, sprites at 0xF800, scroll table
    // at 0xFC00, 32 x 32 cells. Tile 1: every row is pixels 1 2 3 4 then four
    // transparent ones; tile 2: all pixels 5. Plane B cell (0, 0) shows tile 1
    // in palette line 1, so every line starts with CRAM 0x11-0x14 and then
    // shows the backdrop.
    void SetUp() override
    {
        MachineTest::SetUp();
        kit_vdp_register(1, 0x44);
        kit_vdp_register(2, 0x30);
        kit_vdp_register(4, 0x07);
        kit_vdp_register(5, 0x7C);
        kit_vdp_register(7, BACKDROP);
        kit_vdp_register(13, 0x3F);
        kit_vdp_register(16, 0x00);
        uint16_t tiles[32];
        for (int r = 0; r < 8; r++) {
            tiles[r * 2] = 0x1234;
            tiles[r * 2 + 1] = 0x0000;
            tiles[16 + r * 2] = tiles[16 + r * 2 + 1] = 0x5555;
        }
        kit_vdp_write_vram(0x20, tiles, 32);
        const uint16_t entry = 0x2001;
        kit_vdp_write_vram(0xE000, &entry, 1);
        kit_vdp_write_cram(BACKDROP, CRAM_WHITE);
        kit_vdp_write_cram(0x11, CRAM_RED);
        kit_vdp_write_cram(0x12, CRAM_GREEN);
        kit_vdp_write_cram(0x13, CRAM_BLUE);
        kit_vdp_write_cram(0x14, CRAM_GREY);
        kit_vdp_write_cram(0x05, CRAM_GREEN);
        kit_vdp_write_cram(0x15, CRAM_BLUE);
    }

    // 32X packed-pixel frame buffer 0 on display, every line's table word
    // 0x0100 (bytes from 0x200): indexes 1 1 2 2 1 1 0 0, then 0.
    void setup_32x(void)
    {
        kit_enable_adapter();
        for (int line = 0; line < 256; line++)
            put_fb_word(0, (uint32_t)line * 2, 0x0100);
        put_fb_word(0, 0x200, 0x0101);
        put_fb_word(0, 0x202, 0x0202);
        put_fb_word(0, 0x204, 0x0101);
        machine.palette[1] = 0x001F;            // red, priority 0
        machine.palette[2] = 0x8000 | 0x7C00;   // blue, priority 1
        sh2_poke16(0, 0x4100, 0x0001);
    }
};

TEST_F(PictureTest, PlaneTileGivesColoursAndLineBufferIndexes)
{
    machine_run_frame(0);
    const int expect_index[9] = { 0x11, 0x12, 0x13, 0x14, BACKDROP, BACKDROP, BACKDROP, BACKDROP, BACKDROP };
    const uint16_t expect_rgb[9] = { RGB_RED, RGB_GREEN, RGB_BLUE, RGB_GREY, RGB_WHITE, RGB_WHITE,
                                     RGB_WHITE, RGB_WHITE, RGB_WHITE };
    for (int row : { TOP, TOP + 7 }) {
        for (int x = 0; x < 9; x++) {
            EXPECT_EQ(md_index(row, x), expect_index[x]) << "row " << row << " x " << x;
            EXPECT_EQ(pixel(row, x), expect_rgb[x]) << "row " << row << " x " << x;
        }
    }
    // Line 8 is plane row 8: cell row 1 is empty.
    EXPECT_EQ(md_index(TOP + 8, 0), BACKDROP);
    // The border bytes hold the backdrop; rows outside the 224 lines are black.
    EXPECT_EQ(core_md_line(TOP)[0] & 0x3F, BACKDROP);
    EXPECT_EQ(pixel(0, 0), 0);
    EXPECT_EQ(pixel(TOP + 224, 0), 0);
    EXPECT_EQ(core_visible_top, 8);
    EXPECT_EQ(core_visible_lines, 224);
}

TEST_F(PictureTest, PriorityBitsOrderThePlanes)
{
    // Cell 1: A high (tile 2, palette 0) over B high (tile 1, palette 1).
    // Cell 2: A low under B high where B has pixels, A shows through elsewhere.
    const uint16_t a[3] = { 0x0000, 0x8002, 0x0002 };
    const uint16_t b[3] = { 0x2001, 0xA001, 0xA001 };
    kit_vdp_write_vram(0xC000, a, 3);
    kit_vdp_write_vram(0xE000, b, 3);
    machine_run_frame(0);
    EXPECT_EQ(md_index(TOP, 8), 0x05);
    EXPECT_EQ(md_index(TOP, 12), 0x05);
    EXPECT_EQ(md_index(TOP, 16), 0x11);
    EXPECT_EQ(md_index(TOP, 19), 0x14);
    EXPECT_EQ(md_index(TOP, 20), 0x05);
}

TEST_F(PictureTest, LineScrollMovesOneLineOnly)
{
    kit_vdp_register(11, 0x03);
    // Plane B's word of line 1 in the scroll table: 0xFC00 + 1 * 4 + 2.
    const uint16_t scroll = 8;
    kit_vdp_write_vram(0xFC06, &scroll, 1);
    machine_run_frame(0);
    EXPECT_EQ(md_index(TOP, 0), 0x11);
    EXPECT_EQ(md_index(TOP + 2, 0), 0x11);
    EXPECT_EQ(md_index(TOP + 1, 0), BACKDROP);
    EXPECT_EQ(md_index(TOP + 1, 8), 0x11);
    EXPECT_EQ(md_index(TOP + 1, 11), 0x14);
}

TEST_F(PictureTest, VerticalScrollFullScreenAndTwoCell)
{
    kit_vdp_write_vsram(1, 8);          // plane B moved up one cell row
    machine_run_frame(0);
    EXPECT_EQ(md_index(TOP, 0), BACKDROP);
    kit_vdp_register(11, 0x04);         // two-cell: column pair 0 uses words 0 and 1
    kit_vdp_write_vsram(1, 0);
    kit_vdp_write_vsram(3, 8);
    const uint16_t b[2] = { 0x2001, 0x2001 };
    kit_vdp_write_vram(0xE000 + 2 * 2, b, 2);   // cells 2 and 3 (columns 16-31)
    machine_run_frame(0);
    EXPECT_EQ(md_index(TOP, 0), 0x11);
    EXPECT_EQ(md_index(TOP, 16), BACKDROP);
}

TEST_F(PictureTest, SpriteDrawsOverLowPlanes)
{
    // Sprite 0 at screen (16, 0): y 128, size 1 x 1 cell, no link, tile 2
    // palette 1, x 144.
    const uint16_t sprite[4] = { 128, 0x0000, 0x2002, 144 };
    kit_vdp_write_vram(0xF800, sprite, 4);
    machine_run_frame(0);
    EXPECT_EQ(md_index(TOP, 15), BACKDROP);
    EXPECT_EQ(md_index(TOP, 16), 0x15);
    EXPECT_EQ(md_index(TOP, 23), 0x15);
    EXPECT_EQ(md_index(TOP, 24), BACKDROP);
    EXPECT_EQ(md_index(TOP + 8, 16), BACKDROP);
}

TEST_F(PictureTest, DisplayOffShowsTheBackdrop)
{
    kit_vdp_register(1, 0x04);
    machine_run_frame(0);
    EXPECT_EQ(md_index(TOP, 0), BACKDROP);
    EXPECT_EQ(pixel(TOP, 0), RGB_WHITE);
}

TEST_F(PictureTest, Mode240LinesMovesTheTopToRowZero)
{
    kit_record_hooks();
    setup_32x();
    kit_vdp_register(1, 0x4C);
    machine_run_frame(0);
    EXPECT_EQ(core_visible_top, 0);
    EXPECT_EQ(core_visible_lines, 240);
    EXPECT_EQ(md_index(0, 0), 0x11);
    ASSERT_EQ(kit_log.layer_count, 1);
    EXPECT_EQ(kit_log.layer[0].count, 240);
    EXPECT_EQ(kit_log.layer[0].offset, 0);
}

// Packed pixels over the tile line: the 32X pixel is in front where the
// Mega Drive pixel is the backdrop or the colour has its priority bit.
TEST_F(PictureTest, Packed32XLayerObeysThePriorityRule)
{
    setup_32x();
    machine_run_frame(0);
    // x: MD index / 32X index -> result
    // 0-1: 0x11 0x12 / 1 (red, priority 0) -> the Mega Drive's red, green
    // 2-3: 0x13 0x14 / 2 (blue, priority 1) -> 32X blue: b 31, green 2*0+1
    // 4-5: backdrop / 1 -> 32X red
    // 6-7: backdrop / 0 (black, priority 0) -> black
    const uint16_t expect[8] = { RGB_RED, RGB_GREEN, 0x003F, 0x003F, 0xF800, 0xF800, 0, 0 };
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(pixel(TOP + 5, x), expect[x]) << "x " << x;
    // The line buffer keeps the Mega Drive layer.
    EXPECT_EQ(md_index(TOP + 5, 2), 0x13);
}

TEST_F(PictureTest, PriorityInversionBitFlipsThePalettePriority)
{
    setup_32x();
    sh2_poke16(0, 0x4100, 0x0081);
    machine_run_frame(0);
    // Entry 1 now has priority (green's low bit set), entry 2 not.
    EXPECT_EQ(pixel(TOP, 0), 0xF820);
    EXPECT_EQ(pixel(TOP, 2), RGB_BLUE);
    EXPECT_EQ(pixel(TOP, 3), RGB_GREY);
}

TEST_F(PictureTest, ShiftBitDropsTheFirstPixelUnlessTheTableWordEndsInFF)
{
    setup_32x();
    // Line 1 reads its pixels from word 0x01FF (byte 0x3FE): the same pattern.
    put_fb_word(0, 2, 0x01FF);
    put_fb_word(0, 0x3FE, 0x0101);
    put_fb_word(0, 0x400, 0x0202);
    put_fb_word(0, 0x402, 0x0101);
    sh2_poke16(0, 0x4102, 0x0001);
    machine_run_frame(0);
    // Line 0 shifted: pixels are indexes 1 2 2 1 1 0 ...: x 1 is blue now.
    EXPECT_EQ(pixel(TOP, 1), 0x003F);
    EXPECT_EQ(pixel(TOP, 3), RGB_GREY);
    EXPECT_EQ(pixel(TOP, 5), 0);
    // Line 1 not shifted.
    EXPECT_EQ(pixel(TOP + 1, 1), RGB_GREEN);
    EXPECT_EQ(pixel(TOP + 1, 3), 0x003F);
}

TEST_F(PictureTest, RunLengthAndDirectColourLines)
{
    setup_32x();
    kit_vdp_register(1, 0x04);   // Mega Drive all backdrop: the 32X shows everywhere
    machine.palette[5] = 0x03E0;
    machine.palette[6] = 0x001F;
    put_fb_word(0, 0x200, 0x3F05);   // 64 pixels of 5
    put_fb_word(0, 0x202, 0xFF06);   // then 256 of 6 (clipped)
    sh2_poke16(0, 0x4100, 0x0003);
    machine_run_frame(0);
    EXPECT_EQ(pixel(TOP, 0), 0x07C0);      // green 31: 62 << 5
    EXPECT_EQ(pixel(TOP, 63), 0x07C0);
    EXPECT_EQ(pixel(TOP, 64), 0xF800);
    EXPECT_EQ(pixel(TOP, 319), 0xF800);
    // With the shift the first run paints 63 pixels.
    sh2_poke16(0, 0x4102, 0x0001);
    machine_run_frame(0);
    EXPECT_EQ(pixel(TOP, 62), 0x07C0);
    EXPECT_EQ(pixel(TOP, 63), 0xF800);
    // Direct colour: each word is the colour.
    sh2_poke16(0, 0x4102, 0x0000);
    sh2_poke16(0, 0x4100, 0x0002);
    put_fb_word(0, 0x200, 0x801F);
    machine_run_frame(0);
    EXPECT_EQ(pixel(TOP, 0), 0xF820);
}

TEST_F(PictureTest, PaletteChangeMidFrameKeepsTheOldColourAbove)
{
    kit_record_hooks();
    setup_32x();
    machine_program = [](int line) {
        if (line == 100)
            bus68k_write16(0x880200, M68K_32X_PALETTE + 2, 0x03E0);   // entry 1 green
    };
    machine_run_frame(0);
    ASSERT_EQ(kit_log.layer_count, 2);
    EXPECT_EQ(kit_log.layer[0].first, 0);
    EXPECT_EQ(kit_log.layer[0].count, 100);
    EXPECT_EQ(kit_log.layer[1].first, 100);
    EXPECT_EQ(kit_log.layer[1].count, 124);
    EXPECT_EQ(pixel(TOP + 99, 4), 0xF800);
    EXPECT_EQ(pixel(TOP + 100, 4), 0x07C0);
}

// The layer hook sees the Mega Drive picture of its lines without the 32X layer.
TEST_F(PictureTest, LayerHookSeesTheMegaDriveLayerOfItsLines)
{
    static uint16_t seen;
    setup_32x();
    zelk_32x_layer_hook = [](int32_t first, int32_t, int32_t offset, int32_t) {
        seen = core_screen[(first + offset) * CORE_SCREEN_WIDTH + 4];
    };
    machine_run_frame(0);
    EXPECT_EQ(seen, RGB_WHITE);
    EXPECT_EQ(pixel(TOP, 4), 0xF800);
}

TEST_F(PictureTest, FlipAskedDuringTheFrameShowsFromTheNextFrame)
{
    setup_32x();
    kit_vdp_register(1, 0x04);
    // Buffer 1: every pixel index 2.
    for (int line = 0; line < 256; line++)
        put_fb_word(1, (uint32_t)line * 2, 0x0100);
    for (uint32_t i = 0; i < 160; i++)
        put_fb_word(1, 0x200 + 2 * i, 0x0202);
    static uint32_t control_seen;
    machine_program = [](int line) {
        if (line == 50)
            sh2_write16(0, 0x06000A00, 0x410A, 0x0001);
        if (line == 60)
            control_seen = sh2_peek16(0, 0x410A);
    };
    machine_run_frame(0);
    EXPECT_EQ(control_seen & 1, 0u);
    EXPECT_EQ(core_32x_vdp_regs()[CORE_32X_VDP_FB_CONTROL] & CORE_32X_FB_SELECT, 1);
    EXPECT_EQ(pixel(TOP + 200, 0), 0xF800);   // still buffer 0
    EXPECT_EQ(core_32x_draw_buffer(), 0);
    machine_program = nullptr;
    machine_run_frame(0);
    EXPECT_EQ(pixel(TOP + 200, 0), 0x003F);   // buffer 1
}

TEST_F(PictureTest, ProcessorsDrawIntoTheHiddenBufferAndTheOverwriteImageSkipsZeros)
{
    // Buffer 0 is displayed, so 0x04000000 reaches buffer 1.
    sh2_write16(0, 0, 0x24000010, 0x1234);
    EXPECT_EQ(machine.frame_buffer[1][0x10], 0x12);
    EXPECT_EQ(machine.frame_buffer[0][0x10], 0x00);
    sh2_write16(0, 0, 0x04020010, 0x00FF);
    EXPECT_EQ(machine.frame_buffer[1][0x10], 0x12);
    EXPECT_EQ(machine.frame_buffer[1][0x11], 0xFF);
    // The 68000 sees the same buffer at 0x840000.
    EXPECT_EQ(bus68k_read16(0, 0x840010), 0x12FFu);
    bus68k_write8(0, 0x860011, 0x00);
    EXPECT_EQ(machine.frame_buffer[1][0x11], 0xFF);
}
