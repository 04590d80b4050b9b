// The scene kit: lays out a synthetic game for the scene tests and the bench.
// The game's ROM is never here, so the kit writes, into the stand-in
// machine's ROM and SDRAM, just what the scene builder reads: the game's sine
// table (4096 signed entries of sin x 16384 at ROM offset 0x25B84), models in
// the game's format, and a scene block at SDRAM 0xC000; then it feeds them
// through the same hook calls the machine makes (command byte to the first
// communication word, the DREQ word landing on 0x0600C9FE).
//
// Example:
//   kit_reset();
//   uint32_t quad = kit_model_begin(0x40000);          // SH2 0x02040000
//   kit_vertex(-16, 0, 0); kit_vertex(16, 0, 0); kit_vertex(16, 16, 0); kit_vertex(-16, 16, 0);
//   kit_quad(0x0000, 0x4100, 0, 1, 2, 3);
//   kit_model_end();
//   kit_camera_at(0, 0, 0);                             // camera type 2 at the origin
//   kit_record(59, {1, 0, 0, 0x100, 0, 0, 0, 0x100, quad});   // a prop ahead
//   const hle_picture_t *p = kit_capture(2);
#pragma once
#include <cstdint>
#include "hle/scene.h"

constexpr uint32_t KIT_ROM_SIZE = 0x200000;         // room for every table the builder reads
constexpr uint32_t KIT_MODEL_AREA = 0x40000;         // where the kit puts models by default
constexpr uint32_t KIT_SCENE_SDRAM = 0xC000;
constexpr int KIT_MAX_MODEL_WORDS = 16384;

// Empties ROM, SDRAM and the scene block, writes the sine table, clears the
// builder's options, the far view's caches and the capture (hle_reset), and
// makes the frame-buffer select bit 0.
void kit_reset(void);

// ROM and SDRAM pokes (big-endian).
void kit_rom16(uint32_t offset, uint16_t value);
void kit_rom32(uint32_t offset, uint32_t value);
void kit_sdram16(uint32_t offset, uint16_t value);
uint32_t kit_rom_address(uint32_t offset);           // SH2 address of a ROM offset

// Models: begin at a ROM offset, add vertices (model words) and polygons, end
// writes the vertex count and the end mark. Returns the model's SH2 address.
uint32_t kit_model_begin(uint32_t rom_offset);
void kit_vertex(int16_t x, int16_t y, int16_t z);
// Strip mode 0 polygons; flags bit 0 (triangle) is set by kit_triangle.
void kit_quad(uint16_t flags, uint16_t colour, int a, int b, int c, int d);
void kit_triangle(uint16_t flags, uint16_t colour, int a, int b, int c);
// Raw polygon words (strip modes, normals), written after the vertices.
void kit_words(const uint16_t *words, int count);
uint32_t kit_model_end(void);                        // returns the byte after the end mark
// A flat square of half-size 99 model words in x and y around the model's
// origin, one quad of one colour; with shift 6 its corners are +-6336
// fixed-point units (0.0966796875 in exact units). Returns its SH2 address.
uint32_t kit_square_model(uint32_t rom_offset, uint16_t colour);

// Scene block (in SDRAM at 0xC000).
struct kit_object {
    uint16_t type;
    int16_t x, y, z;
    int16_t angle_x, angle_y, angle_z;
    int16_t extra;
    uint32_t model;
};
void kit_scene_clear(void);
void kit_scene16(int offset, uint16_t value);
void kit_scene32(int offset, uint32_t value);
void kit_record(int k, const kit_object &o);
void kit_tiles(const uint32_t *models, int count);
// Camera record 0 of type 2 (placed camera) at a position with no angles,
// focal 0x100, near word 1 (0x100), lines 16-207.
void kit_camera_at(int16_t x, int16_t y, int16_t z);
void kit_focal(int16_t focal);
void kit_near(int16_t near_word);
void kit_mirror(int on);

// Sends the command through the communication hook and lands the block's last
// word through the DREQ hook; returns the newest picture or null when none was
// built.
const hle_picture_t *kit_capture(int command);
// The master reports the picture drawn; the VDP flips and a frame ends.
const hle_picture_t *kit_finish_and_flip(void);
void kit_set_fb_select(int bit);

// ---- Tile grids and prop lists (the far view's tables in the ROM) ----
// A grid is 32 x 32 longwords at a ROM offset (0x15C000, 0x15D000, 0x15E000,
// 0x15F000 or 0x161000); cell = row * 32 + column, column c covering x words
// (c - 16) * 1024 on, row r z words (15 - r) * 1024 on.
constexpr uint32_t KIT_TILE_AREA = 0x180000;         // tile models, 48 bytes a cell
constexpr uint32_t KIT_M68K_ROM = 0x880000;          // 68000 address of ROM offset 0

struct kit_prop {
    int16_t x, y, z, angle, extra;
    uint32_t frames;            // 68000 address of the prop's 6 frame models (list entries)
};

// Every cell of the grid empty (0x2207FFFE).
void kit_grid_clear(uint32_t grid);
// A flat quad of one colour covering the cell, 32 model words below y 0,
// put into the grid; returns its SH2 address.
uint32_t kit_tile(uint32_t grid, int cell, uint16_t colour);
// The ROM longword at list_at gets the 68000 address of ROM offset list.
void kit_prop_list(uint32_t list_at, uint32_t list);
// One prop source entry (the frame address only matters in 14-byte lists).
void kit_prop_entry(uint32_t rom_offset, const kit_prop &p);
