// The stand-in race of the check-mode tests, run on the machine without a
// picture: its scenes reach the scene capture through the hooks, come on
// display, and the frame buffer on display holds the SH2-exact fill of the
// picture on display, with the game's line table and the HUD box.
#include "support/race_game.h"

#include "check/check_compare.h"
#include "check/sh2_fill.h"
#include "check/sh2_span.h"
#include "core/core.h"
#include "console/stand_in/stand_in.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "picture/layers.h"
#include "shell/forwarders.h"
#include "support/machine_kit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct RaceGame : ::testing::Test {
    void SetUp() override
    {
        kit_reset_machine();
        layers_init();
        forwarders_install();
    }
    void TearDown() override
    {
        kit_reset_machine();
        hle_reset();
    }
};

uint8_t expected[224 * SH2_IMAGE_WIDTH];

TEST_F(RaceGame, ScenesComeOnDisplayAndTheDisplayedBufferHoldsTheirFill)
{
    for (int size : {0, 1}) {
        SCOPED_TRACE(size);
        SetUp();
        race_game_start(race_game_t{size, -1, 0});
        hle_set_near_limit(0);
        for (int frame = 0; frame < 5; frame++) {
            machine_run_frame(0);
            const hle_picture_t *fresh = hle_on_frame_end();
            ASSERT_NE(fresh, nullptr) << frame;
            ASSERT_GT(fresh->polygon_count, size ? 300 : 0);
            memset(expected, 1, sizeof expected);
            memset(expected + fresh->first_line * SH2_IMAGE_WIDTH, 0,
                   (size_t)(fresh->last_line - fresh->first_line + 1) * SH2_IMAGE_WIDTH);
            for (int i = 0; i < fresh->polygon_count; i++)
                sh2_draw_polygon(expected, &fresh->polygons[i], fresh->first_line, fresh->last_line);
            int drawn = 0;
            for (int line = 0; line < 224; line++)
                for (int x = 0; x < 320; x++) {
                    uint8_t want = (x >= 8 && x < 24 && line >= 20 && line < 28) ? 0xF0 : expected[line * 320 + x];
                    ASSERT_EQ(sh2_displayed_index(line, x), want) << line << "," << x;
                    drawn += want > 1 && want != 0xF0;
                }
            EXPECT_GT(drawn, 100);
        }
        EXPECT_EQ(race_game_frames(), 5);
    }
}

TEST_F(RaceGame, TheCameraMovesEveryTick)
{
    race_game_start(race_game_t{0, -1, 0});
    machine_run_frame(0);
    const hle_picture_t *first = hle_on_frame_end();
    ASSERT_NE(first, nullptr);
    int16_t y0 = first->polygons[0].y[0];
    machine_run_frame(0);
    const hle_picture_t *second = hle_on_frame_end();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->polygons[0].x[0] * 1000 + second->polygons[0].y[0], first->polygons[0].x[0] * 1000 + y0);
}

} // namespace
