// The composite on the real driver, read back: the console's own composition
// when nothing is widened or replaced, the HUD moved out, haze, the sky
// filling the borders, kept lines and lines without the 32X layer in a race.
#include "gl_context.h"
#include "picture_kit.h"

#include "core/core.h"
#include "console/stand_in/x32_picture.h"
#include "picture/composite.h"
#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture/hud.h"
#include "picture/layers.h"
#include "picture/upload.h"
#include "renderer/picture_facts.h"
#include "renderer/widescreen.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

// Read-back picture, top line first, RGB bytes.
struct picture_t {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t *at(int column, int line) const { return &rgba[(static_cast<size_t>(line) * w + column) * 4]; }
    // RGB565 with the check mode's rounding.
    uint16_t rgb565(int column, int line) const
    {
        const uint8_t *p = at(column, line);
        return (uint16_t)((p[0] * 31 + 127) / 255 << 11 | (p[1] * 63 + 127) / 255 << 5 | (p[2] * 31 + 127) / 255);
    }
};

class Composite : public ::testing::Test {
protected:
    int saved[5] = {};
    void SetUp() override
    {
        if (!test_gl_ready())
            GTEST_SKIP() << "no GL 3.3 context available";
        pkit_reset();
        saved[0] = widescreen;
        saved[1] = picodrive_green;
        saved[2] = blend_dither;
        saved[3] = far_view;
        widescreen = 0;
        picodrive_green = 1;
        blend_dither = 0;
        far_view = 0;
        moving_hud = 0;
        clear_hle(0, 0, 0, 0, 0);
    }
    void TearDown() override
    {
        widescreen = saved[0];
        picodrive_green = saved[1];
        blend_dither = saved[2];
        far_view = saved[3];
        moving_hud = 0;
        kit_reset_machine();
    }
    // The HLE images as the GPU pass would leave them: every texel one
    // premultiplied colour and one haze value, at the picture's width.
    void clear_hle(float r, float g, float b, float a, float haze)
    {
        int w = hle_colour_w, h = hle_colour_h;
        std::vector<float> colour(static_cast<size_t>(w) * h * 4), hz(static_cast<size_t>(w) * h, haze);
        for (size_t i = 0; i < colour.size(); i += 4) {
            colour[i] = r;
            colour[i + 1] = g;
            colour[i + 2] = b;
            colour[i + 3] = a;
        }
        zelk_glActiveTexture(GL_TEXTURE0 + UNIT_HLE_COLOUR);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_FLOAT, colour.data());
        zelk_glActiveTexture(GL_TEXTURE0 + UNIT_HLE_HAZE);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RED, GL_FLOAT, hz.data());
        zelk_glActiveTexture(GL_TEXTURE0);
    }
    picture_t draw(const hle_picture_t *scene, float sky_offset = 0.0f)
    {
        int columns = console_columns(), lines = core_visible_lines;
        target_t t = make_target(columns, lines, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
        composite({0, 0, columns, lines}, scene, sky_offset);
        picture_t p;
        p.w = columns;
        p.h = lines;
        std::vector<uint8_t> bottom_up(static_cast<size_t>(columns) * lines * 4);
        glReadPixels(0, 0, columns, lines, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
        drop_target(t);
        p.rgba.resize(bottom_up.size());
        for (int y = 0; y < lines; y++)
            memcpy(&p.rgba[static_cast<size_t>(y) * columns * 4],
                   &bottom_up[static_cast<size_t>(lines - 1 - y) * columns * 4], static_cast<size_t>(columns) * 4);
        return p;
    }
};

static int lines_differing(const picture_t &p, int *first_line, int *first_x)
{
    int differing = 0;
    *first_line = *first_x = -1;
    for (int line = 0; line < p.h; line++)
        for (int x = 0; x < 320; x++)
            if (p.rgb565(x, line) != core_screen[(PKIT_TOP + line) * CORE_SCREEN_WIDTH + x]) {
                if (differing++ == 0) {
                    *first_line = line;
                    *first_x = x;
                }
                break;
            }
    return differing;
}

// A frame with everything the console composes: plane B under a packed 32X
// layer with mixed priorities and the inversion bit, a palette change in the
// middle, and lines where the 32X layer is blank.
TEST_F(Composite, FourByThreeWithoutThreeDIsTheConsolesPicture)
{
    pkit_plane_b(0x11, 123, 45);
    for (int line = 0; line < 224; line++)
        for (int x = 0; x < 320; x++)
            pkit_fb_pixel(0, line, x, (uint8_t)((x / 5 + line / 3) % 9));
    for (int i = 0; i < 9; i++)
        machine.palette[i] = (uint16_t)((i % 3 == 0 ? 0x8000 : 0) | (i * 3 + 1) | (i * 2 + 7) << 5 | (30 - i * 3) << 10);
    machine_program = [](int line) {
        if (line == 60)
            sh2_write16(0, 0x06000200, 0x4204, 0x7FFF);            // palette entry 2 white
        if (line == 100)
            sh2_write16(0, 0x06000200, 0x4100, 0x0000);            // blank from here
        if (line == 150)
            sh2_write16(0, 0x06000200, 0x4100, 0x0081);            // back, priorities inverted
    };
    for (int frame = 0; frame < 2; frame++) {
        pkit_run_frame();
        upload_frame(nullptr);
        picture_t p = draw(nullptr);
        int line = 0, x = 0;
        EXPECT_EQ(lines_differing(p, &line, &x), 0) << "first at line " << line << " x " << x;
    }
    EXPECT_EQ(layers.has_32x[PKIT_TOP + 120], 0);
    EXPECT_EQ(layers.has_32x[PKIT_TOP + 170], 1);
}

// Layer record filled by hand: every visible line a 32X line, index 1 (a
// colour in front) everywhere, palette entry 0 behind the Mega Drive picture.
static void race_layers(void)
{
    picodrive_green = 0;   // pure colours: the priority bit stays out of green
    for (int i = 0; i < 224; i++) {
        int r = PKIT_TOP + i;
        layers.has_32x[r] = 1;
        layers.backdrop[r] = 0;
        for (int x = 0; x < 320; x++) {
            layers.md_rgb[r][x] = (uint16_t)(0x0010 | (x % 32) << 6);
            layers.md_index[r][x] = 4;                   // not the backdrop
            layers.x32_index[r][x] = 1;
            layers.keep_32x[r][x] = 0;
            layers.hud_item_id[r][x] = 0;
        }
        for (int k = 0; k < 256; k++)
            layers.x32_colours[r][k] = 0;
        layers.x32_colours[r][1] = 0x8000 | 31;          // red in front
        layers.x32_colours[r][2] = 0x8000 | 31 << 10;    // blue in front
    }
}

static void expect_rgb(const picture_t &p, int column, int line, int r, int g, int b, const char *what)
{
    const uint8_t *px = p.at(column, line);
    EXPECT_NEAR(px[0], r, 1) << what << " at " << column << "," << line;
    EXPECT_NEAR(px[1], g, 1) << what << " at " << column << "," << line;
    EXPECT_NEAR(px[2], b, 1) << what << " at " << column << "," << line;
}

static int srgb_byte(double linear)
{
    double s = linear < 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return (int)std::lround(s * 255);
}

// md_rgb column x as bytes.
static void md_bytes(int x, int *r, int *g, int *b)
{
    uint16_t w = (uint16_t)(0x0010 | (x % 32) << 6);
    *r = (int)std::lround((w >> 11) * 255.0 / 31);
    *g = (int)std::lround((w >> 5 & 63) * 255.0 / 63);
    *b = (int)std::lround((w & 31) * 255.0 / 31);
}

TEST_F(Composite, LeftHudItemMovesOutBySide)
{
    widescreen = 1;
    ASSERT_EQ(added_columns(), 58);
    race_layers();
    // Item 1 at console column 10 of line 100 (written by the master SH2,
    // blue), item 2 at column 300 of line 101.
    int r = PKIT_TOP + 100;
    layers.x32_index[r][10] = 2;
    layers.keep_32x[r][10] = 1;
    layers.hud_item_id[r][10] = 1;
    layers.x32_index[r + 1][300] = 2;
    layers.keep_32x[r + 1][300] = 1;
    layers.hud_item_id[r + 1][300] = 2;
    hle_picture_t *scene = pkit_scene(16, 207, 2);
    upload_frame(scene);
    ASSERT_EQ(moving_hud, 1);
    ASSERT_EQ(hud_group[1], HUD_GROUP_LEFT);
    ASSERT_EQ(hud_group[2], HUD_GROUP_RIGHT);
    clear_hle(0, 0.5f, 0, 1, 0);   // opaque 3D, linear green 0.5
    picture_t p = draw(scene);
    int g = srgb_byte(0.5);
    // Picture column -48 is read-back column 10; console column 10 is 68.
    expect_rgb(p, 10, 100, 0, 0, 255, "moved left item");
    expect_rgb(p, 68, 100, 0, g, 0, "3D where the item was");
    expect_rgb(p, 300 + 58 + 58, 101, 0, 0, 255, "moved right item");
    expect_rgb(p, 300 + 58, 101, 0, g, 0, "3D where it was");
    // Without moving (4:3 at the same side count would be no move at all):
    // the item stays in front of the 3D at its own place.
    moving_hud = 0;
    upload_build_flags();
    zelk_glActiveTexture(GL_TEXTURE0 + UNIT_MD_FLAGS);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 320, 224, GL_RED_INTEGER, GL_UNSIGNED_BYTE, md_flags[0]);
    zelk_glActiveTexture(GL_TEXTURE0);
    p = draw(scene);
    expect_rgb(p, 68, 100, 0, 0, 255, "item in place");
    expect_rgb(p, 10, 100, 0, g, 0, "3D at the side");
}

TEST_F(Composite, HazeFadesTheThreeDToTheMegaDrivePicture)
{
    race_layers();
    hle_picture_t *scene = pkit_scene(16, 207, 2);
    upload_frame(scene);
    clear_hle(1, 0, 0, 1, 1);      // opaque red 3D, haze 1
    far_view = 1;
    picture_t p = draw(scene);
    // The 3D replaces index 1 with entry 0, behind the Mega Drive pixel.
    int r = 0, g = 0, b = 0;
    md_bytes(40, &r, &g, &b);
    expect_rgb(p, 40, 100, r, g, b, "hazed away");
    far_view = 0;
    p = draw(scene);
    expect_rgb(p, 40, 100, 255, 0, 0, "no haze");
    // Half haze over a half-transparent 3D: alpha 0.5 becomes 0.25.
    clear_hle(0.5f, 0, 0, 0.5f, 0.25f);
    far_view = 1;
    p = draw(scene);
    md_bytes(41, &r, &g, &b);
    double lin[3];
    const int bytes[3] = {r, g, b};
    for (int k = 0; k < 3; k++) {
        double s = bytes[k] / 255.0;
        lin[k] = s < 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    }
    expect_rgb(p, 41, 100, srgb_byte(lin[0] * 0.75 + 0.25), srgb_byte(lin[1] * 0.75), srgb_byte(lin[2] * 0.75),
               "half haze");
    // Outside the 3D band the 32X layer shows as it is.
    expect_rgb(p, 41, 10, 255, 0, 0, "above the band");
}

TEST_F(Composite, LinesWithoutTheLayerAndKeptLinesInARace)
{
    widescreen = 1;
    race_layers();
    layers.has_32x[PKIT_TOP + 50] = 0;               // a Mega Drive line in the band
    int kept = PKIT_TOP + 120;                       // a line the SH2 drew whole
    memset(layers.keep_32x[kept], 1, 320);
    for (int x = 0; x < 320; x++)
        layers.x32_index[kept][x] = (uint8_t)(x < 32 ? 2 : x >= 288 ? 1 : 2);
    hle_picture_t *scene = pkit_scene(16, 207, 2);
    upload_frame(scene);
    EXPECT_EQ(in_transition, 1);
    clear_hle(0, 0, 1, 1, 0);
    picture_t p = draw(scene);
    int r = 0, g = 0, b = 0;
    md_bytes(77, &r, &g, &b);
    expect_rgb(p, 77 + 58, 50, r, g, b, "Mega Drive line");
    // Its sides get no 3D either: without a sky they are black.
    ASSERT_EQ(sky_ready, 0);
    expect_rgb(p, 0, 50, 0, 0, 0, "side of the Mega Drive line");
    expect_rgb(p, 320 + 58 + 30, 50, 0, 0, 0, "side of the Mega Drive line");
    // The kept line shows its 32X pixels, and its sides repeat its outer 32
    // columns: column -1 is column 31 (blue), column 320 is 288 (red).
    expect_rgb(p, 100 + 58, 120, 0, 0, 255, "kept pixel");
    expect_rgb(p, 300 + 58, 120, 255, 0, 0, "kept pixel");
    expect_rgb(p, 57, 120, 0, 0, 255, "left repeat");
    expect_rgb(p, 0, 120, 0, 0, 255, "left repeat");
    expect_rgb(p, 320 + 58, 120, 255, 0, 0, "right repeat");
    // Other race lines: the 3D over the whole width.
    expect_rgb(p, 0, 121, 0, 0, 255, "3D at the side");
    expect_rgb(p, 200, 121, 0, 0, 255, "3D");
}

// Plane B and the Mega Drive picture: row r is a colour of its own.
static uint16_t sky_colour(int row) { return (uint16_t)((row % 32) << 11 | (row / 4 % 64) << 5 | 7); }

// Lines without the 32X layer whose Mega Drive picture is plane B alone, and
// so the sky: pixel p of row r is sky_colour(r) with its low bit p's parity.
static void sky_layers(void)
{
    for (int r = 0; r < LAYER_ROWS; r++) {
        layers.has_32x[r] = 0;
        for (int p = 0; p < PLANE_B_WIDE; p++)
            layers.plane_b[r][p] = (uint16_t)(sky_colour(r) ^ (p & 1));
        for (int x = 0; x < 320; x++)
            layers.md_rgb[r][x] = layers.plane_b[r][PLANE_B_LEFT + x];
    }
}

TEST_F(Composite, FillBordersStretchesAndMirrorsTheSky)
{
    widescreen = 1;
    sky_layers();
    // Plane B's first row shows at line 10; an (unreal) short plane ending at
    // line 159 shows the mirroring below.
    layers.plane_b_top = 10;
    layers.plane_b_height = 150;
    hle_picture_t *scene = pkit_scene(16, 207, 2);
    upload_frame(scene);
    ASSERT_EQ(sky_ready, 1);
    picture_t p = draw(scene, 0.0f);
    auto expect_row = [&](int column, int line, int row) {
        uint16_t want = (uint16_t)(sky_colour(PKIT_TOP + row) ^ ((column + 384 - 58) & 1));
        EXPECT_EQ(p.rgb565(column, line), want) << "column " << column << " line " << line << " row " << row;
    };
    // Above the band: rows 10 + line x 6 / 16.
    for (int line : {0, 7, 15})
        for (int column : {0, 100, 435})
            expect_row(column, line, 10 + line * 6 / 16);
    // In the band up to plane B's last row: the line itself; past it mirrored.
    expect_row(5, 16, 16);
    expect_row(5, 159, 159);
    expect_row(5, 160, 159);
    expect_row(200, 170, 149);
    expect_row(435, 223, 96);
    // With a sky offset the sky moves under the picture.
    picture_t shifted = draw(scene, 3.0f);
    EXPECT_EQ(shifted.rgb565(10, 100), p.rgb565(13, 100));
    // Without fill_borders (not the race's band) the sky rows are the lines.
    scene = pkit_scene(20, 200, 2);
    upload_frame(scene);
    p = draw(scene, 0.0f);
    EXPECT_EQ(p.rgb565(0, 3), (uint16_t)(sky_colour(PKIT_TOP + 3) ^ ((384 - 58) & 1)));
}

TEST_F(Composite, WithoutTheGpusThreeDTheSidesShowTheSky)
{
    // A race picture whose sky is ready, drawn with the SH2s' own 3D (the hle
    // setting 0): the sides show the wide sky at the line's own row, the
    // console columns the console's picture.
    widescreen = 1;
    sky_layers();
    layers.plane_b_top = 0;
    layers.plane_b_height = 224;
    hle_picture_t *scene = pkit_scene(16, 207, 2);
    upload_frame(scene);
    ASSERT_EQ(sky_ready, 1);
    picture_t p = draw(nullptr);
    for (int line : {3, 100, 220})
        for (int column : {0, 57, 58 + 320, 435})
            EXPECT_EQ(p.rgb565(column, line), (uint16_t)(sky_colour(PKIT_TOP + line) ^ ((column + 384 - 58) & 1)))
                << "column " << column << " line " << line;
    EXPECT_EQ(p.rgb565(58 + 100, 100), (uint16_t)(sky_colour(PKIT_TOP + 100) ^ ((100 + 384) & 1)));
}

TEST_F(Composite, BlendedSkyIsTheOneShown)
{
    // A sky dithered as a checkerboard of two close colours: with the blend
    // on, the picture shows the blended sky (half of each in linear light),
    // at the sides and in the console's columns alike, never the raw one.
    widescreen = 1;
    blend_dither = 1;
    const uint16_t a = (uint16_t)(12 << 11 | 30 << 5 | 9), b = (uint16_t)(8 << 11 | 22 << 5 | 6);
    for (int r = 0; r < LAYER_ROWS; r++) {
        layers.has_32x[r] = 0;
        for (int p = 0; p < PLANE_B_WIDE; p++)
            layers.plane_b[r][p] = (p + r) % 2 ? a : b;
        for (int x = 0; x < 320; x++)
            layers.md_rgb[r][x] = layers.plane_b[r][PLANE_B_LEFT + x];
    }
    hle_picture_t *scene = pkit_scene(16, 207, 2);
    upload_frame(scene);
    ASSERT_EQ(sky_ready, 1);
    picture_t p = draw(nullptr);
    const int a_rgb[3] = {12, 30, 9}, b_rgb[3] = {8, 22, 6}, steps[3] = {31, 63, 31};
    int want[3];
    for (int c = 0; c < 3; c++) {
        auto lin = [](double s) { return s < 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
        want[c] = srgb_byte((lin(a_rgb[c] / double(steps[c])) + lin(b_rgb[c] / double(steps[c]))) / 2);
    }
    for (int column : {0, 57, 58 + 101, 58 + 320 + 7})
        for (int line : {20, 100, 180})
            expect_rgb(p, column, line, want[0], want[1], want[2], "blended sky");
}

TEST_F(Composite, NoSceneLeavesTheSidesBlackUnlessTheyWrap)
{
    widescreen = 1;
    race_layers();
    for (int i = 0; i < 224; i++)
        for (int x = 0; x < 320; x++)
            layers.x32_index[PKIT_TOP + i][x] = (uint8_t)(1 + x / 8 % 2);
    upload_frame(nullptr);
    ASSERT_EQ(sides_wrap, 1);
    picture_t p = draw(nullptr);
    // Column -1 repeats column 31 (index 2, blue), -9 column 23 (index 1, red).
    expect_rgb(p, 57, 30, 0, 0, 255, "wrapped");
    expect_rgb(p, 49, 30, 255, 0, 0, "wrapped");
    expect_rgb(p, 58 + 320 + 20, 30, 255, 0, 0, "wrapped right");   // column 340 is 308
    layers.x32_index[PKIT_TOP + 5][0] = 2;
    upload_frame(nullptr);
    ASSERT_EQ(sides_wrap, 0);
    p = draw(nullptr);
    expect_rgb(p, 57, 30, 0, 0, 0, "black side");
    expect_rgb(p, 58, 30, 255, 0, 0, "console picture");
}

// The composite's decisions from the settings and the upload's facts, as a
// table: the sky wanted only when it is ready and something needs it (an
// offset, the blend or a wide picture), the borders filled only for the
// race's band outside a transition, the sides wrapped only without a scene.
TEST(CompositeDecide, UniformsFromSettingsAndFacts)
{
    struct decide_case {
        int sky_ready, blend, wide, in_transition, sides_wrap, moving, with_scene, first, last;
        float offset;
        int use_sky, use_md_blended, fill_borders, wrap_sides, move_hud, use_hle;
    };
    const decide_case cases[] = {
        // sky ready, but nothing needs it
        {1, 0, 0, 0, 0, 0, 1, 16, 207, 0.0f, 0, 0, 0, 0, 0, 1},
        // an offset alone needs it, when it is ready
        {1, 0, 0, 0, 0, 0, 1, 16, 207, 2.5f, 1, 0, 0, 0, 0, 1},
        {0, 0, 0, 0, 0, 0, 1, 16, 207, 2.5f, 0, 0, 0, 0, 0, 1},
        {0, 1, 1, 0, 1, 1, 1, 16, 207, 0.0f, 0, 0, 0, 0, 1, 1},
        // the blend alone
        {1, 1, 0, 0, 0, 0, 1, 16, 207, 0.0f, 1, 1, 0, 0, 0, 1},
        // wide race picture: borders filled, but not in a transition or
        // another band
        {1, 0, 1, 0, 0, 0, 1, 16, 207, 0.0f, 1, 0, 1, 0, 0, 1},
        {1, 0, 1, 1, 0, 0, 1, 16, 207, 0.0f, 1, 0, 0, 0, 0, 1},
        {1, 0, 1, 0, 0, 0, 1, 20, 207, 0.0f, 1, 0, 0, 0, 0, 1},
        {1, 0, 1, 0, 0, 0, 1, 16, 200, 0.0f, 1, 0, 0, 0, 0, 1},
        // no scene drawn: sides wrap when they repeat; the HUD never moves
        {0, 0, 1, 0, 1, 1, 0, 0, 0, 0.0f, 0, 0, 0, 1, 0, 0},
        {0, 0, 0, 0, 1, 1, 0, 0, 0, 0.0f, 0, 0, 0, 0, 0, 0},
        {1, 1, 1, 0, 0, 1, 1, 16, 207, 1.0f, 1, 1, 1, 0, 1, 1},
    };
    int saved[3] = {blend_dither, widescreen, moving_hud};
    int saved_facts[3] = {sky_ready, in_transition, sides_wrap};
    for (const decide_case &c : cases) {
        sky_ready = c.sky_ready;
        blend_dither = c.blend;
        widescreen = c.wide;
        in_transition = c.in_transition;
        sides_wrap = c.sides_wrap;
        moving_hud = c.moving;
        hle_picture_t *scene = c.with_scene ? pkit_scene(c.first, c.last, 2) : nullptr;
        composite_uniforms_t u = composite_decide(scene, c.offset);
        const int got[6] = {u.use_sky, u.use_md_blended, u.fill_borders, u.wrap_sides, u.move_hud, u.use_hle};
        const int want[6] = {c.use_sky, c.use_md_blended, c.fill_borders, c.wrap_sides, c.move_hud, c.use_hle};
        for (int k = 0; k < 6; k++)
            EXPECT_EQ(got[k] != 0, want[k] != 0)
                << "uniform " << k << " for sky " << c.sky_ready << " blend " << c.blend << " wide " << c.wide
                << " transition " << c.in_transition << " offset " << c.offset << " scene " << c.with_scene << " "
                << c.first << "-" << c.last;
        EXPECT_EQ(u.side, c.wide ? 58 : 0);
    }
    blend_dither = saved[0];
    widescreen = saved[1];
    moving_hud = saved[2];
    sky_ready = saved_facts[0];
    in_transition = saved_facts[1];
    sides_wrap = saved_facts[2];
}
