// The window and its context, full-screen switching and the size report.
#include "picture/window.h"

#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "renderer/widescreen.h"
#include "shell/settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Assigned only by a successful window_open.
SDL_Window *main_window = nullptr;
int under_gamescope = 0;

static constexpr const char *GAMESCOPE_VARIABLE = "GAMESCOPE_WAYLAND_DISPLAY";
static constexpr int GL_MAJOR = 3, GL_MINOR = 3;

int gamescope_present(void)
{
    // Only the variable's presence is tested, so an empty value also counts.
    return getenv(GAMESCOPE_VARIABLE) != nullptr;
}

// SDL's drivers that show no window. With no usable display SDL falls back to
// one of them by itself, and play mode would then run invisibly.
static constexpr const char *HEADLESS_DRIVERS[] = {"offscreen", "dummy"};
static constexpr const char *VIDEO_DRIVER_VARIABLE = "SDL_VIDEODRIVER";

// 1 when the SDL_VIDEODRIVER list (comma-separated) names the driver.
static int driver_asked_for(const char *driver)
{
    const char *asked = getenv(VIDEO_DRIVER_VARIABLE);
    if (!asked)
        return 0;
    const size_t n = strlen(driver);
    for (const char *p = asked; *p;) {
        const char *comma = strchr(p, ',');
        const size_t len = comma ? (size_t)(comma - p) : strlen(p);
        if (len == n && SDL_strncasecmp(p, driver, n) == 0)
            return 1;
        // The pointer moves past the entry and its comma; without a comma it reaches the string
        // end and the loop stops.
        p += len + (comma ? 1 : 0);
    }
    return 0;
}

// With no current driver name the check passes, and a headless driver passes only when
// SDL_VIDEODRIVER named it.
int video_driver_shows_window(void)
{
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        return 1;
    for (const char *headless : HEADLESS_DRIVERS)
        if (SDL_strcasecmp(driver, headless) == 0 && !driver_asked_for(driver)) {
            fprintf(stderr,
                    "no display: SDL fell back to its %s video driver, which shows no window "
                    "(check DISPLAY or WAYLAND_DISPLAY)\n",
                    driver);
            return 0;
        }
    return 1;
}

int window_width_for(int height, int columns)
{
    // Worked example: 672 x 320 x 32/35 / 224 is 877.7, which rounds to 878.
    return static_cast<int>(std::lround(height * columns * CONSOLE_PIXEL_ASPECT / CONSOLE_LINES));
}

int window_start_width(int widescreen_setting)
{
    // The added columns are on each side, so they count twice: 58 each side gives 436 columns for
    // 16:9.
    int added = widescreen_added_columns(widescreen_setting, 16.0 / 9.0);
    return window_width_for(WINDOW_START_HEIGHT, CONSOLE_COLUMNS + 2 * added);
}

SDL_Window *window_open(int hidden)
{
    // The attributes must be set before SDL_CreateWindow, because they shape the context made for
    // that window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, GL_MAJOR);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, GL_MINOR);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window *window = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          window_start_width(widescreen), WINDOW_START_HEIGHT, flags);
    // On either failure main_window is left as it was.
    if (!window || !SDL_GL_CreateContext(window)) {
        fprintf(stderr, "window/GL context: %s\n", SDL_GetError());
        return nullptr;
    }
    main_window = window;
    return window;
}

int picture_start(int hidden)
{
    return picture_start_with(hidden, SDL_GL_GetProcAddress);
}

int picture_start_with(int hidden, gl_lookup_fn lookup)
{
    SDL_Window *window = window_open(hidden);
    if (!window)
        return 0;
    // The entry points are looked up only after window_open has made a context current, and the GL
    // objects need both.
    if (!gl_load_entry_points(lookup))
        return 0;
    SDL_StopTextInput();
    return gl_create_objects();
}

static int window_is_fullscreen(SDL_Window *window)
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

int set_fullscreen(SDL_Window *window, int on)
{
    // A failed switch returns before the cursor changes, so nothing is altered.
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        fprintf(stderr, "fullscreen %s: %s\n", on ? "on" : "off", SDL_GetError());
        return 0;
    }
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    return 1;
}

int toggle_fullscreen(SDL_Window *window)
{
    // The target state comes from the window's own flags rather than from the setting.
    int on = !window_is_fullscreen(window);
    if (!set_fullscreen(window, on))
        return 0;
    // The setting and its file change only after the switch succeeds.
    fullscreen = on;
    settings_rewrite();
    return 1;
}

void fit_window_width(SDL_Window *window)
{
    if (window_is_fullscreen(window) || widescreen == WIDESCREEN_WINDOW)
        return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // The height stays and the width follows it: height 672 at 320 columns gives 878.
    SDL_SetWindowSize(window, window_width_for(h, console_columns()), h);
}

void print_size_change(SDL_Window *window, int dw, int dh)
{
    // The last size starts at 0 x 0, so the first non-zero size prints and a repeat stays silent.
    static int last_w = 0, last_h = 0;
    if (dw == last_w && dh == last_h)
        return;
    last_w = dw;
    last_h = dh;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window), &desktop);
    fprintf(stderr, "picture %dx%d (window %dx%d, desktop %dx%d, fullscreen %s)\n", dw, dh, ww, wh, desktop.w,
            desktop.h, window_is_fullscreen(window) ? "yes" : "no");
}
