// The SH2-exact polygon fill: draws one polygon record of a scene picture into
// an 8-bit palette-index image exactly as the game's SH2 renderer draws it, so
// that check mode can compare pictures pixel for pixel. It places the corners
// on screen, builds the two side chains (sh2_clip), adds corner points where a
// chain left the screen at a side, walks both chains with 16.16 edge walkers
// and writes a span a line (sh2_span). Integer arithmetic only, no allocation.
//
// Corner placement: X = x + 160 and Y = 112 - y in 16 bits, so the record's
// corner (-150, 102) is pixel (10, 10). A triangle repeats its third corner as
// the fourth.
#pragma once
#include <cstdint>

#include "hle/scene.h"

// Centre of the console picture in the polygon record's coordinates.
constexpr int32_t SH2_CENTRE_X = 160;
constexpr int32_t SH2_CENTRE_Y = 112;

// Fills the polygon between lines top_line and bottom_line (the scene
// picture's first_line and last_line) into image (SH2_IMAGE_LINES lines of
// SH2_IMAGE_WIDTH bytes; limits beyond it clip the polygon as the SH2 would
// but write nothing outside it). Polygons the game does not draw (drawn_with
// HLE_DRAWN_EXACT_ONLY) are skipped. Returns the pixels written.
int32_t sh2_draw_polygon(uint8_t* image, const hle_polygon_t* polygon,
                         int32_t top_line, int32_t bottom_line);
