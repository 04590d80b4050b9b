// The menu image and its text: a 272 x 224 RGBA picture drawn in software with
// a built-in 5 x 7 bitmap font, for the settings menu, the statistics overlay
// and the notices. Uploaded to texture unit 10 and laid over the window by
// picture/menu_overlay.
//
// Font layout: MENU_GLYPH_COUNT records of 8 bytes, the character code, then
// 7 rows from the top, each using its low 5 bits with bit 4 as the leftmost
// pixel. Example: 'T' is {'T', 0b11111, 0b00100, 0b00100, ...}: row 0 lights
// columns 0 to 4, every other row only column 2.
//
// Text cells: a character takes a 7 x 9 cell at (x, y), its glyph pixel
// (c, r) landing at (x + 1 + c, y + 1 + r); cell pixels next to a glyph pixel
// (any of the eight neighbours) become the one-pixel black outline, the rest
// of the cell is left as it was. Characters advance 8 pixels. Example: "A" at
// (8, 28) lights (10, 29) to (12, 29) and outlines (9, 28) to (13, 28).
#pragma once
#include <cstdint>

constexpr int MENU_W = 272;
constexpr int MENU_H = 224;
constexpr int MENU_GLYPH_COUNT = 48;
constexpr int MENU_GLYPH_ROWS = 7;
constexpr int MENU_GLYPH_COLUMNS = 5;
constexpr int MENU_CELL_W = 7;
constexpr int MENU_CELL_H = 9;
constexpr int MENU_ADVANCE = 8;            // pixels from one character to the next
constexpr int MENU_TEXT_X_LIMIT = 265;     // no character starts at or right of it
constexpr int MENU_LAST_START = 257;       // the character starting here or later is the last

// Codes of the two PlayStation button symbols in menu texts.
constexpr char GLYPH_CROSS = 1;
constexpr char GLYPH_CIRCLE = 2;

struct menu_colour_t {
    uint8_t r, g, b, a;   // alpha premultiplied
};
constexpr menu_colour_t MENU_BACKGROUND = {8, 12, 30, 230};
constexpr menu_colour_t MENU_SELECTION = {30, 56, 150, 255};
constexpr menu_colour_t MENU_TITLE = {255, 214, 0, 255};
constexpr menu_colour_t MENU_LABEL = {235, 235, 235, 255};
constexpr menu_colour_t MENU_VALUE = {110, 200, 255, 255};
constexpr menu_colour_t MENU_HINT = {140, 140, 150, 255};
constexpr menu_colour_t MENU_OUTLINE = {0, 0, 0, 255};
constexpr menu_colour_t MENU_CLEAR = {0, 0, 0, 0};

extern const uint8_t menu_font[MENU_GLYPH_COUNT][1 + MENU_GLYPH_ROWS];

// The image, row 0 at the top, 4 bytes a pixel. Drawn and uploaded by the menu
// and the text overlay on the main thread; lives for the whole run.
extern uint8_t menu_image[MENU_H][MENU_W][4];

// The glyph rows for a character (its upper case), or null when it has none
// (space and lower-case letters' own shapes included).
const uint8_t *menu_glyph(char c);
// Fills columns x0..x1-1 of rows y0..y1-1, clipped to the image.
void menu_fill(int x0, int y0, int x1, int y1, menu_colour_t colour);
// Draws text with its top-left cell at (x, y). Nothing when x is
// MENU_TEXT_X_LIMIT or more or the text is empty; stops after the character
// that starts at MENU_LAST_START or later. Pixels outside the image are
// skipped.
void menu_text(int x, int y, const char *text, menu_colour_t colour);
