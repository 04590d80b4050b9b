// The debug capture: asked for with G when the program was started with -g,
// written at the end of the drawing of that refresh (before the menu and the
// overlays), into a new folder beside the program:
//   screen.ppm   the window's picture as drawn so far this refresh
//   sh2.ppm      the console's own picture, 320 x visible lines
//   info.txt     program, SDL, OpenGL, environment, displays, window, settings
//   pace.txt     the recent refreshes
//   hle.ppm, triangles.txt, polygons.txt            when a race 3D was drawn
//   triangles_tick.txt, polygons_tick.txt           when a scene is on screen
// Then "debug info written to %s\n" on standard output and the notice
// "Debug info saved".
//
// Folder: "zelk-debug-%06ld" with the emulated frame count; when that cannot be
// created, the same with "-2", "-3", ... up to "-99". Example: two captures
// at frame 1234 give "zelk-debug-001234" and "zelk-debug-001234-2". When no
// name can be created the last one tried is used if it exists as a folder;
// otherwise nothing is written: "debug info not written: no folder could be
// made (last tried <path>)" goes to standard error and the notice is "Debug
// info not saved".
#pragma once
#include <SDL.h>

#include <cstdint>

constexpr int DEBUG_FOLDER_NAME_LIMIT = 48;
constexpr int DEBUG_FOLDER_PATH_LIMIT = 1100;
constexpr int DEBUG_FILE_PATH_LIMIT = 1200;
constexpr int DEBUG_FOLDER_TRIES = 99;        // suffixes 2 to 99 after the plain name
// Pictures are read back one row at a time; wider pictures are cut to this.
constexpr int DEBUG_ROW_LIMIT = 16384;
constexpr float DEBUG_HLE_GAMMA = 0.45454544f;   // 1 / 2.2 in single precision

// A capture is wanted at this refresh: set by the controls (G with -g),
// cleared by write_debug_info.
extern bool debug_capture_requested;

// Makes the capture folder for frame count frames by the naming rule above:
// its path into path (DEBUG_FOLDER_PATH_LIMIT bytes; empty when the program's
// folder and the name do not fit the program's path buffer) and its name into
// name (DEBUG_FOLDER_NAME_LIMIT bytes). Returns the suffix used (1 for the
// plain name), or 0 when none could be created (both then hold the last name
// tried).
int debug_make_folder(long frames, char *path, char *name);
// The whole capture for the window's current refresh; clears the request.
void write_debug_info(SDL_Window *window);

// The first width x height pixels of the HLE colour image (read through
// hle_colour_framebuffer's first attachment as floats) as a binary PPM, top
// row first, each channel through debug_hle_byte; the file is skipped when
// it cannot be created.
void write_hle_colour_ppm(const char *path, int width, int height);
// An sRGB byte for a linear channel value of the HLE colour image: clamped to
// 0..1, raised to 1/2.2, times 255, rounded to nearest.
uint8_t debug_hle_byte(float linear);
