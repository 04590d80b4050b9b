// The debug capture's writers on their own: the HLE colour image read back
// from the GPU as a picture (top row first, 1/2.2 gamma), the RGB565 picture
// writer of check mode, the home folder written as "~", the variables listed
// and pace.txt from a known history. Real files in a temporary folder; the GL
// parts on the real Mesa driver (the X server when there is one, else SDL's
// offscreen driver).
#include "shell/program_run.h"
#include "shell/x_session.h"

#include "check/ppm_file.h"
#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture/window.h"
#include "shell/debug_capture.h"
#include "shell/debug_report.h"
#include "shell/frame_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

static int gl_state = -1;

static int gl_ready(void)
{
    int &state = gl_state;
    if (state < 0) {
        if (!getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        state = SDL_Init(SDL_INIT_VIDEO) == 0 && picture_start(1);
    }
    return state;
}

struct DebugFiles : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = temp_folder_make();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { temp_folder_remove(folder); }
    // The window, its context and SDL go with the suite: tests later in
    // this program fork children that start SDL on their own, and a child
    // must not inherit a live X connection.
    static void TearDownTestSuite()
    {
        if (gl_state > 0) {
            SDL_GL_DeleteContext(SDL_GL_GetCurrentContext());
            SDL_DestroyWindow(main_window);
            main_window = nullptr;
        }
        if (gl_state >= 0)
            SDL_Quit();
        gl_state = -1;
    }
};

TEST_F(DebugFiles, HleBytes)
{
    struct byte_case {
        float linear;
        int want;
    };
    const float nan = std::nanf("");
    const byte_case cases[] = {{-1.0f, 0}, {0.0f, 0}, {0.0625f, 72}, {0.25f, 136}, {0.5f, 186},
                               {0.75f, 224}, {1.0f, 255}, {2.0f, 255}, {nan, 0}};
    for (const byte_case &c : cases)
        EXPECT_EQ(debug_hle_byte(c.linear), c.want) << c.linear;
}

TEST_F(DebugFiles, HleColourImageTopRowFirst)
{
    if (!gl_ready())
        GTEST_SKIP() << "no GL 3.3 context";
    // A 4 x 3 corner of the colour image: row r, column c holds
    // (c / 4, r / 4, 1 - c / 4, 1); row 2 is marked with red 2.
    const int w = 4, h = 3;
    std::vector<float> texels(w * h * 4);
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            float *t = &texels[(r * w + c) * 4];
            t[0] = r == 2 ? 2.0f : c / 4.0f;
            t[1] = r / 4.0f;
            t[2] = 1.0f - c / 4.0f;
            t[3] = 1.0f;
        }
    zelk_glActiveTexture(GL_TEXTURE0 + UNIT_HLE_COLOUR);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_FLOAT, texels.data());
    zelk_glActiveTexture(GL_TEXTURE0);
    std::string path = folder + "/hle.ppm";
    write_hle_colour_ppm(path.c_str(), w, h);
    ppm_t p = ppm_read(path);
    ASSERT_EQ(p.w, w);
    ASSERT_EQ(p.h, h);
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            const float *t = &texels[(r * w + c) * 4];
            for (int k = 0; k < 3; k++)
                EXPECT_EQ(p.at(c, r)[k], debug_hle_byte(t[k])) << r << "," << c << " channel " << k;
        }
    EXPECT_EQ(p.at(0, 2)[0], 255);
    EXPECT_EQ(p.at(0, 0)[0], 0);
    // The window's framebuffer is bound again.
    GLint bound = -1;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DebugFiles, Rgb565PictureBitsPlacedHigh)
{
    std::vector<uint16_t> pixels(320 * 2, 0);
    pixels[0] = 0xF81F;
    pixels[1] = 0xFFFF;
    pixels[2] = 0x07E0;
    pixels[320 + 319] = 0x0821;   // the lowest bit of each channel
    std::string path = folder + "/p.ppm";
    testing::internal::CaptureStdout();
    write_rgb565_ppm(path.c_str(), 2, pixels.data());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "wrote " + path + " (320x2)\n");
    std::string bytes = file_text(path);
    ASSERT_EQ(bytes.size(), std::string("P6\n320 2\n255\n").size() + 320 * 2 * 3);
    EXPECT_EQ(bytes.rfind("P6\n320 2\n255\n", 0), 0u);
    ppm_t p = ppm_read(path);
    const uint8_t want[4][3] = {{0xF8, 0x00, 0xF8}, {0xF8, 0xFC, 0xF8}, {0x00, 0xFC, 0x00}, {0x08, 0x04, 0x08}};
    const uint8_t *got[4] = {p.at(0, 0), p.at(1, 0), p.at(2, 0), p.at(319, 1)};
    for (int i = 0; i < 4; i++)
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(got[i][k], want[i][k]) << i << " " << k;
    // A file that cannot be created: perror with the path, nothing written.
    std::string bad = folder + "/missing/p.ppm";
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    write_rgb565_ppm(bad.c_str(), 2, pixels.data());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), bad + ": No such file or directory\n");
}

static std::string written(void (*write)(FILE *))
{
    FILE *f = tmpfile();
    if (!f)
        return "";
    write(f);
    std::string text;
    rewind(f);
    for (int c; (c = fgetc(f)) != EOF;)
        text += static_cast<char>(c);
    fclose(f);
    return text;
}

TEST_F(DebugFiles, HomeFolderWrittenAsTilde)
{
    struct home_case {
        const char *text, *home, *want;
    };
    const home_case cases[] = {
        {"SDL_X=/home/ann/a:/home/ann", "/home/ann", "SDL_X=~/a:~"},
        {"SDL_X=/home/annex", "/home/ann", "SDL_X=~ex"},
        {"SDL_X=/home/an", "/home/ann", "SDL_X=/home/an"},
        {"SDL_X=/h/h", nullptr, "SDL_X=/h/h"},
    };
    for (const home_case &c : cases) {
        static const home_case *current;
        current = &c;
        std::string got = written([](FILE *f) { write_home_replaced(f, current->text, current->home); });
        EXPECT_EQ(got, c.want) << c.text;
    }
    // HOME first, then USERPROFILE; fewer than 2 characters are not replaced.
    const char *saved_home = getenv("HOME");
    std::string keep = saved_home ? saved_home : "";
    setenv("HOME", "/x/y", 1);
    setenv("USERPROFILE", "C:/Users/z", 1);
    EXPECT_STREQ(debug_home_folder(), "/x/y");
    setenv("HOME", "/", 1);
    EXPECT_EQ(debug_home_folder(), nullptr);
    unsetenv("HOME");
    EXPECT_STREQ(debug_home_folder(), "C:/Users/z");
    unsetenv("USERPROFILE");
    EXPECT_EQ(debug_home_folder(), nullptr);
    if (saved_home)
        setenv("HOME", keep.c_str(), 1);
}

TEST_F(DebugFiles, ListedVariables)
{
    for (const char *yes : {"SDL_VIDEODRIVER=x11", "MTL_HUD_ENABLED=1", "MVK_CONFIG=2", "DYLD_LIBRARY_PATH=/a"})
        EXPECT_TRUE(debug_listed_variable(yes)) << yes;
    for (const char *no : {"HOME=/root", "XSDL_A=1", "sdl_a=1", "SDL=1", "DYLD=1"})
        EXPECT_FALSE(debug_listed_variable(no)) << no;
}

TEST_F(DebugFiles, PaceHistoryOldestFirstFromTimeZero)
{
    const int saved_count = pace_count;
    // 3 refreshes: all listed, the first at 0.0000.
    for (int i = 0; i < 3; i++)
        pace_history[i] = {10.0 + 0.5 * i, 0.0166667, 1, 0.25 * i, 100 + i, i == 2 ? 7 : -1, -1, -1.0};
    pace_count = 3;
    EXPECT_EQ(written(write_pace_text),
              "# the last 3 refreshes, oldest first: time (s, from the first), interval (ms), frames run, "
              "fraction, frame, visible scene, drawn scene, camera_t\n"
              "0.0000 16.67 1 0.000 100 -1 -1 -1.000\n"
              "0.5000 16.67 1 0.250 101 -1 -1 -1.000\n"
              "1.0000 16.67 1 0.500 102 7 -1 -1.000\n");
    // 250 written: the 240 kept, from entry 10 (at index 10) to 249 (at 9).
    for (int i = 0; i < 250; i++)
        pace_history[i % PACE_HISTORY_LENGTH] = {2.0 * i, 0.02, i % 5, 0.0, i, 3, 4, 0.5};
    pace_count = 250;
    std::string text = written(write_pace_text);
    EXPECT_EQ(text.rfind("# the last 240 refreshes, oldest first: ", 0), 0u);
    EXPECT_NE(text.find("\n0.0000 20.00 0 0.000 10 3 4 0.500\n"), std::string::npos);
    EXPECT_NE(text.find("\n478.0000 20.00 4 0.000 249 3 4 0.500\n"), std::string::npos);
    EXPECT_EQ(text.size() - text.rfind("478.0000"), std::string("478.0000 20.00 4 0.000 249 3 4 0.500\n").size());
    int lines = 0;
    for (char ch : text)
        lines += ch == '\n';
    EXPECT_EQ(lines, 241);
    // None yet: the header alone.
    pace_count = 0;
    EXPECT_EQ(written(write_pace_text).rfind("# the last 0 refreshes, oldest first: ", 0), 0u);
    pace_count = saved_count;
}
