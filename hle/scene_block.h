// The scene block: the 1280 big-endian words the game's 68000 streams into
// SH2 SDRAM at 0x0600C000 every tick, as captured into hle_scene, and its
// word-by-word exact twin hle_exact_word. The builders read both and edit the
// block (culled objects lose their type word, props are added).
//
//   offset       width  meaning
//   0x000        u32 x  track tile list (SH2 model addresses), count at 0x10E
//   0x0C8/0x0CA  s16    first/last console line of the 3D area (command 5)
//   0x0CC        s16    near distance, in 256 fixed-point units
//   0x0CE        s16    focal length
//   0x0D4        u8     mirror flag (nonzero: picture mirrored left to right)
//   0x100+20k    20 B   object record k, k = 0..114:
//                       +0 type (0 empty), +2/+4/+6 x/y/z, +8/+10/+12 angles
//                       about x/y/z, +14 extra word, +16 u32 model address
//
// Example: record 1 (the player's car) starts at 0x114; its z position word
// is at 0x11A, and hle_scene_word(0x11A) with bytes FF 38 there is -200, so
// its fixed-point z is -200 << 12 = -0xC8000.
#pragma once
#include <cstdint>
#include "hle/game_memory.h"

// Scene block offsets the builders read.
constexpr int HLE_SCENE_TILE_LIST = 0x000;
constexpr int HLE_SCENE_FIRST_LINE = 0x0C8;
constexpr int HLE_SCENE_LAST_LINE = 0x0CA;
constexpr int HLE_SCENE_NEAR = 0x0CC;
constexpr int HLE_SCENE_FOCAL = 0x0CE;
constexpr int HLE_SCENE_MIRROR = 0x0D4;
constexpr int HLE_SCENE_TILE_COUNT = 0x10E;     // record 0's extra word

// Object records and their fields.
constexpr int HLE_RECORDS = 115;
constexpr int HLE_RECORD_BASE = 0x100;
constexpr int HLE_RECORD_BYTES = 20;
constexpr int HLE_FIELD_TYPE = 0, HLE_FIELD_X = 2, HLE_FIELD_Y = 4, HLE_FIELD_Z = 6;
constexpr int HLE_FIELD_ANGLE_X = 8, HLE_FIELD_ANGLE_Y = 10, HLE_FIELD_ANGLE_Z = 12;
constexpr int HLE_FIELD_EXTRA = 14, HLE_FIELD_MODEL = 16;

// Record roles (record numbers).
constexpr int HLE_REC_CAMERA = 0;
constexpr int HLE_REC_CAR = 1;
constexpr int HLE_REC_CAR_PARTS = 2;            // 2 to 5
constexpr int HLE_REC_CAR_MORE = 6;             // 6 to 13 (type 2: mirrored)
constexpr int HLE_REC_CAR_LAST = 13;
constexpr int HLE_REC_OPPONENTS = 14;           // 15 opponents of 3 records
constexpr int HLE_OPPONENTS = 15;
constexpr int HLE_RECORDS_PER_OPPONENT = 3;
constexpr int HLE_REC_PROPS = 59;               // 16 prop slots, 59 to 74
constexpr int HLE_PROP_SLOTS = 16;
constexpr int HLE_REC_WORLD = 75;               // 4 world objects, 75 to 78
constexpr int HLE_WORLD_OBJECTS = 4;
constexpr int HLE_REC_HUD_MAP = 79;
constexpr int HLE_REC_HUD_FLAT = 80;
constexpr int HLE_REC_HUD_PERSPECTIVE = 81;

constexpr int hle_record_offset(int k) { return HLE_RECORD_BASE + HLE_RECORD_BYTES * k; }
constexpr int hle_record_index(int offset) { return (offset - HLE_RECORD_BASE) / HLE_RECORD_BYTES; }

// The working copy of the block in the console's byte order. Written by the
// capture (and by the in-between builder), edited by the builders; lives for
// the whole run.
extern uint8_t hle_scene[HLE_SCENE_BLOCK_BYTES];
// Element i = word i of hle_scene as a signed value, or the unrounded value
// an in-between scene blends there. Same lifetime and writers as hle_scene.
extern double hle_exact_word[HLE_SCENE_BLOCK_WORDS];

// Offsets are masked into the block, so no offset can read outside it.
int16_t hle_scene_word(int offset);
uint16_t hle_scene_uword(int offset);
uint32_t hle_scene_long(int offset);
uint8_t hle_scene_byte(int offset);
double hle_scene_exact(int offset);
// Writes a word into the block and its exact twin.
void hle_scene_set_word(int offset, int16_t value);
void hle_scene_set_long(int offset, uint32_t value);
// Copies a whole block in and fills hle_exact_word from it.
void hle_scene_load(const uint8_t *block);
