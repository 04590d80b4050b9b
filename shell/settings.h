// The settings store: eighteen program-wide integers, one constant table that
// describes them, and the text file "zelk.ini" that keeps them.
//
// File format, one line per table row in table order after a header comment:
//   ; zelk settings: the menu (Esc) and keys 1 to 9 change most of these ...
//   view = 0    ; 1: 0 our composite, 1 the core's frame, 2 side by side
//   hle = 1    ; the race's 3D: 1 drawn by the GPU from the scene (HLE), ...
// Reading takes "key = number" from each line (spaces and tabs optional, the
// rest of the line ignored) and stores the number when the row's `allowed`
// mask has that bit set; values 32 and up, negative values, numbers that do
// not fit an int (never wrapped), unknown keys and malformed lines are
// skipped silently. A UTF-8 byte-order mark before the first line is skipped.
// Only a regular file is read or replaced (a named pipe is not waited on).
// Example: "smooth=4 ; x" loads 4 into `smooth` (mask 0x1F has bit 4),
// "smooth = 5" and "smooth = 4294967300" change nothing.
#pragma once
#include <cstdint>

// The settings variables. They live for the whole run; settings_load, the
// number keys and the settings menu change them, every other module only
// reads them, each time it needs them. Defaults are their initial values.
extern int view;                 // 0 composite, 1 core frame, 2 side by side
extern int hle_on;               // key "hle": 1 GPU-drawn 3D, 0 the SH2s' picture
extern int resolution;           // 0 window's, 1, 2, 4 times the console's
extern int msaa;
extern int exact_vertices;
extern int picodrive_green;
extern int blend_dither;
extern int smooth;               // 0 to 4
extern int widescreen;           // 0 to 3
extern int far_view;             // 0, 1, 2
extern int detailed_opponents;
extern int fullscreen;
extern int analog;
extern int stick_dead_zone;      // percent, 0 to 30
extern int trigger_dead_zone;    // percent, 0 to 30
extern int far_tiles;
extern int haze_start;           // thousands of world units
extern int haze_end;

// One table row. Only values 0 to 31 can ever be loaded; bit v of `allowed`
// set means v may be.
struct settings_row {
    const char *key;             // at most SETTINGS_KEY_LIMIT characters [a-z_0-9]
    int *variable;
    uint32_t allowed;
    const char *description;
    int default_value;           // the variable's built-in value
};

constexpr int SETTINGS_COUNT = 18;
constexpr int SETTINGS_KEY_LIMIT = 31;
constexpr int SETTINGS_LINE_BUFFER = 256;   // longer lines are read in pieces
constexpr int SETTINGS_PATH_LIMIT = 1024;   // a longer file name is not written
extern const settings_row settings[SETTINGS_COUNT];

constexpr const char *SETTINGS_FILE_NAME = "zelk.ini";
constexpr const char *SETTINGS_HEADER =
    "zelk settings: the menu (Esc) and keys 1 to 9 change most of these while playing, "
    "and this file is rewritten";

// 0 when the file cannot be opened (nothing changes), else 1 after reading it
// all, whether or not any line matched.
int settings_load(const char *path, const settings_row *table, int count);
// Rewrites the file atomically (temporary file beside it, flushed to disk,
// renamed over it): 0 when that failed at any step, and the old file is then
// untouched, else 1. Callers ignore the result: a failed rewrite keeps the
// values in memory.
int settings_save(const char *path, const char *header, const settings_row *table, int count);
// The running program's rewrite of "zelk.ini" beside it after a change from
// the keyboard or the menu. When the file cannot be written (a read-only
// folder, a full disk) the values in memory stay in force and the file now
// holds older ones: settings_stale is set until a rewrite succeeds, so that
// opening the menu does not read those older values back over the player's
// change. The first failure after a success prints "settings cannot be saved
// to <path>" on standard error and leaves news for the player that
// settings_take_unsaved_news hands out once. 1 when the file was written.
// Example: in a read-only folder key 7 steps widescreen 1 to 2; the line is
// printed, the notice follows, and the menu opened later still shows 21:9.
int settings_rewrite(void);
extern int settings_stale;
// 1 once after a rewrite failed that followed a good one (or none), else 0.
int settings_take_unsaved_news(void);
constexpr const char *SETTINGS_NOT_SAVED_NOTICE = "Settings cannot be saved";

// Puts every variable of the table back to its built-in default.
void settings_restore_defaults(const settings_row *table, int count);
