// Drawing through the program's own stages on the real driver: the shared
// colour functions, and the core's frame uploaded to unit 0 and blitted so
// that its first visible row lands at the top of the rectangle.
#include "gl_context.h"

#include "core/core.h"
#include "picture/core_frame.h"
#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture_shaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#define SKIP_WITHOUT_GL()                                   \
    do {                                                    \
        if (!test_gl_ready())                               \
            GTEST_SKIP() << "no GL 3.3 context available";  \
    } while (0)

// Pixel x of the strip: 0 x32_colour of a word, 1 to_linear, 2 to_srgb,
// 3 a round trip through both.
static const char colour_probe_frag[] = R"(
out vec4 color;
void main()
{
    int x = int(gl_FragCoord.x);
    if (x == 0)
        color = vec4(x32_colour(0x8000u | (4u << 10) | (10u << 5) | 31u), 1.0);
    else if (x == 1)
        color = vec4(to_linear(vec3(0.5, 0.04, 0.04045)), 1.0);
    else if (x == 2)
        color = vec4(to_srgb(vec3(0.21404114, 0.003, 1.0)), 1.0);
    else
        color = vec4(to_srgb(to_linear(vec3(0.2, 0.6, 0.9))), 1.0);
}
)";

static std::vector<float> run_colour_probe(GLuint program, int picodrive_green_on)
{
    target_t t = make_target(4, 1, GL_RGBA32F, GL_RGBA, GL_FLOAT);
    zelk_glUseProgram(program);
    zelk_glUniform1i(zelk_glGetUniformLocation(program, "picodrive_green"), picodrive_green_on);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    std::vector<float> pixels(16);
    glReadPixels(0, 0, 4, 1, GL_RGBA, GL_FLOAT, pixels.data());
    zelk_glUseProgram(blit_program);
    drop_target(t);
    return pixels;
}

TEST(GlDrawing, SharedColourFunctions)
{
    SKIP_WITHOUT_GL();
    GLuint program = colour_quad_program(colour_probe_frag);
    ASSERT_NE(program, 0u);
    set_uv_scale(program, 1, 1);

    std::vector<float> plain = run_colour_probe(program, 0);
    // Word 0x921F: red 31, green 10, blue 4, priority set.
    EXPECT_NEAR(plain[0], 1.0, 1e-6);
    EXPECT_NEAR(plain[1], 10.0 / 31, 1e-6);
    EXPECT_NEAR(plain[2], 4.0 / 31, 1e-6);
    // to_linear: ((0.5 + 0.055) / 1.055)^2.4 = 0.214041; 0.04 / 12.92 = 0.003096;
    // at 0.04045 the power branch: (0.09545 / 1.055)^2.4 = 0.0031308.
    EXPECT_NEAR(plain[4], 0.214041, 1e-5);
    EXPECT_NEAR(plain[5], 0.04 / 12.92, 1e-6);
    EXPECT_NEAR(plain[6], 0.0031308, 1e-6);
    // to_srgb: 0.214041 -> 0.5; 0.003 (below 0.0031308) -> 12.92 x 0.003 = 0.03876; 1 -> 1.
    EXPECT_NEAR(plain[8], 0.5, 1e-5);
    EXPECT_NEAR(plain[9], 0.03876, 1e-6);
    EXPECT_NEAR(plain[10], 1.0, 1e-5);
    EXPECT_NEAR(plain[12], 0.2, 1e-5);
    EXPECT_NEAR(plain[13], 0.6, 1e-5);
    EXPECT_NEAR(plain[14], 0.9, 1e-5);

    // PicoDrive's green: (2 x 10 + 1) / 63; red and blue unchanged.
    std::vector<float> green = run_colour_probe(program, 1);
    EXPECT_NEAR(green[0], 1.0, 1e-6);
    EXPECT_NEAR(green[1], 21.0 / 63, 1e-6);
    EXPECT_NEAR(green[2], 4.0 / 31, 1e-6);
}

// A recognisable 5-6-5 pattern: red from the row, green from the column,
// blue from both.
static uint16_t pattern_word(int row, int column)
{
    return static_cast<uint16_t>(((row & 31) << 11) | ((column & 63) << 5) | ((row + column) & 31));
}

static int expand(int value, int max)
{
    return static_cast<int>(std::lround(value * 255.0 / max));
}

// Blits the frame into a 320 x lines target and checks every pixel: the top
// row of the picture is buffer row top.
static void check_blit(int top, int lines)
{
    for (int r = 0; r < CORE_SCREEN_ROWS; r++)
        for (int c = 0; c < CORE_SCREEN_WIDTH; c++)
            core_screen[r * CORE_SCREEN_WIDTH + c] = pattern_word(r, c);
    core_visible_top = top;
    core_visible_lines = lines;
    upload_core_frame();
    GLint row_length = -1;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
    EXPECT_EQ(row_length, 0);

    target_t t = make_target(320, lines, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    draw_core_frame({0, 0, 320, lines});
    std::vector<uint8_t> pixels(320 * lines * 4);
    glReadPixels(0, 0, 320, lines, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    drop_target(t);

    int wrong = 0;
    for (int y = 0; y < lines; y++) {
        int row = top + (lines - 1 - y);   // read-back row 0 is the bottom
        for (int x = 0; x < 320; x++) {
            uint16_t w = pattern_word(row, x);
            const uint8_t *p = &pixels[(y * 320 + x) * 4];
            int want[3] = {expand(w >> 11, 31), expand((w >> 5) & 63, 63), expand(w & 31, 31)};
            for (int k = 0; k < 3; k++)
                if (std::abs(p[k] - want[k]) > 1)
                    wrong++;
        }
    }
    EXPECT_EQ(wrong, 0) << "top " << top << " lines " << lines;
}

TEST(GlDrawing, CoreFrameVisibleRowsFillTheRectangle)
{
    SKIP_WITHOUT_GL();
    check_blit(8, 224);
    check_blit(0, 240);
    // Still the resting state afterwards.
    GLint value = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(static_cast<GLuint>(value), blit_program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GlDrawing, CoreFrameRowsStayInsideTheBuffer)
{
    // Whatever the core reports, the rows read lie within the 240-row buffer.
    struct rows_case {
        int top, lines, want_top, want_lines;
    };
    const rows_case cases[] = {
        {8, 224, 8, 224}, {0, 240, 0, 240}, {8, 240, 8, 232}, {-3, 224, 0, 224}, {300, 10, 0, 10}, {8, -1, 8, 0},
    };
    int saved_top = core_visible_top, saved_lines = core_visible_lines;
    for (const rows_case &c : cases) {
        core_visible_top = c.top;
        core_visible_lines = c.lines;
        int top = -1, count = -1;
        core_frame_rows(&top, &count);
        EXPECT_EQ(top, c.want_top) << c.top << " " << c.lines;
        EXPECT_EQ(count, c.want_lines) << c.top << " " << c.lines;
    }
    core_visible_top = saved_top;
    core_visible_lines = saved_lines;
}
