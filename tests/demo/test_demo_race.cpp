// The demo race through the machine's real hooks: the scene protocol as the
// front end sees it.
#include "demo_fixture.h"
#include "hle/capture.h"
#include "shell/frame_loop.h"

#include <cstdlib>

TEST_F(DemoRace, LooksRight)
{
    demo_run_frames(60, 0);
    demo_write_screen("/tmp/dm/menu.ppm");
    demo_run_frames(300, 0);
    demo_write_screen("/tmp/dm/race.ppm");
    EXPECT_GT(hle_scene_count(), 50);
}
