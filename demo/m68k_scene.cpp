// The demo's scene block, composed by the 68000 each tick in work RAM before
// it is streamed to the SH2s: the near tiles, the camera, the cars, the
// props near the player, the HUD records and the HUD item table (the layout
// the scene builder reads, hle/scene_block.h).
//
// Race (command 2): a chase camera (record 0, type 1) 90 units up and 260
// behind the player's car, looking 160 angle units down; the tiles of the
// 5 x 5 cells round the car; opponents with their map colours; the props
// within PROP_REACH units. Menu (command 5): a placed camera looking at the
// player's car turning on a turntable, the 3D between lines 40 and 183.
#include "demo/m68k_parts.h"
#include "demo/program.h"
#include "demo/cart_layout.h"
#include "demo/track.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// The scene is built here first and copied to work RAM only at the end of demo_compose_scene.
// Offsets passed to the put helpers are byte offsets into this word array.
static uint16_t block[DEMO_SCENE_WORDS];

// Halves the byte offset to index a word, so offsets must be even. The value is cut to 16 bits, so
// negative coordinates are stored in two's complement.
static void put16(int offset, int value) { block[offset / 2] = (uint16_t)value; }
// High word first, as the 68000 stores longs. For example, 0x0600C7F0 puts 0x0600 at the offset
// and 0xC7F0 two bytes later.
static void put32(int offset, uint32_t value)
{
    block[offset / 2] = (uint16_t)(value >> 16);
    block[offset / 2 + 1] = (uint16_t)value;
}

// Object records begin at byte 0x100, 20 bytes each. Record 14, for example, starts at 0x100 + 280
// = 0x218.
static constexpr int RECORD_BASE = 0x100, RECORD_BYTES = 20;
static int rec(int k) { return RECORD_BASE + RECORD_BYTES * k; }

struct object_t {
    int type, x, y, z, ax, ay, az, extra;
    uint32_t model;
};
// Eight words followed by the two-word model address fill the 20 bytes exactly, in the field order
// of object_t.
static void record(int k, const object_t &o)
{
    int at = rec(k);
    put16(at, o.type);
    put16(at + 2, o.x);
    put16(at + 4, o.y);
    put16(at + 6, o.z);
    put16(at + 8, o.ax);
    put16(at + 10, o.ay);
    put16(at + 12, o.az);
    put16(at + 14, o.extra);
    put32(at + 16, o.model);
}

static constexpr int UNITS_TO_LOCAL = 16;             // local offsets: 1/16 unit
// Both are in 1/16-unit local offsets: 90 * 4096 / 256 = 1440 = 90 * 16, and 260 * 16 = 4160.
static constexpr int CAMERA_HEIGHT = 90 * 4096 / 256, CAMERA_BACK = 260 * 16, CAMERA_PITCH = 160;
// The speed dial's needle: angle at standstill, and its turn a speed unit.
static constexpr int NEEDLE_AT_REST = 3000, NEEDLE_PER_UNIT = 75;
// The lap board rocks about x.
static constexpr double BOARD_ROCK = 300.0, BOARD_ROCK_RATE = 0.3;
// The menu's placed camera (60 units up, 260 before the turntable, looking
// down) and the car's turn and wheels on the turntable, a tick.
static constexpr int MENU_CAMERA_Y = 60 * 16, MENU_CAMERA_Z = -260, MENU_CAMERA_PITCH = 250;
static constexpr int MENU_TURN = 90, MENU_WHEEL_TURN = 200;
static constexpr int TICKS_A_SECOND = 20;
static constexpr int NEAR_WORD = 0x40, FOCAL = 0x100;
static constexpr int TILE_REACH = 2;                  // cells either side of the car's
static constexpr double PROP_REACH = 1600.0;
static constexpr int MAP_X = 112, MAP_Y = -20, MAP_DEPTH = -1440;
static constexpr int DIAL_X = -118, DIAL_Y = -72, DIAL_SCALE = 256;
static constexpr int BOARD_Y = 700, BOARD_Z = 1024;
static constexpr int MENU_FIRST_LINE = 40, MENU_LAST_LINE = 183;
static constexpr int MENU_LIST = 0x7F0;               // the turntable's model list in the block
static constexpr uint32_t SCENE_BLOCK_ADDRESS = 0x0600C000;
static constexpr uint32_t GRID_BANK = 0x900000 - 0x100000;   // 68000 address of ROM 0x100000 on, bank 1

// Reads the model's 32-bit entry from the directory table, 4 bytes per model number.
static uint32_t directory(m68k_context_t *c, int model)
{
    return c->read32(demo_m68k_address(DEMO_DIRECTORY) + 4 * (uint32_t)model);
}

// Rounds to the nearest integer. angle_of then masks with DEMO_ANGLE_UNITS - 1, so a negative
// heading comes back as a positive angle word.
static int word_of(double v) { return (int)std::lround(v); }
static int angle_of(double a) { return word_of(a) & (DEMO_ANGLE_UNITS - 1); }

// The non-empty cells within TILE_REACH of the cell at (x, z), nearest first.
static int put_tiles(m68k_context_t *c, double x, double z)
{
    // Ring 0 is the car's own cell, ring 1 the 8 around it and ring 2 the 16 beyond, up to 25
    // cells in all. The list is written as 4-byte model addresses from byte 0.
    int column = demo_grid_column(x), row = demo_grid_row(z), n = 0;
    for (int ring = 0; ring <= TILE_REACH; ring++)
        for (int dr = -ring; dr <= ring; dr++)
            for (int dc = -ring; dc <= ring; dc++) {
                // Cells inside the current ring were already listed by an earlier ring, so only
                // cells on the ring's border are taken.
                if (std::abs(dr) != ring && std::abs(dc) != ring)
                    continue;
                int r = row + dr, k = column + dc;
                // Near the grid's edges, cells off the grid are skipped, so fewer than 25 entries
                // come out.
                if (r < 0 || r >= DEMO_GRID_SIDE || k < 0 || k >= DEMO_GRID_SIDE)
                    continue;
                uint32_t model = c->read32(GRID_BANK + DEMO_GRID + 4 * (uint32_t)(r * DEMO_GRID_SIDE + k));
                if (model == DEMO_EMPTY_CELL)
                    continue;
                put32(4 * n, model);
                n++;
            }
    // 0x10E is record 0's extra word. The camera record written later in each scene sets it again
    // to the same count.
    put16(0x10E, n);
    return n;
}

// --- props -----------------------------------------------------------------------

struct prop_t {
    uint32_t entry;     // ROM offset of the source entry
    double distance;
};

// An entry holds its x at word 0 and its z at byte 4, both signed. The result is the straight-line
// distance in the x-z plane.
static double entry_distance(m68k_context_t *c, uint32_t entry, double x, double z)
{
    double ex = (int16_t)c->read16(demo_m68k_address(entry));
    double ez = (int16_t)c->read16(demo_m68k_address(entry) + 4);
    return std::hypot(ex - x, ez - z);
}

// Takes x, y, z, the y angle at +6 and the extra word at +8 from the entry. The record type and
// model are chosen by the caller.
static void prop_from(m68k_context_t *c, int slot, int type, uint32_t entry, uint32_t model)
{
    uint32_t e = demo_m68k_address(entry);
    record(slot, object_t{ type, (int16_t)c->read16(e), (int16_t)c->read16(e + 2), (int16_t)c->read16(e + 4),
                           0, (int16_t)c->read16(e + 6), 0, (int16_t)c->read16(e + 8), model });
}

static void put_props(m68k_context_t *c, double x, double z, int tick)
{
    // Sized for every flag and tree at once, so n cannot run past it.
    static prop_t near[DEMO_FLAGS + DEMO_TREES];
    int n = 0;
    // All flags share one animation frame, which advances every second tick and wraps at
    // DEMO_FLAG_FRAME_COUNT.
    uint32_t frame_model = c->read32(demo_m68k_address(DEMO_FLAG_FRAMES) + 4 * (uint32_t)((tick / 2) % DEMO_FLAG_FRAME_COUNT));
    for (int i = 0; i < DEMO_FLAGS; i++) {
        uint32_t e = DEMO_PROP_LIST + DEMO_PROP_ENTRY_BYTES * (uint32_t)i;
        double dist = entry_distance(c, e, x, z);
        if (dist < PROP_REACH)
            near[n++] = prop_t{ e, dist };
    }
    // From here on, entries [0, flags) are flags and [flags, n) are trees.
    int flags = n;
    for (int i = 0; i < DEMO_TREES; i++) {
        uint32_t e = DEMO_TREE_LIST + DEMO_PROP_ENTRY_BYTES * (uint32_t)i;
        double dist = entry_distance(c, e, x, z);
        if (dist < PROP_REACH)
            near[n++] = prop_t{ e, dist };
    }
    // Nearest first within the flags and within the trees.
    for (int i = 1; i < n; i++)
        for (int j = i; j > 0 && (j < flags) == (j - 1 < flags) && near[j].distance < near[j - 1].distance; j--) {
            prop_t t = near[j];
            near[j] = near[j - 1];
            near[j - 1] = t;
        }
    int next = 0;
    // Slot 59: the nearest flag; 60-61 the start gantry, 62-63 the bridge;
    // 64 on: the other flags and the trees.
    if (flags > 0)
        prop_from(c, 59, 1, near[next++].entry, frame_model);
    // Each fixed prop is two consecutive entries. The pair is shown only when its first entry is
    // within reach, and both halves take their model from the word at DEMO_FIXED_PROP_MODEL.
    static const uint32_t PAIRS[2] = { DEMO_FIXED_PROPS, DEMO_FIXED_PROPS + 2 * DEMO_PROP_ENTRY_BYTES };
    for (int p = 0; p < 2; p++) {
        uint32_t e = PAIRS[p];
        if (entry_distance(c, e, x, z) >= PROP_REACH)
            continue;
        int slot = 60 + 2 * p;
        prop_from(c, slot, 2, e, c->read32(demo_m68k_address(e + DEMO_FIXED_PROP_MODEL)));
        uint32_t l = e + DEMO_PROP_ENTRY_BYTES;
        prop_from(c, slot + 1, 2, l, c->read32(demo_m68k_address(l + DEMO_FIXED_PROP_MODEL)));
    }
    // Slots 64 to 74 take at most 11 more props, continuing after the flag used for slot 59. Flags
    // use the shared frame model and trees the model at entry +10; anything beyond 11 is dropped.
    for (int slot = 64; slot <= 74 && next < n; slot++, next++) {
        uint32_t e = near[next].entry;
        uint32_t model = next < flags ? frame_model : c->read32(demo_m68k_address(e + 10));
        prop_from(c, slot, 1, e, model);
    }
}

// --- HUD items -------------------------------------------------------------------

static int item_count;

// Items past DEMO_ITEMS are dropped silently. The layout is type and colour, then x, then y and
// scale packed in one word, then the text two characters a word. The text is cut at
// DEMO_ITEM_CHARS and zero-padded when shorter.
static void item(int type, int colour, int x, int y, int scale, const char *text)
{
    if (item_count == DEMO_ITEMS)
        return;
    int at = (int)DEMO_ITEM_BLOCK_OFFSET + (int)DEMO_ITEM_BYTES * item_count++;
    put16(at, type << 8 | colour);
    put16(at + 2, x);
    put16(at + 4, (y & 0xFF) << 8 | (scale & 0xFF));
    char chars[DEMO_ITEM_CHARS] = {};
    for (int i = 0; i < DEMO_ITEM_CHARS && text[i]; i++)
        chars[i] = text[i];
    for (int i = 0; i < DEMO_ITEM_CHARS; i += 2)
        put16(at + 6 + i, (uint8_t)chars[i] << 8 | (uint8_t)chars[i + 1]);
}

static constexpr int GLYPH_STEP = 4;                  // 3 dots and a space

// A glyph is 4 pixels at scale 1. "LAP 1/3" at scale 2, for example, is 7 * 4 * 2 = 56 pixels; the
// HUD centres on x 160 and right-aligns at 312.
static int text_width(const char *text, int scale) { return (int)strlen(text) * GLYPH_STEP * scale; }

static void race_items(m68k_context_t *c, int phase, int tick, double s, double v)
{
    char text[32];
    // Laps are 1-based. Grid slots behind the line (s <= 0) count as lap 1, and the lap is held at
    // DEMO_LAPS after the finish.
    int lap = s > 0 ? (int)(s / DEMO_TRACK_LENGTH) + 1 : 1;
    if (lap > DEMO_LAPS) lap = DEMO_LAPS;
    snprintf(text, sizeof text, "LAP %d/%d", lap, DEMO_LAPS);
    item(1, DEMO_C_WHITE, 8, 20, 2, text);
    // The place is 1 plus each opponent strictly ahead by distance, so a tie goes to the player.
    int place = 1;
    for (int i = 0; i < DEMO_CARS - 1; i++)
        if ((int32_t)c->read32(DEMO_RAM_OPPONENTS + DEMO_OPPONENT_BYTES * (uint32_t)i) / 256.0 > s)
            place++;
    snprintf(text, sizeof text, "P %d/%d", place, DEMO_CARS);
    item(2, DEMO_C_WHITE, 312 - text_width(text, 2), 20, 2, text);
    // Shown as v * 4, the same figure the race tick sends as the engine word.
    snprintf(text, sizeof text, "%d KMH", (int)(v * 4));
    item(3, DEMO_C_YELLOW, 312 - text_width(text, 2), 196, 2, text);
    int t = c->read16(DEMO_RAM_TIME);
    // Time is in ticks at 20 a second. For example, t = 1234 gives 1234 / 1200 = 1, 61 % 60 = 1
    // and 617 % 10 = 7, shown as 1:01.7.
    snprintf(text, sizeof text, "%d:%02d.%d", t / (60 * TICKS_A_SECOND), t / TICKS_A_SECOND % 60,
             t * 10 / TICKS_A_SECOND % 10);
    item(4, DEMO_C_WHITE, 160 - text_width(text, 2) / 2, 52, 2, text);
    item(9, DEMO_C_MAP_PLAYER, 160 + MAP_X - 2, 112 - MAP_Y - 9, 1, ".");
    // Up to tick 10 nothing is shown. "3" shows for ticks 11–20, "2" for 21–30, "1" from 31 to
    // DEMO_COUNTDOWN_TICKS, and "GO" for the 10 ticks after.
    if (tick <= DEMO_COUNTDOWN_TICKS + 10) {
        const char *count = tick > DEMO_COUNTDOWN_TICKS ? "GO" : tick > 30 ? "1" : tick > 20 ? "2" : tick > 10 ? "3" : "";
        if (*count)
            item(5, DEMO_C_YELLOW, 160 - text_width(count, 5) / 2, 70, 5, count);
    }
    // Uses the same item type as the countdown.
    if (s >= DEMO_LAPS * DEMO_TRACK_LENGTH)
        item(5, DEMO_C_YELLOW, 160 - text_width("FINISH", 4) / 2, 70, 4, "FINISH");
    if (phase == DEMO_PHASE_REPLAY)
        item(6, DEMO_C_RED, 160 - text_width("REPLAY", 2) / 2, 40, 2, "REPLAY");
}

// --- the two scenes -------------------------------------------------------------

static void player_car(m68k_context_t *c, const demo_pose_t &p, int heading, int steering, int spin)
{
    // The body sits at the track position on y 0 with the given heading. Wheel records 2 and 3 sit
    // 10 units up and 40 units fore and aft in local units, spinning about x; only the front
    // wheels turn with steering * 3. Record 4 stays zero.
    record(1, object_t{ 1, word_of(p.x), 0, word_of(p.z), 0, angle_of(heading), 0, 0, directory(c, DEMO_M_CAR_BODY) });
    record(2, object_t{ 1, 0, 10 * UNITS_TO_LOCAL, 40 * UNITS_TO_LOCAL, spin, (steering * 3) & 0x1FFF, 0, 0,
                        directory(c, DEMO_M_CAR_FRONT) });
    record(3, object_t{ 1, 0, 10 * UNITS_TO_LOCAL, -40 * UNITS_TO_LOCAL, spin, 0, 0, 0, directory(c, DEMO_M_CAR_REAR) });
    record(5, object_t{ 1, 0, 0, 0, 0, 0, 0, 0, directory(c, DEMO_M_CAR_WING) });
}

// Opponent i fills records 14 + 3i to 16 + 3i. Opponent 14, for example, fills records 56–58.
static void opponents(m68k_context_t *c)
{
    for (int i = 0; i < DEMO_CARS - 1; i++) {
        uint32_t o = DEMO_RAM_OPPONENTS + DEMO_OPPONENT_BYTES * (uint32_t)i;
        double s = (int32_t)c->read32(o) / 256.0, d = (int16_t)c->read16(o + 4);
        int spin = (int)c->read16(o + 10);
        demo_pose_t p = demo_track_pose(s, d);
        int colour = i % DEMO_OPPONENT_COLOURS;
        int k = 14 + 3 * i;
        // The extra word carries the opponent's colour ramp in its high byte. Colours repeat every
        // DEMO_OPPONENT_COLOURS cars.
        record(k, object_t{ 1, word_of(p.x), 0, word_of(p.z), 0, angle_of(p.heading), 0,
                            demo_ramp(DEMO_RAMP_OPPONENT + colour) << 8, directory(c, DEMO_M_OPPONENT + colour) });
        record(k + 1, object_t{ 0, 0, 10 * UNITS_TO_LOCAL, 40 * UNITS_TO_LOCAL, spin, 0, 0, 0, directory(c, DEMO_M_AXLE) });
        record(k + 2, object_t{ 0, 0, 10 * UNITS_TO_LOCAL, -40 * UNITS_TO_LOCAL, spin, 0, 0, 0, directory(c, DEMO_M_AXLE) });
    }
}

static uint8_t race_scene(m68k_context_t *c, int phase, int tick)
{
    // RAM distances and speed are 1/256 fixed point, as the race tick writes them.
    double s = (int32_t)c->read32(DEMO_RAM_S) / 256.0, d = (int32_t)c->read32(DEMO_RAM_D) / 256.0;
    double v = (int32_t)c->read32(DEMO_RAM_SPEED) / 256.0;
    int yaw = (int16_t)c->read16(DEMO_RAM_YAW), camera = (int16_t)c->read16(DEMO_RAM_CAMERA);
    int steering = (int8_t)(c->read16(DEMO_CAR_RECORD + DEMO_CAR_STEERING) >> 8);
    demo_pose_t p = demo_track_pose(s, d);
    int tiles = put_tiles(c, p.x, p.z);
    // The y angle is the negated camera heading masked to 13 bits, and the extra word is the tile
    // count from put_tiles.
    record(0, object_t{ 1, 0, CAMERA_HEIGHT, CAMERA_BACK, CAMERA_PITCH, (-camera) & 0x1FFF, 0, tiles, 0 });
    // The body's heading adds the steering yaw to the track's heading, so the car turns visibly
    // ahead of the road.
    player_car(c, p, word_of(p.heading) + yaw, steering, (int)c->read16(DEMO_RAM_SPIN));
    opponents(c);
    put_props(c, p.x, p.z, tick);
    // This lap is 0-based and selects the lap board model, held at the last board once the laps
    // are done.
    int lap = s > 0 ? (int)(s / DEMO_TRACK_LENGTH) : 0;
    record(79, object_t{ 1, MAP_X, MAP_Y, MAP_DEPTH, 0, 0, 0, 0, directory(c, DEMO_M_MAP) });
    // The needle swings back as speed rises. For example, v = 20 gives 3000 - 1500 = 1500.
    record(80, object_t{ 1, DIAL_X, DIAL_Y, 0, 0, 0, (NEEDLE_AT_REST - word_of(v * NEEDLE_PER_UNIT)) & 0x1FFF, DIAL_SCALE,
                         directory(c, DEMO_M_NEEDLE) });
    // The board rocks about x by up to 300 angle units.
    record(81, object_t{ 1, 0, BOARD_Y, BOARD_Z, word_of(BOARD_ROCK * std::sin(tick * BOARD_ROCK_RATE)) & 0x1FFF, 0, 0, 0,
                         directory(c, DEMO_M_LAP_BOARD + (lap < DEMO_LAPS ? lap : DEMO_LAPS - 1)) });
    race_items(c, phase, tick, s, v);
    return DEMO_COMMAND_RACE;
}

static uint8_t menu_scene(m68k_context_t *c, int tick)
{
    // The turntable stands at the world origin, so the tiles are those round cell (0, 0).
    int tiles = put_tiles(c, 0, 0);
    record(0, object_t{ 2, 0, MENU_CAMERA_Y, MENU_CAMERA_Z, MENU_CAMERA_PITCH, 0, 0, tiles, 0 });
    demo_pose_t p = { 0, 0, 0 };
    player_car(c, p, tick * MENU_TURN, 0, tick * MENU_WHEEL_TURN);
    // The floor's directory entry is placed inside the block at 0x7F0, and record 75 points at it
    // through the block's SH2 address, SCENE_BLOCK_ADDRESS + MENU_LIST.
    put32(MENU_LIST, directory(c, DEMO_M_MENU_FLOOR));
    record(75, object_t{ 1, 0, 0, 0, 0, 0, 0, 0, SCENE_BLOCK_ADDRESS + MENU_LIST });
    put16(0x0C8, MENU_FIRST_LINE);
    put16(0x0CA, MENU_LAST_LINE);
    item(7, DEMO_C_YELLOW, 160 - text_width("ZELKMERE", 3) / 2, 18, 3, "ZELKMERE");
    item(7, DEMO_C_WHITE, 160 - text_width("DEMO RACE", 2) / 2, 186, 2, "DEMO RACE");
    // Bit 2 of the tick makes "PUSH START" blink, 4 ticks on and 4 off.
    if (tick & 4)
        item(7, DEMO_C_WHITE, 160 - text_width("PUSH START", 1) / 2, 200, 1, "PUSH START");
    return DEMO_COMMAND_MENU;
}

uint8_t demo_compose_scene(m68k_context_t *c)
{
    // Clearing every tick leaves unused records, tiles and items zero, so nothing carries over
    // from the previous scene.
    memset(block, 0, sizeof block);
    item_count = 0;
    put16(0x0CC, NEAR_WORD);
    put16(0x0CE, FOCAL);
    int phase = (int)c->read16(DEMO_RAM_PHASE), tick = (int)c->read16(DEMO_RAM_TICK);
    // Any phase other than the menu, race or replay, gets the race scene.
    uint8_t command = phase == DEMO_PHASE_MENU ? menu_scene(c, tick) : race_scene(c, phase, tick);
    // The block is copied word by word into work RAM at DEMO_RAM_BLOCK, where the stream step
    // reads it for the DREQ FIFO.
    for (uint32_t i = 0; i < DEMO_SCENE_WORDS; i++)
        c->write16(DEMO_RAM_BLOCK + 2 * i, block[i]);
    return command;
}
