// Kit for the picture tests: the stand-in machine set up the way the game
// sets up its picture, driven through the machine's real hooks (the layer
// capture on the 32X layer hook, the HUD detection behind the SH2 access
// forwarder), plus a reference composition of a layer record in plain C++.
//
// The machine's picture after pkit_reset: 224 lines, display on, plane A
// empty, no sprites, plane B at VRAM 0xE000 (32 x 32 cells) showing tiles
// 1-4 in a repeating pattern, horizontal scroll table at 0xFC00; the 32X
// adapter enabled with packed-pixel mode, frame buffer 0 on display, both
// buffers laid out the game's way (line n at word 0x2000 + 256 n) and
// filled with index 0.
#pragma once
#include "support/machine_kit.h"

#include "hle/scene.h"

#include <cstdint>

constexpr int PKIT_TOP = 8;                    // first visible row with 224 lines
constexpr uint32_t PKIT_LINE_BASE = 0x2000;    // the game's line layout, in words
constexpr uint32_t PKIT_LINE_WORDS = 256;

// Machine, hooks, layer record and HUD detection back at the start state,
// with the picture above set up.
void pkit_reset(void);
// Plane size register 16, scrolls (plane B's horizontal scroll word and
// VSRAM word 1).
void pkit_plane_b(int size_register, uint16_t hscroll, uint16_t vscroll);
// Frame buffer word at a byte offset.
void pkit_fb_word(int fb, uint32_t byte, uint16_t word);
// Byte offset of pixel x of line `line` in the game's layout.
uint32_t pkit_pixel_offset(int line, int x);
// Packed pixel index at that place (writes the byte straight into memory).
void pkit_fb_pixel(int fb, int line, int x, uint8_t index);
// A 32X VDP register word through the master SH2 (0x4100 + 2 * n).
void pkit_32x_register(int n, uint16_t value);
// One emulated frame as the frame runner runs it.
void pkit_run_frame(void);
// The stand-in's composition of the captured layers, as the console shows it
// (RGB565, picodrive-style green), for visible row r and column x.
uint16_t pkit_reference_pixel(int r, int x);
// A scene picture with lines and command, all else zero (one static record).
hle_picture_t *pkit_scene(int first_line, int last_line, int command);
