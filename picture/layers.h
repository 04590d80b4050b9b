// Layer capture: the console composes the Mega Drive picture and the 32X layer
// into one frame; to put the GPU's 3D between them, widen the picture and move
// the HUD, the program keeps them apart, row by row, as the machine renders.
//
// The machine fires the 32X layer hook just before it lays the 32X layer over
// a batch of rows; at that moment core_screen holds those rows' Mega Drive
// picture alone. The hook copies that picture, the Mega Drive layer's CRAM
// indexes and backdrop, the 32X colour indexes of the displayed frame buffer
// with the palette in force, and the HUD detection's answers for each pixel.
// Once a frame, before it runs, plane B is drawn 1088 pixels wide so that the
// sky can be shown beyond the console's 320 columns.
//
// Rows: everything is indexed by the row of the core's 240-row buffer; a 32X
// line is the row minus the line offset the hook passes (8 for 224 lines).
//
// plane_b layout: pixel 384 + x of a row lies under console column x, so the
// wide plane reaches 384 columns left and 384 right of the console picture.
// Example: hscroll 0 and a 256-pixel-wide plane: pixels 384 + x and
// 384 + x + 256 are both plane column x.
//
// 32X run-length lines: each word paints (high byte + 1) pixels of colour
// index (low byte). The word 0x3F05 paints 64 pixels of index 5; with the
// screen shift (one pixel left) the first run paints 63.
#pragma once
#include "core/core.h"

#include <cstdint>

constexpr int LAYER_ROWS = CORE_SCREEN_ROWS;          // 240
constexpr int LAYER_COLUMNS = CORE_SCREEN_WIDTH;      // 320
constexpr int PLANE_B_WIDE = 1088;                    // wide plane B pixels a row
constexpr int PLANE_B_LEFT = 384;                     // wide pixel under console column 0
constexpr int X32_COLOURS = CORE_32X_PALETTE_WORDS;   // 256

struct layers_t {
    uint16_t md_rgb[LAYER_ROWS][LAYER_COLUMNS];        // Mega Drive picture without the 32X layer
    uint8_t md_index[LAYER_ROWS][LAYER_COLUMNS];       // its CRAM index (0-63)
    uint8_t backdrop[LAYER_ROWS];                      // backdrop CRAM index when captured
    uint16_t plane_b[LAYER_ROWS][PLANE_B_WIDE];        // plane B drawn wide, RGB565
    int32_t plane_b_hscroll;                           // 0-1023, used for plane_b
    int32_t plane_b_top;                               // visible line of plane B's first row
    int32_t plane_b_height;                            // 256, 512 or 1024
    uint8_t has_32x[LAYER_ROWS];                       // 1 when the 32X layer was captured
    uint8_t x32_index[LAYER_ROWS][LAYER_COLUMNS];      // 32X colour index
    uint16_t x32_colours[LAYER_ROWS][X32_COLOURS];     // the row's palette, priority made effective
    uint8_t keep_32x[LAYER_ROWS][LAYER_COLUMNS];       // master SH2 wrote it this frame (or unknown)
    uint8_t hud_item_id[LAYER_ROWS][LAYER_COLUMNS];    // HUD item 1-32 drawn there, 0 none
    int32_t hud_types;                                 // HUD item types drawn into the shown buffer
};

// The one layer record. Zero at start; rewritten row by row by the hook and
// the frame start / end below. Read by the upload, the composite and check
// mode; written by nothing else (tests may fill it).
extern layers_t layers;
// 1 for each row the layer hook saw in the current frame.
extern uint8_t row_captured[LAYER_ROWS];
// 0 in play: a run-length line that runs off the end of its frame buffer is
// index 0 from there on. 1 in check mode: the reading goes on through what
// the machine's own renderer reads there, so that both pictures agree. Set at
// start-up only.
extern int32_t layers_read_past_buffer_end;
// Run-length lines whose reading ran past the end of the frame buffer, since
// start (check mode reports it).
extern int32_t layers_past_end_lines;

// Installs on_32x_layer as the machine's 32X layer hook (once, at start-up).
void layers_init(void);
// The hook: first 32X line of the batch, line count (<= 0: none), offset from
// 32X lines to buffer rows, and whether the 32X layer is displayed.
void on_32x_layer(int32_t first_line, int32_t count, int32_t row_offset, int32_t shown);
// Before every emulated frame: forgets which rows were seen and draws plane B.
void layers_frame_start(void);
// After every emulated frame: rows the hook never saw take the final picture.
void layers_frame_end(void);
// Plane B's horizontal scroll now: the VRAM word at the horizontal scroll
// table + 2, low 10 bits.
int layers_plane_b_scroll(void);
// Draws plane B into layers.plane_b with the scrolls and plane size in force
// (part of layers_frame_start; the benchmark times it alone). Plane rows
// decoded at earlier calls are reused while what they were made from is
// unchanged (plane_b.cpp), so the result is always that of a full redraw.
void layers_draw_plane_b(void);
// Forgets the decoded plane rows: the next draw decodes every row it lays
// out (for comparing with a full redraw).
void layers_plane_b_forget(void);
