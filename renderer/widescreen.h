// Widescreen geometry: how many console columns the picture gains on each side
// for the `widescreen` setting, and the aspect of the window area that decides
// it for the "window's shape" setting. The composite, the 3D drawing size, the
// HUD moves, the side reach of the scene builder and the initial window width
// all take their width from here.
//
// A console pixel is 32/35 of a line wide. For a target width of W lines the
// picture needs W / (32/35) columns, so each side gains
//   added_columns = max(0, round((W * 35 / 32 - 320) / 2)).
// Example, 16:9: W = 224 * 16 / 9 = 398.22 lines = 435.56 columns, so each
// side gains round(57.78) = 58 and the picture is 436 columns wide.
#pragma once

constexpr int CONSOLE_COLUMNS = 320;                 // the console's own picture
constexpr int CONSOLE_LINES = 224;                   // lines of a full console picture
constexpr double CONSOLE_PIXEL_ASPECT = 32.0 / 35.0; // width of a pixel in lines
constexpr double WIDEST_AREA_ASPECT = 32.0 / 9.0;    // cap for the window's shape

// The `widescreen` setting values.
enum : int {
    WIDESCREEN_OFF = 0,        // the console's 4:3
    WIDESCREEN_16_9 = 1,
    WIDESCREEN_21_9 = 2,       // 43:18
    WIDESCREEN_WINDOW = 3,     // the shape of the window area
};

// Width / height of the area the composite is fitted into. 16/9 until the
// first placement; written only by the picture placement at each refresh.
extern double area_aspect;

// Columns added on each side for a setting and an area aspect (the aspect
// only matters for WIDESCREEN_WINDOW, capped at 32/9).
int widescreen_added_columns(int setting, double aspect);
// The same for the current `widescreen` setting and area_aspect.
int added_columns(void);
// 320 + 2 x added_columns().
int console_columns(void);
