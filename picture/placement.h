// Where the picture goes in the window at each display refresh. The picture is
// always shown at the console's pixel aspect (a console pixel is 32/35 as wide
// as a line is high), letterboxed or pillarboxed in black, never stretched.
//
// Rectangles are GL viewports: x and y from the bottom-left of the drawable,
// in drawable pixels. Fitting a picture of aspect a into an area w x h: when
// w / h <= a the picture is w wide and round(w / a) high, else h high and
// round(a x h) wide, centred with integer-division offsets.
// Example: 1920 x 1080, 16:9 (436 columns), 224 lines: a = 436 x 32/35 / 224
// = 1.7796, so the composite is 1920 x 1079 at (0, 0); the core's frame
// (a = 1.3061) is 1411 x 1080 at (254, 0).
#pragma once

struct picture_rect_t {
    int x, y, w, h;
};

struct placement_t {
    picture_rect_t core_frame;   // the core's own frame (views 1 and 2)
    picture_rect_t composite;    // the composite (views 0 and 2)
    double area_aspect;          // width / height of the composite's area
    int added_columns;           // for the `widescreen` setting and that aspect
    int console_columns;
};

// The view setting values.
enum : int { VIEW_COMPOSITE = 0, VIEW_CORE_FRAME = 1, VIEW_SIDE_BY_SIDE = 2 };

// Side reach below which the scene builder's own reach is never cut.
constexpr int SIDE_REACH_MINIMUM = 512;

// Fits a picture of aspect a into the area starting at column area_x, area_w
// wide and h high (the area always spans the full height).
picture_rect_t fit_picture(double aspect, int area_x, int area_w, int h);
// The placement for a drawable of dw x dh, the view and widescreen settings
// and the core's visible line count. A drawable without area (0 wide or high,
// a minimised window) gives empty rectangles and an area aspect of 16/9.
placement_t place_picture(int dw, int dh, int view_setting, int widescreen_setting, int visible_lines);
// How far to the sides the scene builder must reach for added columns:
// ceil((160 + added) x 1024 / 436), at least SIDE_REACH_MINIMUM.
int side_reach_for(int added);
