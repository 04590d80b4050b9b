// The window: created with the GL context at start-up, sized for the picture
// shape, switched between a window and desktop full screen, its width kept
// matched to the picture shape, and its drawable size reported when it
// changes. The window and context live for the whole run.
//
// Initial width: the window is WINDOW_START_HEIGHT high and as wide as the
// picture at the console's pixel aspect, round(columns x 672 x 32/35 / 224):
// 878 for 4:3 (320 columns), 1196 for 16:9 (436), 1607 for 21:9 (586),
// 1196 for the window's shape (16:9 at start), 894 for an unknown setting.
#pragma once
#include "picture/gl_functions.h"

#include <SDL.h>

constexpr const char *WINDOW_TITLE = "Zelkmere 1.2.2";
constexpr int WINDOW_START_HEIGHT = 672;

// The program's window: null until window_open succeeds, then fixed.
extern SDL_Window *main_window;
// 1 when "GAMESCOPE_WAYLAND_DISPLAY" was set at start-up in play mode: full
// screen always, no switching. Set once by the entry point.
extern int under_gamescope;

// 1 when the environment names a gamescope display.
int gamescope_present(void);
// Play mode's check after SDL_Init: 0 after one line on standard error when
// SDL runs a video driver that shows no window ("offscreen", "dummy") that
// SDL_VIDEODRIVER did not ask for (SDL falls back to one when no display can
// be reached), else 1.
int video_driver_shows_window(void);
// Window width for a height and a picture width in console columns.
int window_width_for(int height, int columns);
// The initial width for a `widescreen` setting (area aspect 16/9).
int window_start_width(int widescreen_setting);

// Asks for a GL 3.3 core forward-compatible context, creates the window
// (centred, resizable, high-DPI, hidden when asked) and makes its context
// current. Null after "window/GL context: %s\n" on failure.
SDL_Window *window_open(int hidden);
// The whole picture start-up: window_open, the GL entry points (through
// SDL_GL_GetProcAddress), text input off, every GL object. 1, or 0 after its
// one message (status 1 follows).
int picture_start(int hidden);
// The same with the entry points taken through lookup.
int picture_start_with(int hidden, gl_lookup_fn lookup);

// Desktop full screen on or off; hides the cursor in full screen. 1 on
// success, else 0 after "fullscreen %s: %s\n" with nothing changed.
int set_fullscreen(SDL_Window *window, int on);
// Switches to the other state and on success stores it in the `fullscreen`
// setting and rewrites the settings file. 1 on success, else 0.
int toggle_fullscreen(SDL_Window *window);
// In a window and for any `widescreen` but the window's shape, sets the width
// to match the picture shape at the current height.
void fit_window_width(SDL_Window *window);

// Prints "picture %dx%d (window %dx%d, desktop %dx%d, fullscreen %s)\n" on
// standard error when the drawable size differs from the last one printed.
void print_size_change(SDL_Window *window, int dw, int dh);
