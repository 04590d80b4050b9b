// Picture placement as plain arithmetic over sizes, so every case can be
// checked without a window.
#include "picture/placement.h"

#include "renderer/widescreen.h"

#include <cmath>

// The scene builder's side reach grows with the picture's half-width: 1024
// world units per 436 columns of half-width, so the 16:9 picture (218 columns
// a side) needs exactly the minimum of 512.
static constexpr int REACH_PER_HALF_WIDTH = 1024;
static constexpr int REACH_HALF_WIDTH_COLUMNS = 436;

picture_rect_t fit_picture(double aspect, int area_x, int area_w, int h)
{
    picture_rect_t r{area_x, 0, 0, 0};
    if (area_w <= 0 || h <= 0)
        return r;
    if (static_cast<double>(area_w) / h <= aspect) {
        r.w = area_w;
        r.h = static_cast<int>(std::lround(area_w / aspect));
    } else {
        r.h = h;
        r.w = static_cast<int>(std::lround(aspect * h));
    }
    r.x = area_x + (area_w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

placement_t place_picture(int dw, int dh, int view_setting, int widescreen_setting, int visible_lines)
{
    placement_t p{};
    int core_w = view_setting == VIEW_SIDE_BY_SIDE ? dw / 2 : dw;
    int area_x = view_setting == VIEW_SIDE_BY_SIDE ? dw / 2 : 0;
    int area_w = dw - area_x;
    p.area_aspect = (area_w > 0 && dh > 0) ? static_cast<double>(area_w) / dh : 16.0 / 9.0;
    p.added_columns = widescreen_added_columns(widescreen_setting, p.area_aspect);
    p.console_columns = CONSOLE_COLUMNS + 2 * p.added_columns;
    if (visible_lines <= 0)
        return p;
    double console_aspect = CONSOLE_COLUMNS * CONSOLE_PIXEL_ASPECT / visible_lines;
    double composite_aspect = p.console_columns * CONSOLE_PIXEL_ASPECT / visible_lines;
    p.core_frame = fit_picture(console_aspect, 0, core_w, dh);
    p.composite = fit_picture(composite_aspect, area_x, area_w, dh);
    return p;
}

int side_reach_for(int added)
{
    int numerator = REACH_PER_HALF_WIDTH * (CONSOLE_COLUMNS / 2 + added);
    int reach = (numerator + REACH_HALF_WIDTH_COLUMNS - 1) / REACH_HALF_WIDTH_COLUMNS;
    return reach < SIDE_REACH_MINIMUM ? SIDE_REACH_MINIMUM : reach;
}
