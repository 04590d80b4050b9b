// The menu image's text: glyph pixels and outlines in a few cells, the
// capitals for lower case, the gap for characters without a glyph, the right
// edge; and the image laid over a real framebuffer at an integer scale with
// premultiplied blending (the whole menu, and a text corner).
#include "gl_context.h"

#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture/menu_overlay.h"
#include "picture/menu_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

// A recognisable backdrop so untouched pixels can be told from drawn ones.
static const menu_colour_t BACKDROP = {1, 2, 3, 4};

static void fill_backdrop(void)
{
    menu_fill(0, 0, MENU_W, MENU_H, BACKDROP);
}

static bool pixel_is(int x, int y, menu_colour_t c)
{
    const uint8_t *p = menu_image[y][x];
    return p[0] == c.r && p[1] == c.g && p[2] == c.b && p[3] == c.a;
}

// The cell of one character as text: '#' colour, 'o' outline, '.' untouched.
static std::string cell_art(int x, int y, menu_colour_t colour)
{
    std::string art;
    for (int r = 0; r < MENU_CELL_H; r++) {
        for (int c = 0; c < MENU_CELL_W; c++)
            art += pixel_is(x + c, y + r, colour) ? '#' : pixel_is(x + c, y + r, MENU_OUTLINE) ? 'o' : pixel_is(x + c, y + r, BACKDROP) ? '.' : '?';
        art += '\n';
    }
    return art;
}

TEST(MenuText, GlyphCellsWithOutline)
{
    fill_backdrop();
    menu_text(8, 28, "T", MENU_LABEL);
    EXPECT_EQ(cell_art(8, 28, MENU_LABEL),
              "ooooooo\n"
              "o#####o\n"
              "ooo#ooo\n"
              "..o#o..\n"
              "..o#o..\n"
              "..o#o..\n"
              "..o#o..\n"
              "..o#o..\n"
              "..ooo..\n");
    fill_backdrop();
    menu_text(100, 50, "1", MENU_VALUE);
    EXPECT_EQ(cell_art(100, 50, MENU_VALUE),
              "..ooo..\n"
              ".oo#o..\n"
              ".o##o..\n"
              ".oo#o..\n"
              "..o#o..\n"
              "..o#o..\n"
              ".oo#oo.\n"
              ".o###o.\n"
              ".ooooo.\n");
    // The PlayStation cross, code 1.
    fill_backdrop();
    char cross[2] = {GLYPH_CROSS, 0};
    menu_text(40, 0, cross, MENU_HINT);
    EXPECT_EQ(cell_art(40, 0, MENU_HINT),
              ".......\n"
              "ooo.ooo\n"
              "o#ooo#o\n"
              "oo#o#oo\n"
              ".oo#oo.\n"
              "oo#o#oo\n"
              "o#ooo#o\n"
              "ooo.ooo\n"
              ".......\n");
}

TEST(MenuText, EveryCodeHasItsGlyphOnce)
{
    const std::string codes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789[]():/+-.%\x01\x02";
    std::set<int> seen;
    for (const auto &glyph : menu_font) {
        EXPECT_NE(codes.find(static_cast<char>(glyph[0])), std::string::npos) << int(glyph[0]);
        EXPECT_TRUE(seen.insert(glyph[0]).second) << int(glyph[0]);
        for (int r = 1; r <= MENU_GLYPH_ROWS; r++)
            EXPECT_EQ(glyph[r] & ~0x1F, 0) << int(glyph[0]);
    }
    EXPECT_EQ(seen.size(), codes.size());
    EXPECT_EQ(menu_glyph(' '), nullptr);
    EXPECT_EQ(menu_glyph('?'), nullptr);
    EXPECT_EQ(menu_glyph('m'), menu_glyph('M'));
}

TEST(MenuText, LowerCaseAsCapitalsAndGapsForUnknownCharacters)
{
    fill_backdrop();
    menu_text(20, 100, "Ab c?d", MENU_TITLE);
    std::vector<std::string> lower;
    for (int i = 0; i < 6; i++)
        lower.push_back(cell_art(20 + 8 * i, 100, MENU_TITLE));
    fill_backdrop();
    menu_text(20, 100, "AB CXD", MENU_TITLE);
    std::string blank;
    for (int r = 0; r < MENU_CELL_H; r++)
        blank += ".......\n";
    for (int i : {0, 1, 3, 5})
        EXPECT_EQ(lower[i], cell_art(20 + 8 * i, 100, MENU_TITLE)) << i;
    EXPECT_EQ(lower[2], blank);   // the space
    EXPECT_EQ(lower[4], blank);   // '?' has no glyph
    // The column between cells is never touched.
    for (int y = 100; y < 100 + MENU_CELL_H; y++)
        EXPECT_TRUE(pixel_is(20 + 7, y, BACKDROP));
}

TEST(MenuText, RightEdgeAndEmptyText)
{
    // A long line stops after the character starting at 257 or later.
    fill_backdrop();
    menu_text(249, 10, "XXXXXX", MENU_LABEL);
    EXPECT_TRUE(pixel_is(249 + 1, 11, MENU_LABEL));    // at 249
    EXPECT_TRUE(pixel_is(257 + 1, 11, MENU_LABEL));    // at 257: drawn, the last
    for (int x = 265; x < MENU_W; x++)
        for (int y = 10; y < 19; y++)
            EXPECT_TRUE(pixel_is(x, y, BACKDROP)) << x << "," << y;
    // Starting at 264 draws one character; at 265 none.
    fill_backdrop();
    menu_text(264, 10, "XX", MENU_LABEL);
    EXPECT_TRUE(pixel_is(265, 11, MENU_LABEL));
    fill_backdrop();
    menu_text(265, 10, "X", MENU_LABEL);
    menu_text(10, 10, "", MENU_LABEL);
    for (int y = 0; y < MENU_H; y++)
        for (int x = 0; x < MENU_W; x++)
            ASSERT_TRUE(pixel_is(x, y, BACKDROP)) << x << "," << y;
    // Cells past the bottom or left are clipped, not written outside.
    menu_text(-3, 220, "HH", MENU_LABEL);
    EXPECT_TRUE(pixel_is(-3 + 1 + 4, 221, MENU_LABEL));
}

TEST(MenuOverlay, ScaleAndPlace)
{
    struct place_case {
        int dw, dh, s, x, y, w, h;
    };
    const place_case cases[] = {
        {1280, 720, 3, 232, 24, 816, 672},
        {1196, 672, 3, 190, 0, 816, 672},
        {1920, 1080, 4, 416, 92, 1088, 896},
        {272, 224, 1, 0, 0, 272, 224},
        {200, 100, 1, -36, -62, 272, 224},
    };
    for (const place_case &c : cases) {
        EXPECT_EQ(menu_scale(c.dw, c.dh), c.s) << c.dw << "x" << c.dh;
        menu_viewport_t v = menu_viewport(c.dw, c.dh);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.w, c.w);
        EXPECT_EQ(v.h, c.h);
    }
    // Text: 8 s from the left and the top, first_line lines lower.
    menu_viewport_t t = text_viewport(1280, 720, 4, 1, 128, 12);
    EXPECT_EQ(t.x, 24);
    EXPECT_EQ(t.y, 720 - 24 - 36 * 5);
    EXPECT_EQ(t.w, 384);
    EXPECT_EQ(t.h, 36);
}

// --- On the GPU ------------------------------------------------------------------
#define SKIP_WITHOUT_GL()                                   \
    do {                                                    \
        if (!test_gl_ready())                               \
            GTEST_SKIP() << "no GL 3.3 context available";  \
    } while (0)

struct screen_t {
    GLuint texture = 0, framebuffer = 0;
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;   // RGBA, row 0 at the top
    const uint8_t *at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * w + x) * 4]; }
};

static screen_t screen_make(int w, int h, float r, float g, float b)
{
    screen_t s;
    s.w = w;
    s.h = h;
    zelk_glActiveTexture(GL_TEXTURE0 + GL_TEXTURE_UNITS_USED);
    glGenTextures(1, &s.texture);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    zelk_glActiveTexture(GL_TEXTURE0);
    zelk_glGenFramebuffers(1, &s.framebuffer);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    zelk_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.texture, 0);
    glViewport(0, 0, w, h);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return s;
}

static void screen_read(screen_t &s)
{
    std::vector<uint8_t> up(static_cast<size_t>(s.w) * s.h * 4);
    glReadPixels(0, 0, s.w, s.h, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
    s.pixels.resize(up.size());
    for (int y = 0; y < s.h; y++)
        memcpy(&s.pixels[static_cast<size_t>(y) * s.w * 4], &up[static_cast<size_t>(s.h - 1 - y) * s.w * 4],
               static_cast<size_t>(s.w) * 4);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    zelk_glDeleteFramebuffers(1, &s.framebuffer);
    glDeleteTextures(1, &s.texture);
}

// Premultiplied "over": source + destination x (1 - source alpha).
static int over(int src, int src_alpha, int dst)
{
    return src + (dst * (255 - src_alpha) + 127) / 255;
}

static void expect_resting_state(void)
{
    GLint value = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(static_cast<GLuint>(value), blit_program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &value);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(MenuOverlayGl, WholeImageAtScaleTwoBlendedOverThePicture)
{
    SKIP_WITHOUT_GL();
    // 600 x 500: s = min(2, 2) = 2, the image at (28, 26), 544 x 448.
    const int dst[3] = {200, 100, 50};
    screen_t s = screen_make(600, 500, dst[0] / 255.0f, dst[1] / 255.0f, dst[2] / 255.0f);
    menu_fill(0, 0, MENU_W, MENU_H, MENU_BACKGROUND);
    menu_fill(10, 20, 30, 40, MENU_SELECTION);
    menu_text(100, 100, "GO", MENU_TITLE);
    draw_menu_image(600, 500);
    expect_resting_state();
    screen_read(s);
    int wrong = 0;
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++) {
            int ix = (x - 28) / 2, iy = (y - 26) / 2;
            bool inside = x >= 28 && x < 28 + 544 && y >= 26 && y < 26 + 448;
            int want[3] = {dst[0], dst[1], dst[2]};
            if (inside) {
                const uint8_t *m = menu_image[iy][ix];
                for (int k = 0; k < 3; k++)
                    want[k] = over(m[k], m[3], dst[k]);
            }
            for (int k = 0; k < 3; k++)
                if (std::abs(s.at(x, y)[k] - want[k]) > 1 && wrong++ < 5)
                    ADD_FAILURE() << x << "," << y << " channel " << k << ": " << int(s.at(x, y)[k]) << " want "
                                  << want[k];
        }
    EXPECT_EQ(wrong, 0);
    // Spot checks in plain numbers: the background over the picture, the
    // selection bar (opaque), the title's G.
    EXPECT_EQ(s.at(28, 26)[0], over(8, 230, 200));
    EXPECT_EQ(s.at(28 + 20, 26 + 40)[2], 150);
    EXPECT_EQ(s.at(28 + 2 * 102, 26 + 2 * 101)[1], 214);   // G's top row starts at glyph column 1
}

TEST(MenuOverlayGl, TextLinesInTheCornerOnly)
{
    SKIP_WITHOUT_GL();
    // 1280 x 720: s = 3; two lines from text line 1: the block 24 from the
    // left, 24 + 36 from the top, 36 x 2 high, 8 x 4 x 3 wide.
    screen_t s = screen_make(1280, 720, 0.0f, 0.0f, 1.0f);
    menu_fill(0, 0, MENU_W, MENU_H, MENU_SELECTION);   // whatever was left in the image
    const char *lines[] = {"a1", "ABCD"};
    draw_text_lines(1280, 720, 1, lines, 2);
    expect_resting_state();
    // The image corner now holds the two lines on transparent pixels.
    EXPECT_TRUE(pixel_is(1, 0, MENU_OUTLINE));
    EXPECT_TRUE(pixel_is(0, 0, MENU_CLEAR));        // no glyph pixel next to it
    EXPECT_TRUE(pixel_is(2, 1, MENU_TITLE));        // 'A' row 0, column 1
    EXPECT_TRUE(pixel_is(31, 23, MENU_CLEAR));
    EXPECT_TRUE(pixel_is(32, 0, MENU_SELECTION));   // beyond the block: untouched
    screen_read(s);
    int outside = 0;
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++) {
            bool block = x >= 24 && x < 24 + 96 && y >= 60 && y < 60 + 72;
            if (!block && !(s.at(x, y)[0] == 0 && s.at(x, y)[1] == 0 && s.at(x, y)[2] == 255))
                outside++;
        }
    EXPECT_EQ(outside, 0);
    // Image pixel (ix, iy) covers window pixels from (24 + 3 ix, 60 + 3 iy).
    auto px = [&](int ix, int iy) { return s.at(24 + 3 * ix + 1, 60 + 3 * iy + 1); };
    EXPECT_EQ(px(2, 1)[0], 255);   // title colour
    EXPECT_EQ(px(2, 1)[1], 214);
    EXPECT_EQ(px(2, 1)[2], 0);
    EXPECT_EQ(px(1, 0)[2], 0);     // outline: black, opaque
    EXPECT_EQ(px(31, 5)[2], 255);  // transparent: the picture shows through
}
