// Scenes for the picture tests: a memory plan of 40 columns, random tiles,
// colours and name tables, 80 crowded sprites, and the frame check that
// compares every visible line of the line buffer with the picture model.
#pragma once
#include "console_vdp/picture_model.h"
#include "console_vdp/vdp_kit.h"

// Memory plan of the scenes (40 columns).
inline constexpr uint32_t PLANE_A = 0xC000, PLANE_B = 0xE000, WINDOW = 0xB000;
inline constexpr uint32_t SPRITES = 0xA800, HSCROLL = 0xAC00;
inline constexpr int TILES = 0x500;   // tiles 0 to 0x4FF at 0x0000-0x9FFF

// Plane, window, sprite and scroll tables at the plan's addresses; backdrop 0x21.
void set_layout(vdp_kit_t *k);
// Tiles whose pixels are transparent one time in three.
void random_tiles(vdp_kit_t *k, kit_random_t *r);
// Name-table words with every flag: priority on one entry in `high_share`.
void random_names(vdp_kit_t *k, kit_random_t *r, uint32_t table, int count, int high_share);
void random_cram(vdp_kit_t *k, kit_random_t *r);
// Tiles, colours and both planes' names (one entry in `high_a` / `high_b`
// of high priority).
void random_planes(vdp_kit_t *k, kit_random_t *r, int count, int high_a, int high_b);
void sprites_off(vdp_kit_t *k);
// 80 linked sprites crowded into a band of lines, mostly one cell wide, so
// that many lines hold more than 20 sprites or more than 40 cells; sprite 30
// sits at x = 0. With `operators`, every fifth uses palette line 3 (whose
// colours 14 and 15 shadow and highlight).
void crowd_sprites(vdp_kit_t *k, kit_random_t *r, int operators);
// Runs a frame and compares every visible line with the model.
void expect_frame_matches(vdp_kit_t *k, model_state_t *st);
