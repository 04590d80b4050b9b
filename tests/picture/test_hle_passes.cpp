// The race's 3D drawn on the real Mesa driver and read back: the index pass
// against expectations worked out on the CPU at pixel centres, the dither
// checkerboard at several resolutions with and without blending, the
// scissor in 4:3 and widescreen, the image sizes, the haze, MSAA and its
// fall-back, and the colourize pass.
#include "gl_context.h"

#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "renderer/hle_gpu.h"
#include "renderer/hle_triangles.h"
#include "renderer/picture_facts.h"
#include "renderer/widescreen.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Settings the passes read, set per test and put back afterwards. The images
// go back to their start-up size so that other tests see what start-up made.
class HlePasses : public testing::Test {
protected:
    // The default member initialisers run when gtest constructs the fixture for each test, before
    // SetUp changes any setting. The order here matches settings_used in TearDown.
    int saved[9] = {exact_vertices, smooth, widescreen, blend_dither, picodrive_green,
                    far_view,       far_tiles, haze_start, haze_end};
    // saved_samples stays 0 until SetUp reads msaa_samples. TearDown returns early when SetUp
    // skipped, so this 0 is never written back.
    int saved_moving = moving_hud, saved_samples = 0;
    hle_picture_t *picture = nullptr;
    void SetUp() override
    {
        if (!test_gl_ready())
            GTEST_SKIP() << "no GL 3.3 context available";
        saved_samples = msaa_samples;   // known once start-up has run
        // One picture is shared by every test. The memset clears the polygons and counts left by
        // the previous test.
        static hle_picture_t storage;
        picture = &storage;
        memset(picture, 0, sizeof *picture);
        // The lines are inclusive: 0 to 223 span all 224 lines, as the scissor cases (16 to 207
        // ending at 208) show.
        picture->first_line = 0;
        picture->last_line = 223;
        picture->hud_from = HLE_MAX_POLYGONS;
        exact_vertices = 1;
        smooth = 0;
        widescreen = WIDESCREEN_OFF;
        blend_dither = 0;
        picodrive_green = 0;
        far_view = 0;
        moving_hud = 0;
        // The palette is uploaded afresh for every test, so all colour expectations can be derived
        // from palette_word.
        upload_test_palette();
    }
    void TearDown() override
    {
        // A null picture means SetUp skipped before assigning it, so no setting was changed and
        // nothing needs restoring.
        if (!picture)
            return;
        int *settings_used[9] = {&exact_vertices, &smooth,    &widescreen, &blend_dither, &picodrive_green,
                                 &far_view,       &far_tiles, &haze_start, &haze_end};
        for (int i = 0; i < 9; i++)
            *settings_used[i] = saved[i];
        moving_hud = saved_moving;
        msaa_samples = saved_samples;
        // The null picture with the start-up sizes returns the colour images to the size start-up
        // made.
        hle_draw_colour(nullptr, HLE_START_WIDTH, HLE_START_HEIGHT, 0);
        // Any GL error raised during the test's own calls is caught here.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // A polygon from exact corners (x right, y up from the centre), rounded
    // corners truncated from them.
    hle_polygon_t &add(const std::vector<std::pair<double, double>> &corners, int index, int dithered = 0,
                       float depth = 0)
    {
        // Appends to the shared picture, and polygon_count advances by one.
        hle_polygon_t &p = picture->polygons[picture->polygon_count++];
        // The index goes in the high byte and the dithered flag is ORed into the low byte. For
        // example, index 0x55 with dithering gives 0x5500 | HLE_COLOUR_DITHERED.
        p.colour = static_cast<uint16_t>(index << 8 | (dithered ? HLE_COLOUR_DITHERED : 0));
        p.corners = static_cast<int32_t>(corners.size());
        for (size_t j = 0; j < corners.size(); j++) {
            p.fx[j] = static_cast<float>(corners[j].first);
            p.fy[j] = static_cast<float>(corners[j].second);
            // floor rounds towards minus infinity, so -20.7 gives -21 and 60.2 gives 60.
            p.x[j] = static_cast<int16_t>(std::floor(corners[j].first));
            p.y[j] = static_cast<int16_t>(std::floor(corners[j].second));
            p.depth[j] = depth;
        }
        return p;
    }
    // Palette entry i of line l: red from the index, green from the line,
    // blue from both, priority bit on odd entries.
    static uint16_t palette_word(int index, int line)
    {
        return static_cast<uint16_t>((index & 31) | ((line & 31) << 5) | (((index + line) & 31) << 10) |
                                     ((index & 1) << 15));
    }
    static void upload_test_palette()
    {
        // The static array keeps the 122880 bytes (240 x 256 x 2) off the stack.
        static uint16_t words[240][256];
        for (int l = 0; l < 240; l++)
            for (int i = 0; i < 256; i++)
                words[l][i] = palette_word(i, l);
        zelk_glActiveTexture(GL_TEXTURE0 + UNIT_X32_PALETTE);
        // GL_RED_INTEGER with unsigned shorts matches the 256 x 240 R16UI palette texture, and the
        // whole texture is replaced. Each 512-byte row suits the default unpack alignment of 4.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 240, GL_RED_INTEGER, GL_UNSIGNED_SHORT, words);
        // The unit goes back to 0 to keep the resting state.
        zelk_glActiveTexture(GL_TEXTURE0);
    }
};

std::vector<uint8_t> read_indices(void)
{
    // The tests index this image as line x 320 + column.
    std::vector<uint8_t> image(HLE_INDEX_WIDTH * HLE_INDEX_HEIGHT);
    hle_read_indices(image.data());
    return image;
}

// attachment 0: RGBA of the colour image; 1: the haze image's red.
std::vector<float> read_colour(int attachment)
{
    // The whole image is read at its current size, 4 floats per pixel. For the haze attachment
    // only red carries the amount.
    const int w = hle_colour_w, h = hle_colour_h;
    std::vector<float> pixels(static_cast<size_t>(w) * h * 4);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, hle_colour_framebuffer);
    // The read buffer goes back to attachment 0 afterwards, so later reads from this framebuffer
    // start from the colour image.
    glReadBuffer(GL_COLOR_ATTACHMENT0 + attachment);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, pixels.data());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return pixels;
}

double srgb_to_linear(double x)
{
    // Standard sRGB decoding: a linear segment below 0.04045 and a 2.4 power above it.
    return x < 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

// Point-in-triangle with a margin: 1 inside, 0 outside, -1 too near an edge
// to call.
int inside_triangle(const hle_vertex_t *t, double x, double y)
{
    // Inside means the point lies on the same side of all three edges, whichever way the triangle
    // winds.
    int sign = 0;
    for (int k = 0; k < 3; k++) {
        const hle_vertex_t &a = t[k], &b = t[(k + 1) % 3];
        double dx = b.x - a.x, dy = b.y - a.y;
        double length = std::sqrt(dx * dx + dy * dy);
        // A zero-length edge means a degenerate triangle, which counts as covering nothing.
        if (length == 0)
            return 0;
        // The cross product divided by the edge length is the point's signed distance from the
        // edge, in pixels.
        double d = (dx * (y - a.y) - dy * (x - a.x)) / length;
        // A distance within a thousandth of a pixel is too near the edge to predict how
        // rasterisation treats it.
        if (std::fabs(d) < 1e-3)
            return -1;
        int s = d > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return 0;
        sign = s;
    }
    return 1;
}

// The index image worked out on the CPU from the triangles of the last
// triangulation: the last triangle covering a pixel centre wins, dithered
// polygons skip odd pixels; 255 marks a pixel too near an edge to call.
std::vector<uint8_t> expected_indices(int vertices, int first_line, int last_line)
{
    // Lines outside first_line to last_line keep index 0, the background.
    std::vector<uint8_t> want(HLE_INDEX_WIDTH * HLE_INDEX_HEIGHT, 0);
    for (int l = 0; l < HLE_INDEX_HEIGHT; l++)
        for (int c = 0; c < HLE_INDEX_WIDTH; c++) {
            if (l < first_line || l > last_line)
                continue;
            uint8_t &w = want[static_cast<size_t>(l) * HLE_INDEX_WIDTH + c];
            // Triangles are taken in list order and later ones overwrite earlier ones. Once a
            // pixel is marked 255 it stays uncompared, even if a later triangle covers it clearly.
            for (int t = 0; t < vertices; t += 3) {
                const hle_vertex_t *tri = &hle_vertices[t];
                int in = inside_triangle(tri, c + 0.5, l + 0.5);
                // A dithered triangle skips every pixel whose column plus line is odd, matching
                // the checkerboard.
                if (in == 0 || (tri->dithered && ((c + l) & 1)))
                    continue;
                if (in < 0)
                    w = 255;
                else if (w != 255)
                    w = static_cast<uint8_t>(tri->index);
            }
        }
    return want;
}

void expect_indices(const std::vector<uint8_t> &got, const std::vector<uint8_t> &want, const char *what)
{
    // Pixels marked 255 are skipped. Requiring more than 64000 of the 71680 to be compared keeps
    // unpredictable edges from hiding a wrong image.
    int wrong = 0, compared = 0, first = -1;
    for (size_t i = 0; i < got.size(); i++) {
        if (want[i] == 255)
            continue;
        compared++;
        // wrong++ == 0 is true only for the first mismatch, whose position is then reported.
        if (got[i] != want[i] && wrong++ == 0)
            first = static_cast<int>(i);
    }
    EXPECT_GT(compared, 320 * 200) << what;
    EXPECT_EQ(wrong, 0) << what << ": first at column " << first % 320 << " line " << first / 320 << ": got "
                        << (first >= 0 ? got[first] : 0) << " want " << (first >= 0 ? want[first] : 0);
}

TEST_F(HlePasses, IndexPassMatchesTheTrianglesAtPixelCentres)
{
    // Overlapping polygons in list order, a rotated square, a thin sliver,
    // a triangle, a dithered quad and one polygon only the other vertex mode
    // draws; coordinates off the pixel grid.
    add({{-100.3, 60.2}, {-20.7, 60.2}, {-20.7, -30.6}, {-100.3, -30.6}}, 0x11);
    add({{-60.25, 20.4}, {40.6, 35.1}, {30.2, -50.8}}, 0x22);
    add({{80, 70}, {120.5, 40.25}, {90.75, 0.5}, {50.25, 30.75}}, 0x33);
    add({{-150.1, -80.3}, {150.2, -78.9}, {150.2, -77.6}, {-150.1, -79.2}}, 0x44);
    add({{-30.5, -40.5}, {70.25, -40.5}, {70.25, -100.1}, {-30.5, -100.1}}, 0x55, 1);
    add({{0, 100}, {100, 100}, {100, 90}}, 0x66).drawn_with = HLE_DRAWN_SH2_ONLY;
    // Exact corners first, then the truncated ones.
    for (int exact = 1; exact >= 0; exact--) {
        exact_vertices = exact;
        hle_draw_indices(picture);
        std::vector<uint8_t> got = read_indices();
        // The triangulation is redone at the index image's width, so hle_vertices holds this
        // mode's triangles for expected_indices.
        int vertices = hle_triangles(picture, hle_expand_for_width(HLE_INDEX_WIDTH));
        expect_indices(got, expected_indices(vertices, 0, 223), exact ? "exact" : "rounded");
        // By hand: the middle of the square in front of the triangle, the
        // overlap of the first two polygons, the background, the rounded-only
        // polygon.
        EXPECT_EQ(got[(113 - 35) * 320 + 160 + 85], 0x33);
        EXPECT_EQ(got[(113 - 10) * 320 + 160 - 40], 0x22);
        EXPECT_EQ(got[(113 - 50) * 320 + 160 - 90], 0x11);
        EXPECT_EQ(got[5 * 320 + 5], 0);
        EXPECT_EQ(got[(112 - 95) * 320 + 160 + 90], exact ? 0 : 0x66);
        // The dithered quad: even pixels only.
        EXPECT_EQ(got[(113 + 60) * 320 + 160 + 20], (60 + 113 + 180) % 2 ? 0 : 0x55);
        EXPECT_EQ(got[(113 + 60) * 320 + 160 + 21], (60 + 113 + 181) % 2 ? 0 : 0x55);
    }
}

TEST_F(HlePasses, IndexPassIsScissoredToTheSceneLines)
{
    // The quad spans ±170 by ±120 and covers the whole 320 x 224 image, so only the scene lines
    // limit it.
    add({{-170, 120}, {170, 120}, {170, -120}, {-170, -120}}, 0x7A);
    picture->first_line = 40;
    picture->last_line = 100;
    hle_draw_indices(picture);
    std::vector<uint8_t> got = read_indices();
    // The left edge, the middle and the right edge are checked on every line.
    for (int l = 0; l < 224; l++)
        for (int c : {0, 159, 319})
            EXPECT_EQ(got[l * 320 + c], l >= 40 && l <= 100 ? 0x7A : 0) << "line " << l << " column " << c;
}

TEST_F(HlePasses, DitherCheckerboardOnConsolePixelsAtEveryResolution)
{
    // A full-screen dithered polygon, so every pixel follows the checkerboard.
    add({{-170, 120}, {170, 120}, {170, -120}, {-170, -120}}, 0x09, 1);
    for (int blended = 0; blended < 2; blended++) {
        // With blending, every pixel expects alpha 0.5. Without it, even console pixels expect 1
        // and odd ones 0.
        blend_dither = blended;
        for (int scale : {1, 2, 3}) {
            const int w = 320 * scale, h = 224 * scale;
            hle_draw_colour(picture, w, h, 0);
            std::vector<float> pixels = read_colour(0);
            int wrong = 0, first = -1;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    const float *p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
                    // Dividing by the scale maps an image pixel to its console pixel, so each
                    // checkerboard cell is scale x scale pixels. At scale 2, image (2,0) is
                    // console (1,0), which is odd and so expects 0.
                    int even = ((x / scale + y / scale) & 1) == 0;
                    float want = blended ? 0.5f : (even ? 1.0f : 0.0f);
                    if (std::fabs(p[3] - want) > 1e-3 && wrong++ == 0)
                        first = y * w + x;
                }
            EXPECT_EQ(wrong, 0) << "scale " << scale << " blended " << blended << " first at " << first % w
                                << "," << first / w;
            // Premultiplied: the colour is the line's palette entry 9 times the coverage.
            const int line = 100;
            const float *p = &pixels[(static_cast<size_t>(line * scale) * w + 2 * scale) * 4];
            uint16_t word = palette_word(9, line);
            // Word 0xB489 gives red 9/31 and green 4/31, decoded to linear, then multiplied by
            // alpha because the colour is premultiplied.
            double red = srgb_to_linear((word & 31) / 31.0), green = srgb_to_linear(((word >> 5) & 31) / 31.0);
            EXPECT_NEAR(p[0], red * p[3], 2e-3);
            EXPECT_NEAR(p[1], green * p[3], 2e-3);
        }
    }
}

TEST_F(HlePasses, WidePicturesPlaceTheThreeDAndItsDitherOnConsoleColumns)
{
    // In a wide picture image column x is console column x - side. A band
    // over console columns 40 to 59 lands side columns further right, and
    // the dither checkerboard keeps to console columns: with 21:9's odd side
    // (133) an image column's parity is not the console column's.
    add({{-120, 120}, {-100, 120}, {-100, -120}, {-120, -120}}, 0x21);
    // The dithered block at x 20 to 150 covers console columns 180 to 310.
    add({{20, 120}, {150, 120}, {150, -120}, {20, -120}}, 0x09, 1);
    for (int setting : {WIDESCREEN_16_9, WIDESCREEN_21_9}) {
        widescreen = setting;
        // The width is 320 plus twice the side: 436 for 16:9 and 586 for 21:9.
        const int side = added_columns(), w = console_columns(), h = 224;
        ASSERT_EQ(side, setting == WIDESCREEN_16_9 ? 58 : 133);
        hle_draw_colour(picture, w, h, 0);
        std::vector<float> pixels = read_colour(0);
        auto alpha = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
        for (int y : {3, 100, 220}) {
            // The band covers console columns 40 to 60. Columns 41 to 58 are checked well inside
            // it, and 38 and 61 just outside.
            for (int x = 41; x <= 58; x++)
                EXPECT_EQ(alpha(x + side, y), 1.0f) << "band column " << x << " side " << side;
            EXPECT_EQ(alpha(38 + side, y), 0.0f) << "side " << side;
            EXPECT_EQ(alpha(61 + side, y), 0.0f) << "side " << side;
            // Columns 182 to 299 lie inside the dithered block, away from its edges.
            for (int x = 182; x < 300; x++)
                EXPECT_EQ(alpha(x + side, y), ((x + y) & 1) == 0 ? 1.0f : 0.0f)
                    << "dither at console column " << x << " line " << y << " side " << side;
        }
    }
}

TEST_F(HlePasses, ScissorIsTheSceneLinesIn43AndTheWholeHeightInWidescreen)
{
    // Wider than any image, so only the scissor limits what is drawn.
    add({{-300, 120}, {300, 120}, {300, -120}, {-300, -120}}, 0x10);
    picture->first_line = 16;
    picture->last_line = 207;
    struct scissor_case {
        int widescreen_setting, first, last, scale;
        int want_first, want_end;
    };
    const scissor_case cases[] = {
        {WIDESCREEN_OFF, 16, 207, 1, 16, 208},   {WIDESCREEN_OFF, 16, 207, 2, 32, 416},
        {WIDESCREEN_16_9, 16, 207, 2, 0, 448},   {WIDESCREEN_16_9, 17, 207, 1, 17, 208},
        {WIDESCREEN_21_9, 16, 206, 1, 16, 207},  {WIDESCREEN_OFF, 5, 150, 3, 15, 453},
    };
    for (const scissor_case &c : cases) {
        widescreen = c.widescreen_setting;
        picture->first_line = c.first;
        picture->last_line = c.last;
        hle_rows_t rows = hle_scissor_rows(picture, 224 * c.scale, widescreen);
        EXPECT_EQ(rows.first, c.want_first);
        EXPECT_EQ(rows.end, c.want_end);
        const int w = console_columns() * c.scale, h = 224 * c.scale;
        hle_draw_colour(picture, w, h, 0);
        std::vector<float> pixels = read_colour(0);
        for (int y = 0; y < h; y++) {
            // Only the middle column of each row is checked.
            float alpha = pixels[(static_cast<size_t>(y) * w + w / 2) * 4 + 3];
            ASSERT_EQ(alpha, y >= c.want_first && y < c.want_end ? 1.0f : 0.0f)
                << "widescreen " << c.widescreen_setting << " lines " << c.first << "-" << c.last << " row " << y;
        }
    }
    // Fractional lines: row floor(16 x 300 / 224) = 21 to ceil(208 x 300 / 224) = 279.
    widescreen = WIDESCREEN_OFF;
    picture->first_line = 16;
    picture->last_line = 207;
    hle_rows_t rows = hle_scissor_rows(picture, 300, widescreen);
    EXPECT_EQ(rows.first, 21);
    EXPECT_EQ(rows.end, 279);
}

TEST_F(HlePasses, DrawingSizesForEachResolution)
{
    struct size_case {
        int widescreen_setting, resolution_setting, picture_w, picture_h, want_w, want_h;
    };
    // Resolution 1 keeps one console-sized image, 2 doubles it (436 x 2 = 872) and 4 gives 1280 x
    // 896 whatever the picture. Resolution 0 follows the picture size, except that 300 x 170 in
    // 16:9 is raised to 436 x 224.
    const size_case cases[] = {
        {WIDESCREEN_16_9, 2, 1196, 672, 872, 448}, {WIDESCREEN_OFF, 1, 1196, 672, 320, 224},
        {WIDESCREEN_OFF, 4, 10, 10, 1280, 896},    {WIDESCREEN_16_9, 0, 1196, 672, 1196, 672},
        {WIDESCREEN_16_9, 0, 300, 170, 436, 224},  {WIDESCREEN_21_9, 1, 0, 0, 586, 224},
    };
    for (const size_case &c : cases) {
        widescreen = c.widescreen_setting;
        int w = 0, h = 0;
        hle_drawing_size(c.resolution_setting, c.picture_w, c.picture_h, &w, &h);
        EXPECT_EQ(w, c.want_w);
        EXPECT_EQ(h, c.want_h);
        // Drawing at the new size must resize both the colour and the haze textures, which are
        // checked on their units.
        hle_draw_colour(picture, w, h, 0);
        EXPECT_EQ(hle_colour_w, w);
        EXPECT_EQ(hle_colour_h, h);
        for (int unit : {UNIT_HLE_COLOUR, UNIT_HLE_HAZE}) {
            zelk_glActiveTexture(GL_TEXTURE0 + unit);
            GLint tw = 0, th = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
            EXPECT_EQ(tw, w) << unit;
            EXPECT_EQ(th, h) << unit;
        }
        zelk_glActiveTexture(GL_TEXTURE0);
    }
}

TEST_F(HlePasses, HazeLimitsFromTheSettings)
{
    struct haze_case {
        int tiles, start, end;
        double want_start, want_end;
    };
    // Start and end are counted in thousands (3 gives 3000, 5 gives 5000). End 0 takes a value
    // from the tile count (12 tiles gives 11776, 4 gives 3584). A start at or past the end gives
    // one less than the end (11775, 3999), and an end past the tiles gives tiles x 1024 (12288,
    // 4096).
    const haze_case cases[] = {
        {12, 0, 0, 0, 11776},      {12, 3, 0, 3000, 11776},   {12, 20, 0, 11775, 11776},
        {12, 2, 5, 2000, 5000},    {12, 0, 30, 0, 12288},     {3, 1, 0, 1000, 3568},
        {20, 9, 0, 9000, 15872},   {16, 0, 16, 0, 16000},     {12, 8, 4, 3999, 4000},
        {4, 0, 0, 0, 3584},        {4, 2, 9, 2000, 4096},
    };
    for (const haze_case &c : cases) {
        hle_haze_t haze = hle_haze_limits(c.tiles, c.start, c.end);
        EXPECT_EQ(haze.start, c.want_start) << c.tiles << " " << c.start << " " << c.end;
        EXPECT_EQ(haze.end, c.want_end) << c.tiles << " " << c.start << " " << c.end;
    }
}

TEST_F(HlePasses, HazeAmountFromTheDepthBetweenStartAndEnd)
{
    // haze_start 1000, haze_end 5000: depths 500, 3000, 4000, 9000 and none.
    far_tiles = 12;
    // Haze rises linearly from 1000 to 5000. Depth 3000 gives (3000 - 1000) / 4000 = 0.5 and 4000
    // gives 0.75; 500 gives 0, 9000 stops at 1, and depth 0 gives 0.
    haze_start = 1;
    haze_end = 5;
    const float depths[] = {500, 3000, 4000, 9000, 0};
    const float amounts[] = {0, 0.5f, 0.75f, 1, 0};
    for (int k = 0; k < 5; k++) {
        double x0 = -150 + 60 * k;
        add({{x0, 50}, {x0 + 50, 50}, {x0 + 50, -50}, {x0, -50}}, 0x20, 0, depths[k]);
    }
    add({{-150, -60}, {150, -60}, {150, -100}, {-150, -100}}, 0x20, 1, 3000);   // dithered, blended
    blend_dither = 1;
    for (int on = 0; on < 2; on++) {
        // far_view 1 expects haze and far_view 2 expects none.
        far_view = on ? 1 : 2;
        hle_draw_colour(picture, 640, 448, 0);
        std::vector<float> haze = read_colour(1);
        for (int k = 0; k < 5; k++) {
            // The centre of square k, doubled for the 640 x 448 image.
            int x = (160 - 150 + 60 * k + 25) * 2, y = 113 * 2;
            EXPECT_NEAR(haze[(static_cast<size_t>(y) * 640 + x) * 4], on ? amounts[k] : 0, 2e-3) << k;
        }
        // Half coverage halves the stored amount.
        EXPECT_NEAR(haze[(static_cast<size_t>(2 * 193) * 640 + 320) * 4], on ? 0.25 : 0, 2e-3);
    }
}

TEST_F(HlePasses, HazeIsPerspectiveCorrectAcrossAPolygon)
{
    // Depth 1000 on the left edge, 9000 on the right: halfway across the
    // screen the depth is the harmonic mean 1800, not 5000.
    far_view = 1;
    far_tiles = 16;
    haze_start = 0;
    haze_end = 16;   // 16000
    hle_polygon_t &p = add({{-100, 50}, {100, 50}, {100, -50}, {-100, -50}}, 0x20);
    // Corners 0 and 3 form the left edge and 1 and 2 the right edge.
    p.depth[0] = p.depth[3] = 1000;
    p.depth[1] = p.depth[2] = 9000;
    hle_draw_colour(picture, 320, 224, 0);
    std::vector<float> haze = read_colour(1);
    // Pixel centre 160.5 is half a pixel right of the middle (x = 160).
    double u = 100.5 / 200.0;
    // 1/depth is interpolated linearly: 1 / (0.4975/1000 + 0.5025/9000) is about 1807, which gives
    // a haze of about 0.113.
    double depth = 1.0 / ((1 - u) / 1000.0 + u / 9000.0);
    EXPECT_NEAR(haze[(113 * 320 + 160) * 4], depth / 16000.0, 2e-3);
}

TEST_F(HlePasses, MsaaResolvesTheEdgesAndKeepsTheInside)
{
    // Without at least 2 samples there is nothing to resolve.
    if (msaa_samples < 2)
        GTEST_SKIP() << "the driver has no multisampling (" << msaa_samples << ")";
    add({{-60.3, 40.7}, {70.1, 45.2}, {20.4, -55.9}}, 0x15, 0, 2000);
    far_view = 1;
    far_tiles = 12;
    haze_start = 0;
    haze_end = 4;   // depth 2000 is half-way
    // The last argument asks for MSAA, after which msaa_w and msaa_h follow the drawing size.
    hle_draw_colour(picture, 640, 448, 1);
    EXPECT_EQ(msaa_w, 640);
    EXPECT_EQ(msaa_h, 448);
    std::vector<float> with = read_colour(0), haze_with = read_colour(1);
    hle_draw_colour(picture, 640, 448, 0);
    std::vector<float> without = read_colour(0);
    int partial = 0;
    // The polygon is not dithered, so only the resolved edge pixels can have alpha strictly
    // between 0.01 and 0.99.
    for (size_t i = 3; i < with.size(); i += 4)
        partial += with[i] > 0.01f && with[i] < 0.99f;
    EXPECT_GT(partial, 100) << "edges are smoothed";
    // Console (170, 113) is x 10, y 0, deep inside the triangle, where MSAA and plain drawing must
    // agree.
    size_t centre = (static_cast<size_t>(2 * 113) * 640 + 2 * 170) * 4;
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR(with[centre + k], without[centre + k], 1e-3);
    // Depth 2000 lies halfway between 0 and 4000, so the haze is 0.5.
    EXPECT_NEAR(haze_with[centre], 0.5, 2e-3);
}

TEST_F(HlePasses, RefusedSampleCountFallsBackForTheRestOfTheRun)
{
    add({{-60, 40}, {70, 45}, {20, -55}}, 0x15);
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // The request is above GL_MAX_SAMPLES so that the multisampled storage is refused.
    msaa_samples = max_samples + 60;   // more than the driver can give
    msaa_w = msaa_h = 0;
    testing::internal::CaptureStderr();
    hle_draw_colour(picture, 400, 300, 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "MSAA: " + std::to_string(max_samples + 60) + " samples of RGBA16F not supported, drawing without\n");
    // msaa_samples falling to 0 is what keeps the second draw below from printing the message
    // again.
    EXPECT_EQ(msaa_samples, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The frame was drawn all the same, and later frames say nothing more.
    std::vector<float> pixels = read_colour(0);
    // Row 113 x 300 / 224 is 151 in integer arithmetic, and column 200 is inside the triangle.
    EXPECT_EQ(pixels[(static_cast<size_t>(113 * 300 / 224) * 400 + 200) * 4 + 3], 1.0f);
    testing::internal::CaptureStderr();
    hle_draw_colour(picture, 500, 300, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The sizes are cleared so that later tests do not see this test's values; TearDown restores
    // msaa_samples.
    msaa_w = msaa_h = 0;
}

TEST_F(HlePasses, ColourizeTurnsIndicesBackIntoEachLinesColours)
{
    // A pixel gets index 0 where 7c + 3l is a multiple of 5, and also where (c + 2l) % 256 is 0.
    // Every index-0 pixel expects all-zero colour and alpha.
    static uint8_t indices[224][320];
    for (int l = 0; l < 224; l++)
        for (int c = 0; c < 320; c++)
            indices[l][c] = static_cast<uint8_t>((c * 7 + l * 3) % 5 == 0 ? 0 : (c + 2 * l) % 256);
    hle_draw_colour(picture, 640, 448, 0);   // another size first: colourize makes it 320 x 224
    for (int green = 0; green < 2; green++) {
        picodrive_green = green;
        hle_colourize(&indices[0][0]);
        EXPECT_EQ(hle_colour_w, 320);
        EXPECT_EQ(hle_colour_h, 224);
        std::vector<float> pixels = read_colour(0);
        std::vector<float> haze = read_colour(1);
        int wrong = 0, first = -1;
        for (int l = 0; l < 224; l++)
            for (int c = 0; c < 320; c++) {
                const float *p = &pixels[(static_cast<size_t>(l) * 320 + c) * 4];
                int index = indices[l][c];
                double want[4] = {0, 0, 0, 0};
                if (index) {
                    // With the green option, the 6-bit green is twice the 5 green bits plus bit
                    // 15. Word 0xB489 gives (2 x 4 + 1) / 63 = 9/63.
                    uint16_t word = palette_word(index, l);
                    want[0] = srgb_to_linear((word & 31) / 31.0);
                    want[1] = srgb_to_linear(green ? (2 * ((word >> 5) & 31) + (word >> 15)) / 63.0
                                                   : ((word >> 5) & 31) / 31.0);
                    want[2] = srgb_to_linear(((word >> 10) & 31) / 31.0);
                    want[3] = 1;
                }
                for (int k = 0; k < 4; k++)
                    if (std::fabs(p[k] - want[k]) > 2e-3 && wrong++ == 0)
                        first = l * 320 + c;
                // Colourizing must leave the haze image all zero.
                if (haze[(static_cast<size_t>(l) * 320 + c) * 4] != 0.0f && wrong++ == 0)
                    first = l * 320 + c;
            }
        EXPECT_EQ(wrong, 0) << "picodrive_green " << green << " first at " << first % 320 << "," << first / 320;
    }
}

// All three passes run, MSAA included, and then every part of the resting state is checked.
// Alignments of 4 are the GL defaults.
TEST_F(HlePasses, PassesLeaveTheRestingState)
{
    add({{-60, 40}, {70, 45}, {20, -55}}, 0x15);
    static uint8_t indices[224 * 320];
    hle_draw_colour(picture, 500, 300, 1);
    hle_draw_indices(picture);
    hle_colourize(indices);
    GLint value = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(static_cast<GLuint>(value), blit_program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(static_cast<GLuint>(value), quad_vao);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    EXPECT_EQ(value, 4);
    glGetIntegerv(GL_PACK_ALIGNMENT, &value);
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
