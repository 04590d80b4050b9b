// Widescreen geometry from the setting and the window area's aspect.
#include "renderer/widescreen.h"

#include "shell/settings.h"

#include <cmath>

double area_aspect = 16.0 / 9.0;

// Target picture width in console lines for each setting. Unknown values get
// 4:3 in lines, which is 3 columns a side wider than the console's 320
// columns (its pixels are narrower than square).
static double target_width_lines(int setting, double aspect)
{
    switch (setting) {
    case WIDESCREEN_16_9:
        return CONSOLE_LINES * 16.0 / 9.0;
    case WIDESCREEN_21_9:
        return CONSOLE_LINES * 43.0 / 18.0;
    case WIDESCREEN_WINDOW:
        return CONSOLE_LINES * std::fmin(aspect, WIDEST_AREA_ASPECT);
    default:
        return CONSOLE_LINES * 4.0 / 3.0;
    }
}

int widescreen_added_columns(int setting, double aspect)
{
    if (setting == WIDESCREEN_OFF)
        return 0;
    double columns = target_width_lines(setting, aspect) / CONSOLE_PIXEL_ASPECT;
    long added = std::lround((columns - CONSOLE_COLUMNS) / 2.0);   // halves away from zero
    return added > 0 ? static_cast<int>(added) : 0;
}

int added_columns(void)
{
    return widescreen_added_columns(widescreen, area_aspect);
}

int console_columns(void)
{
    return CONSOLE_COLUMNS + 2 * added_columns();
}
