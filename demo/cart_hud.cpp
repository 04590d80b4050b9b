// The demo cartridge's picture tables: the HUD models (course map, speed
// needle, lap boards, the menu's turntable), the 32X palette, the Mega Drive
// sky (CRAM, tiles and plane B's name table) and the HUD font.
//
// HUD models have the game's HUD form: their vertex count is read at +2 and
// their polygons carry no normals. The map is drawn with shift 11 from world
// positions (two words a position unit), so it is the course itself.
#include "demo/cart_parts.h"
#include "demo/cart_layout.h"
#include "demo/cart_models.h"
#include "demo/track.h"

#include <cmath>

static uint16_t colour(uint8_t index) { return (uint16_t)(index << 8); }

static constexpr int MAP_SEGMENTS = 48;
static constexpr double MAP_HALF_WIDTH = 90.0;
static constexpr int MAP_WORDS_PER_UNIT = 2;

static uint32_t map_model(void)
{
    cart_model_begin();
    int prev[2] = { 0, 0 };
    for (int i = 0; i <= MAP_SEGMENTS; i++) {
        double s = DEMO_TRACK_LENGTH * i / MAP_SEGMENTS;
        int v[2];
        for (int side = 0; side < 2; side++) {
            demo_pose_t p = demo_track_pose(s, side ? MAP_HALF_WIDTH : -MAP_HALF_WIDTH);
            v[side] = cart_vertex((int)std::lround(p.x * MAP_WORDS_PER_UNIT), 0,
                                  (int)std::lround(p.z * MAP_WORDS_PER_UNIT));
        }
        if (i > 0)
            cart_quad(0, colour(i == 1 ? DEMO_C_WHITE : DEMO_C_MAP_ROAD), prev[0], prev[1], v[1], v[0]);
        prev[0] = v[0];
        prev[1] = v[1];
    }
    return cart_model_end();
}

// The speed dial: a dark octagon and a needle pointing up at angle 0.
static uint32_t needle_model(void)
{
    cart_model_begin();
    int centre = cart_vertex(0, 0, 0);
    int rim[8];
    for (int k = 0; k < 8; k++)
        rim[k] = cart_vertex((int)std::lround(240 * std::cos(k * M_PI / 4)),
                             (int)std::lround(240 * std::sin(k * M_PI / 4)), 0);
    for (int k = 0; k < 8; k++)
        cart_triangle(0, colour(DEMO_C_SHADOW), centre, rim[k], rim[(k + 1) % 8]);
    int a = cart_vertex(-14, -20, 0), b = cart_vertex(14, -20, 0), tip = cart_vertex(0, 220, 0);
    cart_triangle(0, colour(DEMO_C_NEEDLE), a, b, tip);
    return cart_model_end();
}

// A board with one white bar per lap.
static uint32_t lap_board(int laps)
{
    cart_model_begin();
    int a = cart_vertex(-1100, -420, 0), b = cart_vertex(1100, -420, 0);
    int c = cart_vertex(1100, 420, 0), d = cart_vertex(-1100, 420, 0);
    cart_quad(0, colour(DEMO_C_BOARD), a, b, c, d);
    for (int i = 0; i < laps; i++) {
        int x0 = -900 + 650 * i, x1 = x0 + 450;
        int e = cart_vertex(x0, -260, 0), f = cart_vertex(x1, -260, 0);
        int g = cart_vertex(x1, 260, 0), h = cart_vertex(x0, 260, 0);
        cart_quad(0, colour(DEMO_C_YELLOW), e, f, g, h);
    }
    return cart_model_end();
}

static uint32_t turntable_model(void)
{
    cart_model_begin();
    int centre = cart_vertex(0, 0, 0);
    int rim[12];
    for (int k = 0; k < 12; k++)
        rim[k] = cart_vertex((int)std::lround(9000 * std::cos(k * M_PI / 6)), 0,
                             (int)std::lround(9000 * std::sin(k * M_PI / 6)));
    for (int k = 0; k < 12; k++)
        cart_triangle(CART_DEPTH_ZMAX_FAR, colour(k & 1 ? DEMO_C_ROAD : DEMO_C_ROAD_DARK), centre,
                      rim[k], rim[(k + 1) % 12]);
    return cart_model_end();
}

void cart_write_hud_models(uint32_t *directory)
{
    directory[DEMO_M_MAP] = map_model();
    directory[DEMO_M_NEEDLE] = needle_model();
    for (int i = 0; i < 3; i++)
        directory[DEMO_M_LAP_BOARD + i] = lap_board(i + 1);
    directory[DEMO_M_MENU_FLOOR] = turntable_model();
}

// --- palette ----------------------------------------------------------------------

static constexpr uint16_t PRIORITY = 0x8000;

static uint16_t bgr555(int r, int g, int b)
{
    auto c = [](int v) { return v < 0 ? 0 : v > 31 ? 31 : v; };
    return (uint16_t)(PRIORITY | c(r) | c(g) << 5 | c(b) << 10);
}

struct rgb_t { int r, g, b; };

void cart_write_palette(void)
{
    uint16_t pal[256] = {};
    pal[DEMO_C_WHITE] = bgr555(31, 31, 31);
    pal[DEMO_C_YELLOW] = bgr555(31, 27, 4);
    pal[DEMO_C_SHADOW] = bgr555(2, 2, 5);
    pal[DEMO_C_RED] = bgr555(29, 5, 4);
    pal[DEMO_C_GREEN_HUD] = bgr555(8, 28, 8);
    pal[DEMO_C_MAP_ROAD] = bgr555(22, 22, 24);
    pal[DEMO_C_MAP_PLAYER] = bgr555(31, 31, 0);
    pal[DEMO_C_NEEDLE] = bgr555(31, 10, 4);
    pal[DEMO_C_BOARD] = bgr555(4, 4, 12);
    pal[DEMO_C_GRASS] = bgr555(7, 19, 5);
    pal[DEMO_C_GRASS_DARK] = bgr555(6, 16, 4);
    pal[DEMO_C_ROAD] = bgr555(13, 13, 14);
    pal[DEMO_C_ROAD_DARK] = bgr555(11, 11, 12);
    pal[DEMO_C_KERB_RED] = bgr555(27, 4, 4);
    pal[DEMO_C_KERB_WHITE] = bgr555(29, 29, 29);
    pal[DEMO_C_LINE] = bgr555(28, 28, 25);
    pal[DEMO_C_START] = bgr555(3, 3, 3);
    pal[DEMO_C_TRUNK] = bgr555(13, 8, 3);
    pal[DEMO_C_POLE] = bgr555(21, 21, 22);
    pal[DEMO_C_TYRE] = bgr555(4, 4, 4);
    pal[DEMO_C_CAR_SHADOW] = bgr555(1, 2, 2);
    static const rgb_t RAMP[DEMO_RAMP_COUNT] = {
        { 31, 9, 3 },                                    // player
        { 6, 11, 30 }, { 6, 26, 8 }, { 30, 25, 4 }, { 22, 7, 26 }, { 4, 24, 27 },   // opponents
        { 5, 19, 6 },                                    // leaves
        { 28, 4, 7 },                                    // banner
        { 20, 20, 19 },                                  // concrete
        { 8, 12, 19 },                                   // glass
        { 30, 30, 31 },                                  // flag
        { 7, 7, 8 },                                     // wing
    };
    // Entry 0 of a ramp lights a face turned up, 7 one turned down.
    for (int r = 0; r < DEMO_RAMP_COUNT; r++)
        for (int k = 0; k < 8; k++) {
            double f = 1.3 - 0.09 * k;
            pal[DEMO_C_RAMPS + 8 * r + k] = bgr555((int)(RAMP[r].r * f), (int)(RAMP[r].g * f), (int)(RAMP[r].b * f));
        }
    for (int i = 0; i < 256; i++)
        cart_put16(DEMO_PALETTE + 2 * (uint32_t)i, pal[i]);
}

// --- the Mega Drive sky --------------------------------------------------------------

// CRAM colours ----BBB-GGG-RRR-, components 0 to 7.
static uint16_t cram(int r, int g, int b) { return (uint16_t)(r << 1 | g << 5 | b << 9); }

enum : int { SKY_1 = 1, SKY_6 = 6, MOUNTAIN_FAR = 7, MOUNTAIN_NEAR, SNOW, FIELD, FIELD_LIGHT, CLOUD };
static constexpr int HORIZON_ROW = 10;     // plane row of the horizon (line 80)

void cart_write_sky(void)
{
    const uint16_t colours[16] = {
        cram(0, 0, 2), cram(1, 2, 6), cram(2, 3, 7), cram(2, 4, 7), cram(3, 5, 7), cram(4, 6, 7),
        cram(5, 6, 7), cram(3, 3, 5), cram(2, 4, 3), cram(7, 7, 7), cram(1, 4, 1), cram(2, 5, 1),
        cram(6, 7, 7), 0, 0, 0,
    };
    for (int i = 0; i < 16; i++)
        cart_put16(DEMO_CRAM + 2 * (uint32_t)i, colours[i]);
    // Tile t is filled with colour t.
    for (int t = 1; t < DEMO_SKY_TILES; t++)
        for (int b = 0; b < 32; b++)
            cart_put16(DEMO_SKY + 32 * (uint32_t)t + (uint32_t)(b & ~1), (uint16_t)(t * 0x1111));
    for (int row = 0; row < DEMO_SKY_ROWS; row++)
        for (int column = 0; column < DEMO_SKY_COLUMNS; column++) {
            int h = 1 + (int)(2.2 + 1.6 * std::sin(column * 0.45) + 0.9 * std::sin(column * 1.7 + 1.0));
            int tile;
            if (row >= HORIZON_ROW)
                tile = (row & 1) ? FIELD : FIELD_LIGHT;
            else if (row >= HORIZON_ROW - h)
                tile = row == HORIZON_ROW - h && h >= 3 ? SNOW : (row >= HORIZON_ROW - 1 ? MOUNTAIN_NEAR : MOUNTAIN_FAR);
            else if ((row == 2 || row == 3) && (column % 13 == 3 || column % 13 == 4 || (row == 3 && column % 13 == 5)))
                tile = CLOUD;
            else
                tile = SKY_1 + row * (SKY_6 - SKY_1 + 1) / HORIZON_ROW;
            cart_put16(DEMO_SKY_NAMES + 2 * (uint32_t)(row * DEMO_SKY_COLUMNS + column), (uint16_t)tile);
        }
}

// --- the HUD font ------------------------------------------------------------------

// 3 x 5 glyphs in the order of DEMO_FONT_CHARS, rows top first.
static const char *const GLYPHS[DEMO_FONT_GLYPHS] = {
    "###"
    "# #"
    "# #"
    "# #"
    "###",
    " # " "## " " # " " # " "###",
    "###" "  #" "###" "#  " "###",
    "###" "  #" " ##" "  #" "###",
    "# #" "# #" "###" "  #" "  #",
    "###" "#  " "###" "  #" "###",
    "###" "#  " "###" "# #" "###",
    "###" "  #" "  #" " # " " # ",
    "###" "# #" "###" "# #" "###",
    "###" "# #" "###" "  #" "###",
    " # " "# #" "###" "# #" "# #",     // A
    "## " "# #" "## " "# #" "## ",     // B
    " ##" "#  " "#  " "#  " " ##",     // C
    "## " "# #" "# #" "# #" "## ",     // D
    "###" "#  " "## " "#  " "###",     // E
    "###" "#  " "## " "#  " "#  ",     // F
    " ##" "#  " "# #" "# #" " ##",     // G
    "# #" "# #" "###" "# #" "# #",     // H
    "###" " # " " # " " # " "###",     // I
    "# #" "## " "#  " "## " "# #",     // K
    "#  " "#  " "#  " "#  " "###",     // L
    "# #" "###" "###" "# #" "# #",     // M
    "## " "# #" "# #" "# #" "# #",     // N
    "###" "# #" "# #" "# #" "###",     // O
    "## " "# #" "## " "#  " "#  ",     // P
    "## " "# #" "## " "# #" "# #",     // R
    " ##" "#  " " # " "  #" "## ",     // S
    "###" " # " " # " " # " " # ",     // T
    "# #" "# #" "# #" "# #" "###",     // U
    "# #" "# #" "# #" "# #" " # ",     // V
    "# #" "# #" "###" "###" "# #",     // W
    "# #" "# #" " # " "# #" "# #",     // X
    "# #" "# #" " # " " # " " # ",     // Y
    "###" "  #" " # " "#  " "###",     // Z
    "  #" "  #" " # " "#  " "#  ",     // /
    "   " " # " "   " " # " "   ",     // :
    "   " "   " "###" "   " "   ",     // -
    "   " "   " "   " "   " " # ",     // .
    "   " "   " "   " "   " "   ",     // space
};

void cart_write_font(void)
{
    for (int g = 0; g < DEMO_FONT_GLYPHS; g++) {
        uint16_t bits = 0;
        for (int i = 0; i < 15; i++)
            if (GLYPHS[g][i] == '#')
                bits |= (uint16_t)(1u << (14 - i));
        cart_put16(DEMO_FONT + 2 * (uint32_t)g, bits);
    }
}
