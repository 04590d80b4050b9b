// The core's own frame on the GPU: its visible rows uploaded to texture unit 0
// and drawn, scaled to a rectangle, with blit_program. View 1 shows only this
// picture, view 2 shows it beside the composite.
//
// Texture row 0 is buffer row core_visible_top, and core_visible_lines rows are
// uploaded, so the blit samples uv (1, lines / 240) of the texture: for a
// 224-line picture, rows 8 to 231 of the buffer fill the rectangle exactly.
#pragma once
#include "picture/placement.h"

// Uploads the visible rows of core_screen to unit 0 (RGB 5-6-5). Rows outside
// the 240-row buffer are never read, whatever the core reports.
void upload_core_frame(void);
// Draws unit 0 into the rectangle (a GL viewport) with blit_program; leaves
// the viewport set to it.
void draw_core_frame(picture_rect_t rect);
// The visible rows clamped into the buffer: top and count.
void core_frame_rows(int *top, int *count);
