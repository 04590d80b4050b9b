// Picture placement in the window: fitted rectangles at the console's pixel
// aspect for each view, the area aspect, the side reach, and the window
// widths derived from the picture shape.
#include "picture/placement.h"
#include "picture/window.h"
#include "renderer/widescreen.h"

#include <gtest/gtest.h>

struct rect_case {
    const char *what;
    int dw, dh, view, widescreen_setting, lines;
    picture_rect_t core_frame, composite;
    int added;
};

static void expect_rect(const picture_rect_t &got, const picture_rect_t &want, const char *what,
                        const char *which)
{
    EXPECT_EQ(got.x, want.x) << what << " " << which;
    EXPECT_EQ(got.y, want.y) << what << " " << which;
    EXPECT_EQ(got.w, want.w) << what << " " << which;
    EXPECT_EQ(got.h, want.h) << what << " " << which;
}

TEST(Placement, RectanglesForViewsAndShapes)
{
    // Core frame aspect at 224 lines: 320 x 32/35 / 224 = 1.30612.
    // 16:9 composite: 436 x 32/35 / 224 = 1.77959.
    const rect_case cases[] = {
        // 1920/1080 = 1.7778 <= 1.77959: 1920 wide, round(1078.90) = 1079 high.
        // Core frame: 1080 high, round(1410.6) = 1411 wide at (1920-1411)/2 = 254.
        {"1920x1080 16:9", 1920, 1080, 0, 1, 224, {254, 0, 1411, 1080}, {0, 0, 1920, 1079}, 58},
        // widescreen 0: the composite is the core frame's shape.
        {"1920x1080 4:3", 1920, 1080, 0, 0, 224, {254, 0, 1411, 1080}, {254, 0, 1411, 1080}, 0},
        // view 2: left 800 x 600 holds the core frame 784 x 600 at 8; the right
        // 800 x 600 (area aspect 4/3) holds the composite 800 x round(449.5) = 450
        // at (800, 75).
        {"view 2 1600x600", 1600, 600, 2, 1, 224, {8, 0, 784, 600}, {800, 75, 800, 450}, 58},
        // Odd width: left 800, right 801 wide; 21:9 (586 columns, a = 2.39184):
        // composite 801 x round(334.89) = 335 at (800, 132).
        {"view 2 1601x600 21:9", 1601, 600, 2, 2, 224, {8, 0, 784, 600}, {800, 132, 801, 335}, 133},
        // widescreen 3 in 3000 x 600: aspect 5 capped, 872 columns, a = 3.55918;
        // composite 600 high, round(2135.51) = 2136 wide at (3000 - 2136) / 2 = 432.
        {"shape 3000x600", 3000, 600, 0, 3, 224, {1108, 0, 784, 600}, {432, 0, 2136, 600}, 276},
        // 240 lines: core frame a = 1.21905; in 1000 x 1000: 1000 x 820 at (0, 90).
        {"240 lines", 1000, 1000, 1, 0, 240, {0, 90, 1000, 820}, {0, 90, 1000, 820}, 0},
    };
    for (const rect_case &c : cases) {
        placement_t p = place_picture(c.dw, c.dh, c.view, c.widescreen_setting, c.lines);
        expect_rect(p.core_frame, c.core_frame, c.what, "core frame");
        expect_rect(p.composite, c.composite, c.what, "composite");
        EXPECT_EQ(p.added_columns, c.added) << c.what;
        EXPECT_EQ(p.console_columns, 320 + 2 * c.added) << c.what;
    }
}

TEST(Placement, AreaAspectIsTheCompositeArea)
{
    EXPECT_DOUBLE_EQ(place_picture(1600, 600, 2, 1, 224).area_aspect, 800.0 / 600.0);
    EXPECT_DOUBLE_EQ(place_picture(1600, 600, 0, 1, 224).area_aspect, 1600.0 / 600.0);
    EXPECT_DOUBLE_EQ(place_picture(1601, 600, 2, 1, 224).area_aspect, 801.0 / 600.0);
}

TEST(Placement, EmptyDrawableGivesEmptyRectangles)
{
    placement_t p = place_picture(0, 0, 0, 3, 224);
    EXPECT_EQ(p.composite.w, 0);
    EXPECT_EQ(p.composite.h, 0);
    EXPECT_EQ(p.core_frame.w, 0);
    EXPECT_DOUBLE_EQ(p.area_aspect, 16.0 / 9.0);
    EXPECT_EQ(place_picture(800, 600, 0, 1, 0).composite.w, 0);
}

TEST(Placement, SideReach)
{
    // ceil((160 + added) x 1024 / 436), at least 512:
    // 0 -> 376 -> 512; 58 -> 512 exactly; 59 -> 514.3 -> 515; 133 -> 688.1 -> 689;
    // 276 -> 1024 exactly.
    const int added[] = {0, 58, 59, 133, 276};
    const int reach[] = {512, 512, 515, 689, 1024};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(side_reach_for(added[i]), reach[i]) << added[i];
}

TEST(Placement, WindowWidthsForPictureShape)
{
    // round(columns x 672 x 32/35 / 224) = round(columns x 96 / 35).
    EXPECT_EQ(window_start_width(0), 878);    // 877.7
    EXPECT_EQ(window_start_width(1), 1196);   // 1195.9
    EXPECT_EQ(window_start_width(2), 1607);   // 1607.3
    EXPECT_EQ(window_start_width(3), 1196);   // 16/9 at start
    EXPECT_EQ(window_start_width(9), 894);    // 326 columns: 894.2
    EXPECT_EQ(window_width_for(600, 436), 1068);   // 436 x 600 x 32/35 / 224 = 1067.76
}
