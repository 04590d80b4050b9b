// The demo cartridge's layout: a synthetic 32X cartridge made for the
// stand-in machine, NOT the game. It holds the game's tables where the game
// keeps them (so the program reads them exactly as it reads the game's) and
// the demo's own tables that its machine program (demo/m68k_*, demo/sh2_*)
// reads back at run time. Shared by the writer (cart_*.cpp) and the program.
//
// Image (file offsets; the 68000 sees offset o at 0x880000 + o below
// 0x80000, the SH2s at 0x02000000 + o):
//   0x000000  vectors: stack 0x00FF0000, reset 0x00880800
//   0x000100  "SEGA 32X", titles "ZELKMERE DEMO RACE - SYNTHETIC, NOT THE GAME"
//   0x0001C8  the marker "ZELKMERE DEMO RACE/1" the stand-in starts the program by
//   0x003924  fixed props of the track (4 source entries of 14 bytes)
//   0x004000-0x00A000  the 68000 code stretch (NOP words; the program's steps
//             stand at 0x884D3A, 0x88568A, 0x8894FA, 0x88961E and others)
//   0x0094F4  steering step table: words for direction -1, 0, +1
//   0x020000  directory: 64 longwords, the SH2 address of each model (DEMO_M_*)
//   0x021000  32X palette: 256 words
//   0x021400  Mega Drive CRAM: 64 words
//   0x021500  plane B tiles (DEMO_SKY_TILES of 32 bytes) and name table rows
//   0x023000  HUD font: 3 x 5 glyphs, one 16-bit word a glyph (bit 14 - 3 row)
//   0x024000  the demo's tree list: DEMO_TREES entries of 14 bytes
//   0x0158E4  three longwords: 68000 addresses of the detailed-model tables
//   0x015900  the detailed-model tables (3 x 4 entries of 16 bytes)
//   0x015A64  longword: 68000 address of the track's prop list
//   0x015A80  the prop list: DEMO_FLAGS entries of 14 bytes
//   0x015B40  the flags' animation frames: 6 longwords (SH2 model addresses)
//   0x15C000  the tile grid: 32 x 32 longwords (the first track's place)
//   0x025B84  the game's sine table: 4096 entries of sin x 16384
//   0x030000  models, one after another
//   last 4    the bytes that give the image the supported CRC-32
//
// Example: the directory longword at 0x020000 + 4 * DEMO_M_CAR_BODY is the
// SH2 address of the player's car body, say 0x02030C40; the 68000 puts it in
// the scene block at 0x124 (record 1, +16).
#pragma once
#include <cstdint>

constexpr uint32_t DEMO_ROM_SIZE = 0x200000;
constexpr uint32_t DEMO_MARKER_OFFSET = 0x1C8;
constexpr const char DEMO_MARKER[] = "ZELKMERE DEMO RACE/1";
constexpr const char DEMO_TITLE[] = "ZELKMERE DEMO RACE - SYNTHETIC, NOT THE GAME";
constexpr uint32_t DEMO_STACK = 0x00FF0000;
constexpr uint32_t DEMO_CRC_TAIL = 4;

// 68000 view of the cartridge.
constexpr uint32_t DEMO_M68K_ROM = 0x880000;
constexpr uint32_t DEMO_SH2_ROM = 0x02000000;
constexpr uint32_t demo_sh2_address(uint32_t rom_offset) { return DEMO_SH2_ROM + rom_offset; }
constexpr uint32_t demo_m68k_address(uint32_t rom_offset) { return DEMO_M68K_ROM + rom_offset; }

// --- the game's code points, where the game's 68000 code has them ---------------
constexpr uint32_t DEMO_PC_RESET = 0x880800;
constexpr uint32_t DEMO_PC_RECORD = 0x884D3A;      // reached each tick while recording
constexpr uint32_t DEMO_PC_PLAYBACK = 0x88568A;    // reached each tick while playing back
constexpr uint32_t DEMO_PC_STEERING = 0x8894FA;
constexpr uint32_t DEMO_PC_AFTER_STEERING = 0x8895BC;
constexpr uint32_t DEMO_PC_PEDALS = 0x88961E;
constexpr uint32_t DEMO_PC_AFTER_PEDALS = 0x889686;
constexpr uint32_t DEMO_STEER_TABLE = 0x94F4;     // ROM: steps for direction -1, 0, +1
constexpr uint32_t DEMO_CODE_FROM = 0x4000, DEMO_CODE_TO = 0xA000;
constexpr uint16_t DEMO_M68K_NOP = 0x4E71;
constexpr int16_t DEMO_STEER_STEP = 26;           // steering units a tick with the pad held

// --- the game's tables ------------------------------------------------------------
constexpr uint32_t DEMO_SINE_TABLE = 0x25B84;
constexpr int DEMO_SINE_ENTRIES = 4096;
constexpr uint32_t DEMO_GRID = 0x15C000;
constexpr uint32_t DEMO_EMPTY_CELL = 0x2207FFFE;
constexpr int DEMO_GRID_SIDE = 32;
constexpr uint32_t DEMO_DETAIL_POINTERS = 0x158E4;   // three longwords
constexpr uint32_t DEMO_DETAIL_TABLES = 0x15900;
constexpr int DEMO_DETAIL_TABLE_ENTRIES = 4;
constexpr uint32_t DEMO_DETAIL_ENTRY_BYTES = 16;
constexpr uint32_t DEMO_PROP_LIST_POINTER = 0x15A64;
constexpr uint32_t DEMO_PROP_LIST = 0x15A80;
constexpr uint32_t DEMO_FLAG_FRAMES = 0x15B40;
constexpr int DEMO_FLAG_FRAME_COUNT = 6;
constexpr int DEMO_FLAGS = 3;
constexpr uint32_t DEMO_FIXED_PROPS = 0x3924;      // gantry post and banner, bridge and sign
constexpr uint32_t DEMO_FIXED_PROP_MODEL = 10;     // +10 of a fixed prop entry: its model
constexpr int DEMO_PROP_ENTRY_BYTES = 14;

// --- the demo's own tables --------------------------------------------------------
constexpr uint32_t DEMO_DIRECTORY = 0x20000;
constexpr uint32_t DEMO_PALETTE = 0x21000;
constexpr uint32_t DEMO_CRAM = 0x21400;
constexpr uint32_t DEMO_SKY = 0x21500;
constexpr uint32_t DEMO_FONT = 0x23000;
constexpr uint32_t DEMO_TREE_LIST = 0x24000;
constexpr uint32_t DEMO_MODELS = 0x30000;
constexpr uint32_t DEMO_MODELS_END = 0x158000;

// Directory entries (model numbers).
enum : int {
    DEMO_M_CAR_BODY,            // the player's car
    DEMO_M_CAR_FRONT,           // front axle with wheels (turns with the steering)
    DEMO_M_CAR_REAR,            // rear axle
    DEMO_M_CAR_WING,
    DEMO_M_OPPONENT,            // 5 colours of opponent bodies, then 5 detailed ones
    DEMO_M_DETAILED = DEMO_M_OPPONENT + 5,
    DEMO_M_AXLE = DEMO_M_DETAILED + 5,
    DEMO_M_TREE,
    DEMO_M_GANTRY,
    DEMO_M_BANNER,
    DEMO_M_BRIDGE,
    DEMO_M_SIGN,
    DEMO_M_FLAG,                // 6 frames
    DEMO_M_MAP = DEMO_M_FLAG + DEMO_FLAG_FRAME_COUNT,   // HUD course map
    DEMO_M_NEEDLE,              // HUD flat model: the speed needle
    DEMO_M_LAP_BOARD,           // HUD perspective model: 3 lap boards
    DEMO_M_MENU_FLOOR = DEMO_M_LAP_BOARD + 3,
    DEMO_M_COUNT,
};
constexpr int DEMO_OPPONENT_COLOURS = 5;
constexpr int DEMO_DIRECTORY_ENTRIES = 64;

// --- palette indices (32X) ----------------------------------------------------------
// 0 is see-through: the Mega Drive's sky shows wherever the SH2s leave 0.
enum : uint8_t {
    DEMO_C_CLEAR = 0,
    DEMO_C_WHITE = 1, DEMO_C_YELLOW, DEMO_C_SHADOW, DEMO_C_RED, DEMO_C_GREEN_HUD,
    DEMO_C_MAP_ROAD, DEMO_C_MAP_PLAYER, DEMO_C_NEEDLE, DEMO_C_BOARD,
    DEMO_C_GRASS = 16, DEMO_C_GRASS_DARK, DEMO_C_ROAD, DEMO_C_ROAD_DARK, DEMO_C_KERB_RED,
    DEMO_C_KERB_WHITE, DEMO_C_LINE, DEMO_C_START, DEMO_C_TRUNK, DEMO_C_POLE, DEMO_C_TYRE,
    DEMO_C_CAR_SHADOW,
    // Shaded ramps of 8 entries; a model's colour is the ramp's middle (+4),
    // and the normal shading moves it by -4 to +3.
    DEMO_C_RAMPS = 32,
};
constexpr int DEMO_RAMP_COUNT = 12;             // player, 5 opponents, leaves, banner, ...
enum : int {
    DEMO_RAMP_PLAYER, DEMO_RAMP_OPPONENT, DEMO_RAMP_LEAVES = DEMO_RAMP_OPPONENT + 5,
    DEMO_RAMP_BANNER, DEMO_RAMP_CONCRETE, DEMO_RAMP_GLASS, DEMO_RAMP_FLAG, DEMO_RAMP_WING,
};
constexpr uint8_t demo_ramp(int ramp) { return (uint8_t)(DEMO_C_RAMPS + 8 * ramp + 4); }

// --- the Mega Drive sky ------------------------------------------------------------
constexpr int DEMO_SKY_TILES = 16;             // 8 x 8 tiles of 32 bytes
constexpr uint32_t DEMO_SKY_NAMES = DEMO_SKY + DEMO_SKY_TILES * 32;   // 64 x 32 name words
constexpr int DEMO_SKY_COLUMNS = 64, DEMO_SKY_ROWS = 32;
constexpr uint32_t DEMO_VRAM_PLANE_B = 0xE000;  // name table (register 4 = 7)
constexpr uint32_t DEMO_VRAM_PLANE_A = 0xC000;  // left empty (register 2 = 0x30)
constexpr uint32_t DEMO_VRAM_HSCROLL = 0xFC00;  // register 13 = 0x3F
constexpr uint32_t DEMO_VRAM_TILES = 0x0020;    // tile 1 on; tile 0 stays empty

// --- the HUD font ------------------------------------------------------------------
constexpr const char DEMO_FONT_CHARS[] = "0123456789ABCDEFGHIKLMNOPRSTUVWXYZ/:-. ";
constexpr int DEMO_FONT_GLYPHS = sizeof DEMO_FONT_CHARS - 1;

constexpr int DEMO_TREES = 24;
