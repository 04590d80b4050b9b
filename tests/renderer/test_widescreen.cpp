// Widescreen geometry: columns added on each side for every setting, and the
// window's-shape setting following the area aspect up to its cap.
#include "renderer/widescreen.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

struct added_case {
    int setting;
    double aspect;
    int added;
};

TEST(Widescreen, AddedColumnsForEachSetting)
{
    // W lines / (32/35) columns, minus 320, halved and rounded:
    // 16:9   398.22 -> 435.56 -> 57.78 -> 58
    // 21:9   535.11 -> 585.28 -> 132.64 -> 133
    // shape 5 capped at 32/9: 796.44 -> 871.11 -> 275.56 -> 276
    // shape 4/3: 298.67 -> 326.67 -> 3.33 -> 3
    // shape 1.0: 224 lines -> 245 columns, below 320 -> 0
    // unknown (7): 4:3 as for shape 4/3 -> 3
    const added_case cases[] = {
        {WIDESCREEN_OFF, 5.0, 0},        {WIDESCREEN_16_9, 1.0, 58},
        {WIDESCREEN_21_9, 1.0, 133},     {WIDESCREEN_WINDOW, 5.0, 276},
        {WIDESCREEN_WINDOW, 32.0 / 9.0, 276}, {WIDESCREEN_WINDOW, 4.0 / 3.0, 3},
        {WIDESCREEN_WINDOW, 1.0, 0},     {WIDESCREEN_WINDOW, 16.0 / 9.0, 58},
        {7, 16.0 / 9.0, 3},
    };
    for (const added_case &c : cases)
        EXPECT_EQ(widescreen_added_columns(c.setting, c.aspect), c.added)
            << "setting " << c.setting << " aspect " << c.aspect;
}

TEST(Widescreen, CurrentGeometryReadsSettingAndAreaAspect)
{
    int saved_setting = widescreen;
    double saved_aspect = area_aspect;
    widescreen = WIDESCREEN_WINDOW;
    area_aspect = 3000.0 / 600.0;
    EXPECT_EQ(added_columns(), 276);
    EXPECT_EQ(console_columns(), 872);
    widescreen = WIDESCREEN_OFF;
    EXPECT_EQ(console_columns(), 320);
    widescreen = WIDESCREEN_21_9;
    EXPECT_EQ(console_columns(), 586);
    widescreen = saved_setting;
    area_aspect = saved_aspect;
}
