// The stand-in race (see race_game.h).
#include "support/race_game.h"

#include "check/sh2_fill.h"
#include "check/sh2_span.h"
#include "console/stand_in/bus_68k.h"
#include "console/stand_in/bus_sh2.h"
#include "console/stand_in/stand_in.h"
#include "hle/capture.h"
#include "support/machine_kit.h"
#include "support/scene_kit.h"

#include <cstring>

namespace {

// The scene block is 1280 words (0xA00 bytes). It is copied out of SDRAM whole and streamed back
// word by word through the DREQ FIFO.
constexpr int SCENE_WORDS = 1280;
// This is the SH2 address of SDRAM offset 0xC000, where the kit lays out the scene block. The DMA
// puts the stream back where write_scene took it from.
constexpr uint32_t SCENE_BLOCK = 0x0600C000;
// These are the program counters passed with each bus access, one per CPU, so hook records show
// which side made the access.
constexpr uint32_t PC_68K = 0x880400, PC_MASTER = 0x06000300, PC_SLAVE = 0x06000500;
constexpr uint32_t VDP32X = SH2_CACHE_THROUGH | 0x4100;
constexpr uint32_t PALETTE32X = SH2_CACHE_THROUGH | 0x4200;
constexpr uint32_t COMM_DONE = SH2_CACHE_THROUGH | 0x4022;
constexpr uint32_t FB = SH2_CACHE_THROUGH | SH2_FB_BASE;
constexpr uint32_t HUD_TABLE = SH2_CACHE_THROUGH | 0x0600C800;
constexpr uint32_t LINE_START_WORD = 0x2000;   // the game's line layout
constexpr int LINES = 224;
constexpr uint8_t OUTSIDE_INDEX = 1;           // lines outside the 3D area
constexpr uint16_t HUD_WORD = 0xF0F0;
constexpr int HUD_ITEM = 3;
// These are the lines of each frame at which race_line acts. LINE_FLIP lies past the 224 shown
// lines, in vertical blank.
constexpr int LINE_COMMAND = 20, LINE_DRAW = 40, LINE_HUD = 60, LINE_DONE = 100, LINE_FLIP = 230;

race_game_t setup;
int frames_run;
uint16_t block[SCENE_WORDS];
uint8_t drawing[LINES * SH2_IMAGE_WIDTH];
uint32_t rom_cursor;

// A grid of nx x nz quads from (x0, y0, z0) to (x1, y1, z1) in model words.
uint32_t grid_model(int nx, int nz, int x0, int x1, int y0, int y1, int z0, int z1, uint16_t colour)
{
    // Vertices come row by row, (nx + 1) per row. Both y and z follow j, so a grid with y0 != y1
    // slopes along z.
    const uint32_t at = kit_model_begin(rom_cursor);
    for (int j = 0; j <= nz; j++)
        for (int i = 0; i <= nx; i++)
            kit_vertex((int16_t)(x0 + (x1 - x0) * i / nx), (int16_t)(y0 + (y1 - y0) * j / nz),
                       (int16_t)(z0 + (z1 - z0) * j / nz));
    for (int j = 0; j < nz; j++)
        for (int i = 0; i < nx; i++) {
            // a is the quad's first corner. Its corners are a, a + 1 (next column) and a + nx + 2,
            // a + nx + 1 (next row), going round the cell.
            const int a = j * (nx + 1) + i;
            // The colour's high byte steps with (i + j) & 3, giving a four-colour checker. Cells
            // where (i * 5 + j) % 7 == 0 add 2; cell (0, 0) always does. kit_quad clears bit 0, so
            // that bit is never used.
            kit_quad(0, (uint16_t)(colour + ((i + j) & 3) * 0x100 + ((i * 5 + j) % 7 == 0 ? 2 : 0)), a, a + 1,
                     a + nx + 2, a + nx + 1);
        }
    // The next model starts on a four-byte boundary. For example, an end at byte 0x4002A moves the
    // cursor to 0x4002C.
    rom_cursor = (kit_model_end() + 3) & ~3u;
    return at;
}

uint32_t prop_model, tile_models[40], car_model;

void lay_out_models(void)
{
    // Models are laid from KIT_MODEL_AREA on each start, so a restart overwrites the same ROM.
    rom_cursor = KIT_MODEL_AREA;
    if (setup.scene_size == 0) {
        prop_model = grid_model(2, 2, -0x200, 0x200, -0x100, 0x100, 0, 0, 0x4100);
        return;
    }
    // There are 40 flat tiles at y -0x40, five columns by eight rows. Column c spans x (c - 3) *
    // 600 + 300 to (c - 2) * 600 + 300 (-1500 to 1500 over all five). Row r spans z 200 + 700 r to
    // 200 + 700 (r + 1).
    for (int t = 0; t < 40; t++) {
        const int c = t % 5, r = t / 5;
        tile_models[t] = grid_model(4, 4, (c - 3) * 600 + 300, (c - 2) * 600 + 300, -0x40, -0x40, 200 + r * 700,
                                    200 + (r + 1) * 700, (uint16_t)(0x1000 + (t % 3) * 0x400));
    }
    car_model = grid_model(5, 6, -0x300, 0x300, 0, 0x100, -0x400, 0x400, 0x2000);
    prop_model = grid_model(2, 4, -0x100, 0x100, 0, 0x200, 0, 0x400, 0x4000);
}

// The scene block of a tick in SDRAM, then taken out for the stream.
void write_scene(int tick)
{
    kit_scene_clear();
    // The step runs 0, 8, ..., 120 and repeats every 16 ticks, so the view moves forward and jumps
    // back.
    const int16_t step = (int16_t)((tick % 16) * 8);
    if (setup.scene_size == 0) {
        kit_camera_at(0, 0, step);
        kit_record(59, {1, 0, 0, 0x100, 0, 0, 0, 0x100, prop_model});
    } else {
        kit_tiles(tile_models, 40);
        // Record 0's extra word lands at block offset 0x10E, the same word kit_tiles used for the
        // tile count. It must stay 40 or the count changes.
        kit_record(0, {1, 0, 0x20, (int16_t)(0x100 + step), 16, 40, 0, 40, 0});
        kit_focal(0x100);
        kit_near(0x10);
        kit_record(1, {1, 0, 0, 0x40, 0, 0, 0, 0, car_model});
        // There are sixteen props, records 59 to 74. They alternate left and right at x +-0x180
        // and step 0x60 further in z each.
        for (int k = 59; k <= 74; k++)
            kit_record(k, {1, (int16_t)(k & 1 ? 0x180 : -0x180), 0, (int16_t)(0x100 + (k - 59) * 0x60), 0, 0, 0,
                           0x100, prop_model});
    }
    // Each word is read big-endian into block and its SDRAM bytes zeroed. The scene then reaches
    // SDRAM again only through the DREQ transfer.
    for (int i = 0; i < SCENE_WORDS; i++) {
        uint8_t *w = &machine.sdram[KIT_SCENE_SDRAM + 2 * i];
        block[i] = (uint16_t)(w[0] << 8 | w[1]);
        w[0] = w[1] = 0;
    }
}

void send_scene(void)
{
    write_scene(frames_run);
    // Scene command 2 goes to the first communication word before the block is sent.
    bus68k_write16(PC_68K, M68K_COMM_BASE, 0x0002);
    // Channel 0 of the master is set up before any word enters the FIFO, so the stream has a
    // destination from its first word.
    kit_setup_dreq_channel(0, SCENE_BLOCK | SH2_CACHE_THROUGH, SCENE_WORDS);
    bus68k_write16(PC_68K, M68K_SYS_BASE + 0x10, SCENE_WORDS);
    bus68k_write16(PC_68K, M68K_SYS_BASE + 0x06, 0x0004);
    for (int i = 0; i < SCENE_WORDS; i++)
        bus68k_write16(PC_68K, M68K_DREQ_FIFO, block[i]);
}

// The slave's drawing of the newest picture, with the line table.
void draw_scene(void)
{
    // Every pixel starts as index 1 (outside the 3D area). The picture's lines, clipped to 0..223,
    // are then cleared to 0 before the polygons are drawn.
    memset(drawing, OUTSIDE_INDEX, sizeof drawing);
    const int32_t latest = hle_capture.latest;
    if (latest >= 0) {
        const hle_picture_t &p = hle_capture.frames[latest];
        for (int line = p.first_line; line <= p.last_line; line++)
            if (line >= 0 && line < LINES)
                memset(drawing + line * SH2_IMAGE_WIDTH, 0, SH2_IMAGE_WIDTH);
        for (int i = 0; i < p.polygon_count; i++)
            sh2_draw_polygon(drawing, &p.polygons[i], p.first_line, p.last_line);
    }
    for (int line = 0; line < LINES; line++) {
        uint32_t start = LINE_START_WORD + 256u * (uint32_t)line;
        sh2_write16(1, PC_SLAVE, FB + 2u * (uint32_t)line, start);
        const uint8_t *row = drawing + line * SH2_IMAGE_WIDTH;
        for (int w = 0; w < SH2_IMAGE_WIDTH / 2; w++)
            sh2_write16(1, PC_SLAVE, FB + 2u * (start + (uint32_t)w), (uint32_t)(row[2 * w] << 8 | row[2 * w + 1]));
    }
}

void draw_hud(void)
{
    // This reads item 3's entry at table offset 32. The value is discarded; only the bus access is
    // wanted.
    sh2_read16(0, PC_MASTER, HUD_TABLE + 16u * (HUD_ITEM - 1));
    for (int line = 20; line < 28; line++)
        for (int x = 8; x < 24; x += 2)
            sh2_write16(0, PC_MASTER, FB + 2u * (LINE_START_WORD + 256u * (uint32_t)line) + (uint32_t)x, HUD_WORD);
}

void flip(void)
{
    // Bit 0 is inverted and every other bit written as 0. For example, a control value of 1 writes
    // 0.
    uint32_t control = sh2_read16(0, PC_MASTER, VDP32X + 0xA);
    sh2_write16(0, PC_MASTER, VDP32X + 0xA, (control & 1) ^ 1);
}

// Plane B: tile 1 of eight stripes (pixels 1 to 8) everywhere, its own
// colours, the display on; plane A, sprites and the scroll table where
// nothing is written.
void show_plane_b(void)
{
    kit_vdp_register(2, 0x28);     // plane A at 0xA000
    kit_vdp_register(4, 0x06);     // plane B at 0xC000
    kit_vdp_register(5, 0x7C);     // sprites at 0xF800
    kit_vdp_register(13, 0x3F);    // horizontal scroll table at 0xFC00
    kit_vdp_register(16, 0x00);    // 32 x 32 cells
    const uint16_t tile[16] = {0x1234, 0x5678, 0x1234, 0x5678, 0x1234, 0x5678, 0x1234, 0x5678,
                               0x1234, 0x5678, 0x1234, 0x5678, 0x1234, 0x5678, 0x1234, 0x5678};
    // VRAM 0x20 is tile 1, the one every plane B name entry below points at. Each row is 0x1234,
    // 0x5678, giving pixels of entries 1 to 8.
    kit_vdp_write_vram(0x20, tile, 16);
    static uint16_t names[32 * 32];
    for (uint16_t &n : names)
        n = 0x0001;
    kit_vdp_write_vram(0xC000, names, 32 * 32);
    // These set CRAM entries 1 to 8, each with different red, green and blue steps. Entry 0 is
    // left as it was.
    for (int i = 1; i <= 8; i++)
        kit_vdp_write_cram(i, (uint16_t)((i & 7) << 1 | (i * 3 & 7) << 5 | (i * 5 & 7) << 9));
    kit_vdp_register(1, 0x44);     // display on
}

void scroll_line_100(void)
{
    kit_vdp_register(11, 0x03);    // line scrolling
    const uint16_t scroll = 4;
    kit_vdp_write_vram(0xFC00 + 100 * 4 + 2, &scroll, 1);
}

void race_line(int line)
{
    if (line == 0 && frames_run == setup.line_scroll_frame)
        scroll_line_100();
    // The 32X VDP register is set to 2 for one line and back to 1 (the mode race_game_start sets)
    // on the next. A frame of -1 never matches, since frames_run starts at 0.
    if (frames_run == setup.direct_colour_frame) {
        if (line == setup.direct_colour_line)
            sh2_write16(0, PC_MASTER, VDP32X, 2);
        if (line == setup.direct_colour_line + 1)
            sh2_write16(0, PC_MASTER, VDP32X, 1);
    }
    switch (line) {
    case LINE_COMMAND: send_scene(); break;
    case LINE_DRAW: draw_scene(); break;
    case LINE_HUD: draw_hud(); break;
    case LINE_DONE: sh2_write16(0, PC_MASTER, COMM_DONE, 1); break;
    case LINE_FLIP: flip(); break;
    // The frame count rises on the last line, so every line of frame n sees frames_run == n.
    case MACHINE_LINES_PER_FRAME - 1: frames_run++; break;
    default: break;
    }
}

} // namespace

void race_game_start(const race_game_t &game)
{
    setup = game;
    frames_run = 0;
    // kit_reset zeroes the ROM, so it must come before lay_out_models writes the models.
    kit_reset();
    lay_out_models();
    kit_enable_adapter();
    for (uint32_t i = 0; i < 256; i++) {
        // Each channel takes five bits of i times 7, 13 and 3. For example, i = 2 gives 14 | 26 <<
        // 5 | 6 << 10 = 0x1B4E, or 0x9B4E with plane B shown.
        uint32_t colour = (i * 7 & 31) | (i * 13 & 31) << 5 | (i * 3 & 31) << 10;
        // In front of plane B, as a race's 3D and HUD must be; entries 0 and
        // 1 (empty 3D area, lines outside it) stay behind.
        if (setup.plane_b && i >= 2)
            colour |= 0x8000;
        sh2_write16(0, PC_MASTER, PALETTE32X + 2 * i, colour);
    }
    sh2_write16(0, PC_MASTER, VDP32X, 1);
    if (setup.plane_b)
        show_plane_b();
    // The program is installed last, so its first line already finds the adapter, palette and mode
    // set.
    machine_program = race_line;
}

int race_game_frames(void)
{
    return frames_run;
}
