// Scene choice: the shown picture without smooth motion, the in-between
// picture with it, the picture interval per smooth setting, and the sky offset
// that keeps the wide sky in step with an in-between camera.
#include "renderer/picture_facts.h"
#include "renderer/scene_choice.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"
#include "support/scene_kit.h"

#include "hle/capture.h"
#include "hle/smooth.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class SceneChoice : public testing::Test {
protected:
    int saved_smooth = smooth, saved_seen = scenes_seen, saved_plane = plane_b_hscroll_now;
    int saved_scrolls[SKY_SCROLL_RING] = {};
    const hle_picture_t *saved_visible = hle_visible;
    void SetUp() override { memcpy(saved_scrolls, sky_scrolls, sizeof saved_scrolls); }
    void TearDown() override
    {
        smooth = saved_smooth;
        scenes_seen = saved_seen;
        plane_b_hscroll_now = saved_plane;
        memcpy(sky_scrolls, saved_scrolls, sizeof saved_scrolls);
        hle_visible = saved_visible;
    }
};

TEST_F(SceneChoice, StepPerSmoothSetting)
{
    const double steps[] = {0, 0, 1.5, 1, 2, 0, 0};
    for (int setting = 0; setting < 7; setting++)
        EXPECT_EQ(hle_smooth_step(setting), steps[setting]) << setting;
    EXPECT_EQ(hle_smooth_step(-1), 0);
}

TEST_F(SceneChoice, NothingWithoutAVisibleScene)
{
    hle_visible = nullptr;
    for (int setting = 0; setting <= 4; setting++) {
        smooth = setting;
        double sky = 99;
        EXPECT_EQ(hle_to_draw(0.5, &sky), nullptr);
        EXPECT_EQ(sky, 0.0);
    }
}

TEST_F(SceneChoice, SmoothOffDrawsTheVisibleScene)
{
    static hle_picture_t shown;
    shown.scene_number = 7;
    shown.camera_t = 1.0;
    hle_visible = &shown;
    smooth = 0;
    double sky = 99;
    EXPECT_EQ(hle_to_draw(0.25, &sky), &shown);
    EXPECT_EQ(sky, 0.0);
    // Smooth on but nothing captured: the in-between builder has none, the
    // visible scene is drawn with no sky shift.
    kit_reset();
    smooth = 1;
    sky = 99;
    EXPECT_EQ(hle_to_draw(0.25, &sky), &shown);
    EXPECT_EQ(sky, 0.0);
}

TEST_F(SceneChoice, WrapIntoHalfAPlaneEachWay)
{
    const double cases[][2] = {{0, 0},     {511, 511},   {512, -512}, {-512, -512}, {-513, 511},
                               {1023, -1}, {1024, 0},    {-991, 33},  {2100.5, 52.5}, {-1500.25, -476.25}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(hle_wrap_scroll(c[0]), c[1]) << c[0];
}

// An in-between picture of scene s with blend weight t.
hle_picture_t in_between(int scene, double t)
{
    hle_picture_t p{};
    p.scene_number = scene;
    p.camera_t = t;
    return p;
}

TEST_F(SceneChoice, SkyOffsetBetweenTheRecordedScrolls)
{
    struct sky_case {
        int scene, seen;
        double t;
        int prev, cur, plane;
        double offset;
    };
    const sky_case cases[] = {
        // Across the plane's wrap: d = 44, p = 1011, 20 - 1011 wraps to 33.
        {5, 5, 0.25, 1000, 20, 20, 33},
        // The other way round: d = -44, p = 20 - 33 = -13, 1000 - (-13) wraps to -11.
        {6, 7, 0.75, 20, 1000, 1000, -11},
        // Exactly 102 pixels is a cut; 101.5 is still motion.
        {9, 9, 0.0, 300, 300, 402, 0},
        {9, 9, 0.5, 300, 301, 402, 101.5},
        {9, 9, 0.0, 300, 300, 198, 0},
        // Up to two scenes behind the last one seen; three is too old.
        {10, 12, 0.5, 100, 140, 140, 20},
        {10, 13, 0.5, 100, 140, 140, 0},
        // Scene 1 is the first with a scene before it; scene 0 has none; a
        // scene not yet seen has no scroll.
        {1, 1, 0.5, 100, 140, 140, 20},
        {0, 0, 0.5, 100, 140, 140, 0},
        {11, 10, 0.5, 100, 140, 140, 0},
    };
    for (const sky_case &c : cases) {
        memset(sky_scrolls, 0, sizeof sky_scrolls);
        sky_scrolls[((c.scene - 1) % SKY_SCROLL_RING + SKY_SCROLL_RING) % SKY_SCROLL_RING] = c.prev;
        sky_scrolls[c.scene % SKY_SCROLL_RING] = c.cur;
        scenes_seen = c.seen;
        plane_b_hscroll_now = c.plane;
        hle_picture_t p = in_between(c.scene, c.t);
        EXPECT_DOUBLE_EQ(hle_sky_offset(&p), c.offset) << "scene " << c.scene << " seen " << c.seen;
    }
}

TEST_F(SceneChoice, SmoothOnDrawsTheInBetweenPictureWithItsSkyOffset)
{
    kit_reset();
    kit_camera_at(0, 0, 0);
    kit_focal(0x400);
    uint32_t square = kit_square_model(KIT_MODEL_AREA, 0x1100);
    // Two captures three frames apart, the camera moving forward.
    kit_record(14, {1, 0, 0, 0x40, 0, 0, 0, 0, square});
    ASSERT_NE(kit_capture(2), nullptr);
    kit_finish_and_flip();
    hle_on_frame_end();
    hle_on_frame_end();
    kit_record(14, {1, 0, 0, 0x30, 0, 0, 0, 0, square});
    ASSERT_NE(kit_capture(2), nullptr);
    hle_visible = kit_finish_and_flip();
    ASSERT_NE(hle_visible, nullptr);
    const int s = hle_visible->scene_number;
    scenes_seen = s;
    sky_scrolls[(s - 1) % SKY_SCROLL_RING] = 1000;
    sky_scrolls[s % SKY_SCROLL_RING] = 20;
    plane_b_hscroll_now = 20;
    for (int setting = 1; setting <= 4; setting++) {
        smooth = setting;
        double sky = 0;
        const hle_picture_t *r = hle_to_draw(0.5, &sky);
        ASSERT_EQ(r, &hle_smooth_frame) << setting;
        EXPECT_EQ(r->scene_number, s);
        EXPECT_EQ(r->first_line, hle_visible->first_line);
        double p = 1000 + 44 * r->camera_t;
        EXPECT_NEAR(sky, hle_wrap_scroll(20 - p), 1e-9) << setting;
    }
}

} // namespace
