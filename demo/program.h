// The demo race's machine program: what stands in for the game's 68000 and
// SH2 code on the stand-in machine. It speaks to the rest only through the
// machine's buses, ports, FIFO and memories, at the places the game does:
//
// 68000 (native steps, demo/m68k_*.cpp), once every third frame (a game
// tick): reads pad 1, passes the game's record or playback point
// (0x884D3A / 0x88568A), its steering code (0x8894FA, on to 0x8895BC) and
// pedal code (0x88961E, on to 0x889686) with A0 on the car record 0xFF9000,
// moves the cars, writes the scene command into the first communication word
// and a sequence number into the third, waits for the master's answer in the
// fourth and streams the 2560-byte scene block through the DREQ FIFO.
//
// Master SH2 (demo/sh2_master.cpp): on a new sequence number arms DMA
// channel 0 from the FIFO to the scene block (0x2600C000, 1280 words) and
// answers; when the transfer has ended, works out the polygons with the
// game's arithmetic, leaves them in SDRAM for the slave and asks it to fill
// (fifth word); when the slave answers (sixth word) it draws the 2D HUD items
// of the item table at 0x2600C800 (reading each record before drawing it),
// writes 1 into the second communication word and flips the frame buffers.
//
// Slave SH2 (demo/sh2_slave.cpp): fills the polygons into the hidden frame
// buffer with the SH2 fill, and every frame plays the engine and tyres
// through the PWM registers from the seventh and eighth words.
//
// Work RAM (68000, big-endian) and what the game keeps there:
//   0xFF0000  the demo's state (DEMO_RAM_*)      0xFF0100  opponents, 16 bytes each
//   0xFF8000  the scene block being composed     0xFF9000  the car record (A0)
//   0xFFC000  steering value                     0xFFC006  steering direction
//   0xFFC0AC  race-go word (below car +0x92: the throttle is held back)
//   0xFFC300  pad byte now, 0xFFC301 the one before
//   0xFFC8C0  record position word: the record byte of this tick is at
//             0xFF0000 + the word (0xC9A0 to 0xEEFF)
//   0xFFC971  the pad copy (U D L R B C A S, bit 0 first)
//   0xFFFDA8  byte; negative swaps left and right
#pragma once
#include <cstdint>

// --- 68000 work RAM ------------------------------------------------------------------
constexpr uint32_t DEMO_RAM = 0xFF0000;
constexpr uint32_t DEMO_RAM_PHASE = 0xFF0000;        // word: DEMO_PHASE_*
constexpr uint32_t DEMO_RAM_VBLANKS = 0xFF0002;      // word: bumped at every vertical blank
constexpr uint32_t DEMO_RAM_VBLANK_SEEN = 0xFF0004;
constexpr uint32_t DEMO_RAM_FRAME = 0xFF0006;        // word: frames in this phase
constexpr uint32_t DEMO_RAM_SEQUENCE = 0xFF0008;     // word: scene sequence number
constexpr uint32_t DEMO_RAM_TICK = 0xFF000A;         // word: ticks in this phase
constexpr uint32_t DEMO_RAM_S = 0xFF0010;            // long: player along the course, 1/256 units
constexpr uint32_t DEMO_RAM_D = 0xFF0014;            // long: player's lateral offset, 1/256 units
constexpr uint32_t DEMO_RAM_SPEED = 0xFF0018;        // long: 1/256 units a tick
constexpr uint32_t DEMO_RAM_LAP = 0xFF001C;          // word: laps done
constexpr uint32_t DEMO_RAM_SPIN = 0xFF001E;         // word: wheel angle
constexpr uint32_t DEMO_RAM_YAW = 0xFF0020;          // word: car's angle to the course
constexpr uint32_t DEMO_RAM_CAMERA = 0xFF0022;       // word: camera heading
constexpr uint32_t DEMO_RAM_FINISHED = 0xFF0024;     // word: ticks since the finish
constexpr uint32_t DEMO_RAM_TIME = 0xFF0026;         // word: race ticks
constexpr uint32_t DEMO_RAM_OPPONENTS = 0xFF0100;
constexpr uint32_t DEMO_OPPONENT_BYTES = 16;         // +0 s long, +4 d word, +6 speed, +8 lap, +10 spin
constexpr uint32_t DEMO_RAM_BLOCK = 0xFF8000;
constexpr uint32_t DEMO_CAR_RECORD = 0xFF9000;
constexpr uint32_t DEMO_CAR_THROTTLE = 0x0E, DEMO_CAR_BRAKE = 0x10, DEMO_CAR_STEERING = 0x8E;
constexpr uint32_t DEMO_CAR_GATE = 0x92, DEMO_CAR_OWN_PEDALS_A = 0x6A, DEMO_CAR_OWN_PEDALS_B = 0x8C;
constexpr uint32_t DEMO_STEER_VALUE = 0xFFC000;
constexpr uint32_t DEMO_STEER_DIRECTION = 0xFFC006;
constexpr uint32_t DEMO_RACE_GO = 0xFFC0AC;
constexpr uint32_t DEMO_PAD_NOW = 0xFFC300, DEMO_PAD_BEFORE = 0xFFC301;
constexpr uint32_t DEMO_RECORD_POSITION = 0xFFC8C0;
constexpr uint16_t DEMO_RECORD_FIRST = 0xC9A0, DEMO_RECORD_LAST = 0xEEFF;
constexpr uint32_t DEMO_PAD_COPY = 0xFFC971;
constexpr uint32_t DEMO_SWAP_SIDES = 0xFFFDA8;

enum : uint16_t { DEMO_PHASE_MENU = 0, DEMO_PHASE_RACE = 1, DEMO_PHASE_REPLAY = 2 };
constexpr int DEMO_FRAMES_PER_TICK = 3;
constexpr int DEMO_MENU_TICKS = 30;              // 1.5 s of menu before the race
constexpr int DEMO_COUNTDOWN_TICKS = 40;         // 3, 2, 1, GO
constexpr int DEMO_LAPS = 3;
constexpr int DEMO_FINISH_TICKS = 60;            // "FINISH" before the replay
constexpr int DEMO_CARS = 16;                    // the player and 15 opponents

// --- communication words (offsets in the system register block) -----------------------
constexpr uint32_t DEMO_COMM_COMMAND = 0x20;     // 68000: scene command (2 race, 5 menu)
constexpr uint32_t DEMO_COMM_STATUS = 0x22;      // master: 1 = picture drawn
constexpr uint32_t DEMO_COMM_SEQUENCE = 0x24;    // 68000: a new scene follows
constexpr uint32_t DEMO_COMM_READY = 0x26;       // master: DMA armed for that sequence
constexpr uint32_t DEMO_COMM_FILL = 0x28;        // master -> slave: fill the polygons
constexpr uint32_t DEMO_COMM_FILLED = 0x2A;      // slave -> master: done
constexpr uint32_t DEMO_COMM_ENGINE = 0x2C;      // 68000: engine speed (units a tick x 4)
constexpr uint32_t DEMO_COMM_TYRES = 0x2E;       // 68000: tyre squeal 0-255
constexpr uint8_t DEMO_COMMAND_RACE = 2, DEMO_COMMAND_MENU = 5;

// --- SH2 side --------------------------------------------------------------------------
constexpr uint32_t DEMO_SH2_SYS = 0x20004000;           // system registers, cache-through
constexpr uint32_t DEMO_SH2_VDP = 0x20004100;
constexpr uint32_t DEMO_SCENE_BLOCK = 0x2600C000;
constexpr uint32_t DEMO_SCENE_WORDS = 1280;
constexpr uint32_t DEMO_ITEM_TABLE = 0x2600C800;        // 32 HUD items of 16 bytes
constexpr uint32_t DEMO_ITEM_BLOCK_OFFSET = 0x800;      // the table's place in the block
constexpr int DEMO_ITEMS = 32;
constexpr int DEMO_ITEM_CHARS = 10;
constexpr uint32_t DEMO_ITEM_BYTES = 16;
// HUD item: +0 type, +1 colour index, +2 x (console column, signed), +4 y
// (line), +5 scale (pixels a font dot), +6 up to 10 characters (0 ends them).
constexpr uint32_t DEMO_POLYGON_LIST = 0x26020000;      // the master's polygons for the slave
constexpr uint32_t DEMO_POLYGON_BYTES = 20;             // colour, corners, x[4], y[4]
constexpr uint32_t DEMO_POLYGON_LIST_END = 0x26040000;
constexpr uint32_t DEMO_FB = 0x24000000;                // the hidden frame buffer
constexpr uint32_t DEMO_FB_OVERWRITE = 0x24020000;
constexpr uint32_t DEMO_LINE_TABLE_WORD = 0x2000;       // line l starts at word 0x2000 + 256 l
constexpr uint32_t DEMO_LINE_WORDS = 256;
constexpr int DEMO_LINES = 224;
constexpr uint32_t DEMO_MASTER_STATE = 0xC0000000;      // each SH2's on-chip data array
constexpr uint32_t DEMO_MASTER_PC = 0x06000400, DEMO_SLAVE_PC = 0x06000800;
constexpr int DEMO_PWM_CYCLE = 1000;

// The line routine the stand-in calls (machine_program): the 68000's slice,
// the vertical-blank interrupt's count, the master's and the slave's slices.
void demo_line(int line);
// Installs the 68000's steps and the line routine; the 68000 starts at its
// reset vector.
void demo_start(void);
void demo_m68k_install(void);
void demo_master_slice(int line);
void demo_slave_slice(int line);
