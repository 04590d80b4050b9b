// The window's own operations on a real (hidden) window: switching full
// screen stores the setting and rewrites the settings file, the width follows
// the picture shape only in a window and not for the window's shape, and the
// drawable size is reported once per new size.
#include "gl_context.h"

#include "picture/gl_objects.h"
#include "picture/window.h"
#include "shell/paths.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include "support/test_files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

// The settings file beside the test program, put back as it was afterwards.
class WindowFile : public testing::Test {
protected:
    std::string ini_path, saved;
    bool existed = false;
    int saved_fullscreen = 0, saved_widescreen = 0;
    void SetUp() override
    {
        if (!test_gl_ready())
            GTEST_SKIP() << "no GL 3.3 context available";
        ini_path = data_path(SETTINGS_FILE_NAME);
        FILE *f = fopen(ini_path.c_str(), "r");
        existed = f != nullptr;
        if (f)
            fclose(f);
        saved = file_text(ini_path);
        saved_fullscreen = fullscreen;
        saved_widescreen = widescreen;
    }
    void TearDown() override
    {
        if (ini_path.empty())
            return;
        if (existed)
            file_write(ini_path, saved);
        else
            remove(ini_path.c_str());
        fullscreen = saved_fullscreen;
        widescreen = saved_widescreen;
        if (SDL_GetWindowFlags(main_window) & SDL_WINDOW_FULLSCREEN)
            SDL_SetWindowFullscreen(main_window, 0);
    }
};

TEST_F(WindowFile, ToggleFullscreenStoresTheSettingAndRewritesTheFile)
{
    remove(ini_path.c_str());
    fullscreen = 0;
    ASSERT_EQ(toggle_fullscreen(main_window), 1);
    EXPECT_NE(SDL_GetWindowFlags(main_window) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(fullscreen, 1);
    std::string text = file_text(ini_path);
    EXPECT_EQ(text.rfind("; zelk settings", 0), 0u);
    EXPECT_NE(text.find("\nfullscreen = 1    ; "), std::string::npos) << text;

    ASSERT_EQ(toggle_fullscreen(main_window), 1);
    EXPECT_EQ(SDL_GetWindowFlags(main_window) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(fullscreen, 0);
    EXPECT_NE(file_text(ini_path).find("\nfullscreen = 0    ; "), std::string::npos);

    // Going full screen at start-up (set_fullscreen alone) writes nothing.
    // (One test, as parallel test processes share the file beside them.)
    remove(ini_path.c_str());
    fullscreen = 0;
    ASSERT_EQ(set_fullscreen(main_window, 1), 1);
    EXPECT_NE(SDL_GetWindowFlags(main_window) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(fullscreen, 0);
    FILE *f = fopen(ini_path.c_str(), "r");
    EXPECT_EQ(f, nullptr);
    if (f)
        fclose(f);
    ASSERT_EQ(set_fullscreen(main_window, 0), 1);
}

TEST_F(WindowFile, FitWindowWidthFollowsThePictureShape)
{
    SDL_SetWindowSize(main_window, 1000, 600);
    int w = 0, h = 0;
    // 21:9: 586 columns, round(600 x 586 x 32/35 / 224) = round(1435.1) = 1435.
    widescreen = 2;
    fit_window_width(main_window);
    SDL_GetWindowSize(main_window, &w, &h);
    EXPECT_EQ(w, 1435);
    EXPECT_EQ(h, 600);
    // 4:3: round(600 x 320 x 32/35 / 224) = round(783.7) = 784.
    widescreen = 0;
    fit_window_width(main_window);
    SDL_GetWindowSize(main_window, &w, &h);
    EXPECT_EQ(w, 784);
    // The window's shape: the window keeps its size.
    SDL_SetWindowSize(main_window, 1000, 600);
    widescreen = 3;
    fit_window_width(main_window);
    SDL_GetWindowSize(main_window, &w, &h);
    EXPECT_EQ(w, 1000);
    // In full screen nothing changes either.
    widescreen = 0;
    ASSERT_EQ(set_fullscreen(main_window, 1), 1);
    int fw = 0, fh = 0;
    SDL_GetWindowSize(main_window, &fw, &fh);
    fit_window_width(main_window);
    SDL_GetWindowSize(main_window, &w, &h);
    EXPECT_EQ(w, fw);
    EXPECT_EQ(h, fh);
}

TEST_F(WindowFile, SizeChangeReportedOncePerNewSize)
{
    int ww = 0, wh = 0;
    SDL_GetWindowSize(main_window, &ww, &wh);
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(main_window), &desktop);
    char want[160];
    snprintf(want, sizeof want, "picture 641x481 (window %dx%d, desktop %dx%d, fullscreen no)\n", ww, wh,
             desktop.w, desktop.h);
    testing::internal::CaptureStderr();
    print_size_change(main_window, 641, 481);
    print_size_change(main_window, 641, 481);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, want);
    testing::internal::CaptureStderr();
    print_size_change(main_window, 642, 481);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("picture 642x481 (window ", 0), 0u) << err;
}

// Reads only what start-up made, so it is independent of the tests above:
// they restore the window's full-screen state and only change its size.
TEST(WindowStart, HiddenWithTitleAndStartSize)
{
    if (!test_gl_ready())
        GTEST_SKIP() << "no GL 3.3 context available";
    ASSERT_NE(main_window, nullptr);
    EXPECT_NE(SDL_GetWindowFlags(main_window) & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_NE(SDL_GetWindowFlags(main_window) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_NE(SDL_GetWindowFlags(main_window) & SDL_WINDOW_OPENGL, 0u);
    EXPECT_STREQ(SDL_GetWindowTitle(main_window), "Zelkmere 1.2.2");
    // The size the start-up gave it: 672 high and as wide as the picture
    // shape of the default widescreen setting (16:9, 1196).
    int w = 0, h = 0;
    test_gl_start_size(&w, &h);
    EXPECT_EQ(w, 1196);
    EXPECT_EQ(h, 672);
    // The context the driver made (not the attributes asked for): version
    // 3.3 or later, core profile.
    using get_integer_fn = void (*)(unsigned, int *);
    auto get_integer = (get_integer_fn)test_gl_function("glGetIntegerv");
    ASSERT_NE(get_integer, nullptr);
    const unsigned MAJOR_VERSION = 0x821B, MINOR_VERSION = 0x821C, PROFILE_MASK = 0x9126, CORE_BIT = 0x1;
    int major = 0, minor = 0, profile = 0;
    get_integer(MAJOR_VERSION, &major);
    get_integer(MINOR_VERSION, &minor);
    get_integer(PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_NE(profile & (int)CORE_BIT, 0);
}

// A driver without one entry point: start-up stops there with its one line,
// before any GL object is made. Run in a child with a start-up of its own.
static void *lookup_without_uniform2i(const char *name)
{
    return strcmp(name, "glUniform2i") == 0 ? nullptr : SDL_GL_GetProcAddress(name);
}

TEST(WindowStart, MissingEntryPointStopsStartUp)
{
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_ends[1], 2);
        if (!getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            _exit(3);
        blit_program = 0;          // as before any start-up (the parent may have run one)
        core_frame_texture = 0;
        int ok = picture_start_with(1, lookup_without_uniform2i);
        _exit(ok ? 0 : (blit_program == 0 && core_frame_texture == 0 ? 1 : 2));
    }
    close(pipe_ends[1]);
    std::string err;
    char buffer[256];
    ssize_t n;
    while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        err.append(buffer, static_cast<size_t>(n));
    close(pipe_ends[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFEXITED(wstatus));
    if (WEXITSTATUS(wstatus) == 3)
        GTEST_SKIP() << "no video driver";
    EXPECT_EQ(WEXITSTATUS(wstatus), 1) << err;
    EXPECT_EQ(err, "OpenGL: no glUniform2i\n");
}
