// One refresh's drawing as the frame loop does it, on the real driver: the
// race's 3D of this refresh is drawn before the composite that lays it into
// the window, so the window shows it at once, not a refresh later.
#include "gl_context.h"
#include "picture_kit.h"

#include "core/core.h"
#include "picture/gl_functions.h"
#include "picture/upload.h"
#include "picture/window.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(RefreshOrder, TheThreeDOfThisRefreshIsInItsPicture)
{
    if (!test_gl_ready())
        GTEST_SKIP() << "no GL 3.3 context available";
    pkit_reset();
    int *used[] = {&view, &hle_on, &smooth, &widescreen, &resolution, &msaa, &far_view, &blend_dither};
    int saved[8];
    for (int i = 0; i < 8; i++)
        saved[i] = *used[i];
    view = 0;
    hle_on = 1;
    smooth = 0;
    widescreen = 0;
    resolution = 1;
    msaa = 0;
    far_view = 0;
    blend_dither = 0;
    // A race picture: one polygon over the whole 3D band in palette entry
    // 0x41, pure green; the 32X layer shows entry 0 (black) everywhere.
    machine.palette[0x41] = 0x1F << 5;
    pkit_run_frame();
    hle_picture_t *scene = pkit_scene(16, 207, 2);
    hle_polygon_t &p = scene->polygons[scene->polygon_count++];
    p.colour = 0x4100;
    p.corners = 4;
    const float fx[4] = {-170, 170, 170, -170}, fy[4] = {120, 120, -120, -120};
    for (int j = 0; j < 4; j++) {
        p.fx[j] = fx[j];
        p.fy[j] = fy[j];
        p.x[j] = static_cast<int16_t>(fx[j]);
        p.y[j] = static_cast<int16_t>(fy[j]);
    }
    hle_visible = scene;
    upload_frame(scene);
    SDL_SetWindowSize(main_window, 640, 448);
    place_and_draw(main_window);
    ASSERT_EQ(drawn_hle, scene);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(main_window, &dw, &dh);
    uint8_t centre[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(dw / 2, dh / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 0);
    hle_visible = nullptr;
    for (int i = 0; i < 8; i++)
        *used[i] = saved[i];
    kit_reset_machine();
}
