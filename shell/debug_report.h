// The text files of a debug capture: "info.txt" (program, SDL, OpenGL,
// environment, displays, window, 3D size, pacing, counters, settings) and
// "pace.txt" (the recent refreshes from the pace history).
//
// pace.txt example after 3 refreshes at 60 Hz, one frame each, no scene:
//   # the last 3 refreshes, oldest first: time (s, from the first), ...
//   0.0000 16.67 1 0.000 1 -1 -1 -1.000
//   0.0167 16.67 1 0.000 2 -1 -1 -1.000
//   0.0333 16.66 1 0.000 3 -1 -1 -1.000
#pragma once
#include <SDL.h>

#include <cstdio>

constexpr int DEBUG_GL_ERRORS_LIMIT = 8;      // pending GL errors listed; the rest stay pending
constexpr int DEBUG_HOME_MIN_LENGTH = 2;      // a shorter home folder is not replaced

// The home folder whose occurrences info.txt writes as "~": HOME, else
// USERPROFILE, when at least 2 characters long; else null.
const char *debug_home_folder(void);
// Writes text with every occurrence of home (when not null) as "~".
void write_home_replaced(FILE *f, const char *text, const char *home);
// 1 when an environment entry ("NAME=value") is one info.txt lists: its
// name begins with MTL_, MVK_, SDL_ or DYLD_.
int debug_listed_variable(const char *entry);

// The whole of info.txt for the window and its dw x dh drawable.
void write_info_text(FILE *f, SDL_Window *window, int dw, int dh);
// The whole of pace.txt from pace_history and pace_count.
void write_pace_text(FILE *f);
