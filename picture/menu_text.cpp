// The menu image, the built-in font and text drawing (see menu_text.h).
#include "picture/menu_text.h"

#include <cctype>

// A global, so it is zero-initialised: every pixel is MENU_CLEAR until something draws over it.
uint8_t menu_image[MENU_H][MENU_W][4];

// Capitals, digits, the signs the menu and overlay texts use, and the cross
// and circle of PlayStation buttons.
const uint8_t menu_font[MENU_GLYPH_COUNT][1 + MENU_GLYPH_ROWS] = {
    {'A', 0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001},
    {'B', 0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110},
    {'C', 0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110},
    {'D', 0b11110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b11110},
    {'E', 0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111},
    {'F', 0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000},
    {'G', 0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111},
    {'H', 0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001},
    {'I', 0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110},
    {'J', 0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100},
    {'K', 0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001},
    {'L', 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111},
    {'M', 0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001},
    {'N', 0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001},
    {'O', 0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110},
    {'P', 0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000},
    {'Q', 0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101},
    {'R', 0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001},
    {'S', 0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110},
    {'T', 0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100},
    {'U', 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110},
    {'V', 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b01010, 0b00100},
    {'W', 0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010},
    {'X', 0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001},
    {'Y', 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100, 0b00100},
    {'Z', 0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111},
    {'0', 0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110},
    {'1', 0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110},
    {'2', 0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111},
    {'3', 0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110},
    {'4', 0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010},
    {'5', 0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110},
    {'6', 0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110},
    {'7', 0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000},
    {'8', 0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110},
    {'9', 0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100},
    {'[', 0b01110, 0b01000, 0b01000, 0b01000, 0b01000, 0b01000, 0b01110},
    {']', 0b01110, 0b00010, 0b00010, 0b00010, 0b00010, 0b00010, 0b01110},
    {'(', 0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010},
    {')', 0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000},
    {':', 0b00000, 0b00100, 0b00100, 0b00000, 0b00100, 0b00100, 0b00000},
    {'/', 0b00001, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b10000},
    {'+', 0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000},
    {'-', 0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000},
    {'.', 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100},
    {'%', 0b11000, 0b11001, 0b00010, 0b00100, 0b01000, 0b10011, 0b00011},
    {GLYPH_CROSS, 0b00000, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b00000},
    {GLYPH_CIRCLE, 0b00000, 0b01110, 0b10001, 0b10001, 0b10001, 0b01110, 0b00000},
};

const uint8_t *menu_glyph(char c)
{
    // Cast through unsigned char because toupper is undefined for negative values. Lower-case
    // letters thus find the capital's record, and codes 1 and 2 pass through unchanged.
    char code = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // Linear search over all 48 records in which the first match wins; a character with no record,
    // space included, falls through to null.
    for (const uint8_t *glyph : menu_font)
        if (static_cast<char>(glyph[0]) == code)
            return glyph + 1;
    return nullptr;
}

static void put_pixel(int x, int y, menu_colour_t colour)
{
    // Every pixel write passes here, so fills and glyphs lying partly outside the image are
    // clipped pixel by pixel without error.
    if (x < 0 || x >= MENU_W || y < 0 || y >= MENU_H)
        return;
    uint8_t *p = menu_image[y][x];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

void menu_fill(int x0, int y0, int x1, int y1, menu_colour_t colour)
{
    // The start is clamped to 0 and the end to the image size; an empty or inverted range (x1 <=
    // x0 or y1 <= y0) writes nothing.
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < MENU_H; y++)
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < MENU_W; x++)
            put_pixel(x, y, colour);
}

// Glyph pixel at cell position (cx, cy); the glyph sits one pixel in.
static int glyph_lit(const uint8_t *rows, int cx, int cy)
{
    // Shifts cell coordinates to glyph coordinates. Anything outside the 5 x 7 glyph, including
    // the one-pixel border, counts as unlit, so next_to_glyph can probe neighbours without its own
    // bounds checks.
    int c = cx - 1, r = cy - 1;
    if (c < 0 || c >= MENU_GLYPH_COLUMNS || r < 0 || r >= MENU_GLYPH_ROWS)
        return 0;
    // Bit 4 is column 0. For 'T' row 1, 0b00100, column 2 shifts right by 2 and yields 1, while
    // columns 1 and 3 yield 0.
    return (rows[r] >> (MENU_GLYPH_COLUMNS - 1 - c)) & 1;
}

static int next_to_glyph(const uint8_t *rows, int cx, int cy)
{
    // Checks all eight neighbours, skipping the pixel itself, and returns on the first lit one.
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if ((dx || dy) && glyph_lit(rows, cx + dx, cy + dy))
                return 1;
    return 0;
}

static void draw_glyph(int x, int y, const uint8_t *rows, menu_colour_t colour)
{
    // Walks the whole 7 x 9 cell. The lit test comes first, so a glyph pixel never gets the
    // outline colour even when its lit neighbours would qualify it.
    for (int cy = 0; cy < MENU_CELL_H; cy++)
        for (int cx = 0; cx < MENU_CELL_W; cx++) {
            if (glyph_lit(rows, cx, cy))
                put_pixel(x + cx, y + cy, colour);
            else if (next_to_glyph(rows, cx, cy))
                put_pixel(x + cx, y + cy, MENU_OUTLINE);
        }
}

void menu_text(int x, int y, const char *text, menu_colour_t colour)
{
    // A null pointer also draws nothing; an empty string just ends the loop at once.
    if (x >= MENU_TEXT_X_LIMIT || !text)
        return;
    // x advances 8 for every character, glyph or not, so a space or an unknown character leaves an
    // empty 8-pixel gap.
    for (const char *c = text; *c; c++, x += MENU_ADVANCE) {
        if (const uint8_t *rows = menu_glyph(*c))
            draw_glyph(x, y, rows, colour);
        // Checked after drawing, so the character starting at or past 257 is still drawn, its
        // 7-pixel cell ending inside the 272-pixel image. From x 0, the starts 0 to 256 continue,
        // and 264 is drawn and ends the text: 34 characters at most.
        if (x >= MENU_LAST_START)
            break;
    }
}
