// HUD detection: the game's master SH2 draws the HUD into the same 32X frame
// buffer as its software 3D. To keep the HUD in front of the GPU's 3D, and in
// widescreen to move HUD items out to the picture's edges, the program
// watches the master SH2's memory accesses: reading the game's HUD item table
// tells which item it is drawing, and every byte it writes into the frame
// buffer is recorded with that item.
//
// HUD item table: 32 records of 16 bytes at SDRAM 0x0600C800-0x0600C9FF (any
// cache-through alias 0x2600C800 too). Item n (1-32) is record n - 1; its
// type is the record's first byte. Example: a read of 0x2600C815 makes item 2
// current.
//
// Frame-buffer writes (0x04000000-0x0401FFFF, and the overwrite image at
// 0x04020000-0x0403FFFF, where zero bytes leave the buffer as it is) are
// recorded per byte offset: written = 1 for a non-zero byte, 0 for a zero
// one. Example: the long 0x00FF0000 written at 0x04000100 marks offset 0x101
// written and 0x100, 0x102, 0x103 not; at 0x04020100 it touches only 0x101.
// A new drawing begins (the buffer's records are cleared) whenever the SH2s
// switch to the other frame buffer.
//
// Groups, per display refresh: an item whose rightmost pixel is left of
// console column 140 is group 1 (moves left in widescreen), one whose
// leftmost pixel is right of column 180 is group 3 (moves right), any other
// drawn item group 2 (stays), an item that drew nothing group 0.
#pragma once
#include "core/core.h"
#include "hle/scene.h"

#include <cstdint>

constexpr int HUD_ITEMS = 32;
constexpr uint32_t HUD_FB_BYTES = CORE_FRAME_BUFFER_SIZE;   // 131072 a buffer
constexpr int HUD_TYPE_LIMIT = 32;                          // types with a bit in drawn_types
// Item types that keep every HUD item in place (screens that are not a plain race).
constexpr int32_t HUD_STILL_TYPES = 1 << 7 | 1 << 8 | 1 << 10;
constexpr int HUD_LEFT_BEFORE = 140;     // rightmost column below this: left group
constexpr int HUD_RIGHT_AFTER = 180;     // leftmost column above this: right group

enum : uint8_t { HUD_GROUP_NONE = 0, HUD_GROUP_LEFT = 1, HUD_GROUP_MIDDLE = 2, HUD_GROUP_RIGHT = 3 };

// The detection's state. Zero at start except hud_target (-1). Changed only
// by hud_note_sh2_access (and hud_reset); read by the layer capture, check
// mode and tests.
extern int32_t hud_current_item;                    // 1-32, 0 before the first table read
extern int32_t hud_current_type;                    // type byte of that item
extern uint8_t written[2][HUD_FB_BYTES];            // per buffer and byte offset
extern uint8_t written_item[2][HUD_FB_BYTES];       // item of that write, 0 for a zero byte
extern int32_t drawn_types[2];                      // bit t: an item of type t drew here
extern int32_t target;                              // buffer the SH2s draw into, as last seen
// Per refresh, set by hud_update_groups: the group of each item number
// (entry 0 stands for no item and is always HUD_GROUP_NONE).
extern uint8_t hud_group[HUD_ITEMS + 1];

// Every SH2 access the machine reports: sh2 0 master, 1 slave; size 1, 2 or
// 4; direction 0 read, 1 write. Returns at once for what it ignores.
void hud_note_sh2_access(uint32_t sh2, uint32_t address, uint32_t value, uint32_t size, uint32_t direction);
// Whether pixel x of 32X line `line` in frame buffer fb stays in front of the
// 3D: the master SH2 wrote it in this drawing, or the line is not laid out
// the way the game lays its lines (then the whole line stays).
int hud_keep_framebuffer_pixel(int fb, int line, int x);
// The item drawn at that pixel, 0 for none or unknown.
int hud_item(int fb, int line, int x);
// Both answers for the 320 pixels of a line at once, as the two calls above
// give them pixel by pixel (the layer capture takes every visible line).
void hud_line_answers(int fb, int line, uint8_t *keep, uint8_t *item);
int32_t hud_drawn_types(int fb);
// Once per refresh, first step of the upload: moving_hud (renderer/
// picture_facts.h) and hud_group from the layer record and the scene picture
// on display (null for none).
void hud_update_groups(const hle_picture_t *visible);
// Start-of-run state (tests).
void hud_reset(void);
