// The demo race through the machine's real hooks, as the front end sees it:
// a menu of command 5 scenes, then the race's command 2 scenes, one every
// third frame; each picture marked finished by the master and shown at the
// flip that follows; the displayed frame buffer holding exactly the SH2 fill
// of the shown picture; in-between pictures for smooth motion.
#include "demo_fixture.h"
#include "demo/program.h"
#include "check/sh2_fill.h"
#include "check/sh2_span.h"
#include "core/core.h"
#include "console/stand_in/bus_sh2.h"
#include "console/stand_in/dreq.h"
#include "core/hooks.h"
#include "hle/capture.h"
#include "hle/smooth.h"
#include "shell/forwarders.h"
#include "shell/frame_loop.h"

#include <cstring>
#include <vector>

static constexpr int MENU_FRAMES = DEMO_MENU_TICKS * DEMO_FRAMES_PER_TICK;

struct frame_note_t {
    int captured;           // scenes captured during the frame
    int command;            // the newest snapshot's command
    int came;               // scene_number of the picture that came on display, -1 none
    int shown_scene;        // scene_number of hle_shown after the frame, -1 none
    int scene_count;        // scenes captured since start, after the frame
};

static std::vector<frame_note_t> run_noting(int frames)
{
    std::vector<frame_note_t> notes;
    for (int i = 0; i < frames; i++) {
        int before = hle_scene_count();
        const hle_picture_t *came = run_frame(0);
        const hle_picture_t *shown = hle_shown();
        notes.push_back({ hle_scene_count() - before, hle_capture.snapshots[1].command,
                          came ? came->scene_number : -1,
                          shown ? shown->scene_number : -1, hle_scene_count() });
    }
    return notes;
}

TEST_F(DemoRace, MenuThenRaceScenesEveryThirdFrame)
{
    std::vector<frame_note_t> notes = run_noting(MENU_FRAMES + 240);
    int first = -1, menu_scenes = 0, race_scenes = 0;
    for (int i = 0; i < (int)notes.size(); i++) {
        ASSERT_LE(notes[i].captured, 1) << i;
        if (!notes[i].captured)
            continue;
        if (first < 0)
            first = i;
        EXPECT_EQ((i - first) % DEMO_FRAMES_PER_TICK, 0) << i;
        (notes[i].command == 5 ? menu_scenes : race_scenes)++;
        if (notes[i].command == 2) {
            EXPECT_GT(i, MENU_FRAMES - 6) << "race scene during the menu";
        }
    }
    ASSERT_GE(first, 0);
    EXPECT_LT(first, 6);
    EXPECT_GE(menu_scenes, DEMO_MENU_TICKS - 2);
    EXPECT_GE(race_scenes, 240 / DEMO_FRAMES_PER_TICK - 1);
    EXPECT_EQ(notes.back().command, 2);
}

// The picture captured in a frame is finished by the master and shown at the
// flip in the same frame's blank; the two frames after keep it on display.
TEST_F(DemoRace, FinishedAndFlipKeepOnePictureOnDisplay)
{
    run_frame(0);
    std::vector<frame_note_t> notes = run_noting(MENU_FRAMES + 90);
    int shown_changes = 0;
    for (int i = 1; i < (int)notes.size(); i++) {
        const frame_note_t &n = notes[i];
        if (n.captured) {
            EXPECT_EQ(n.came, n.scene_count) << i;
            EXPECT_EQ(n.shown_scene, n.scene_count) << i;
            EXPECT_NE(n.shown_scene, notes[i - 1].shown_scene) << i;
            shown_changes++;
        } else {
            EXPECT_EQ(n.came, -1) << i;
            EXPECT_EQ(n.shown_scene, notes[i - 1].shown_scene) << i;
        }
    }
    EXPECT_GE(shown_changes, (MENU_FRAMES + 90) / 3 - 2);
}

// The order of one tick as the hooks report it: the 68000's command, the
// block's last word, the master's "finished", then the flip.
struct protocol_log_t {
    int command_at, last_word_at, finished_at, flips;
    int order;
};
static protocol_log_t plog;

static void logging_comm(uint32_t cpu, uint32_t pc, uint32_t offset, uint32_t value, uint32_t size)
{
    if (cpu == 0 && offset == 0x20)
        plog.command_at = ++plog.order;
    if (cpu == 1 && offset == 0x22 && (value & 0xFF) == 1)
        plog.finished_at = ++plog.order;
    on_comm_write(cpu, pc, offset, value, size);
}

static void logging_dreq(uint32_t sh2, uint32_t address, uint32_t word)
{
    if ((address & 0xDFFFFFFF) == 0x0600C9FE)
        plog.last_word_at = ++plog.order;
    on_dreq_write(sh2, address, word);
}

TEST_F(DemoRace, TickOrderCommandBlockFinishedFlip)
{
    run_noting(MENU_FRAMES + 12);
    zelk_comm_write_hook = logging_comm;
    zelk_dreq_write_hook = logging_dreq;
    for (int tick = 0; tick < 6; tick++) {
        plog = {};
        int flip_before = core_32x_vdp_regs()[CORE_32X_VDP_FB_CONTROL] & 1;
        for (int f = 0; f < DEMO_FRAMES_PER_TICK; f++)
            run_frame(0);
        EXPECT_EQ(plog.command_at, 1) << tick;
        EXPECT_EQ(plog.last_word_at, 2) << tick;
        EXPECT_EQ(plog.finished_at, 3) << tick;
        EXPECT_NE(core_32x_vdp_regs()[CORE_32X_VDP_FB_CONTROL] & 1, flip_before) << tick;
    }
    forwarders_install();
}

// What the master SH2 wrote in the frame buffer (its HUD items), recorded
// from the SH2 access hook.
static uint8_t master_wrote[2][CORE_FRAME_BUFFER_SIZE];

static void recording_access(uint32_t sh2, uint32_t, uint32_t address, uint32_t, uint32_t size,
                             uint32_t direction)
{
    uint32_t a = address & 0xDFFFFFFF;
    if (sh2 != 0 || direction != 1 || a < 0x04000000 || a >= 0x04040000)
        return;
    for (uint32_t i = 0; i < size; i++)
        master_wrote[core_32x_draw_buffer()][(a + i) % CORE_FRAME_BUFFER_SIZE] = 1;
}

// The displayed buffer holds the SH2 fill of the picture on display, pixel
// for pixel, wherever the master did not draw a HUD item over it.
TEST_F(DemoRace, DisplayedFrameBufferIsTheFillOfTheShownPicture)
{
    zelk_sh2_access_hook = recording_access;
    run_noting(MENU_FRAMES - 12);
    static uint8_t image[SH2_IMAGE_LINES * SH2_IMAGE_WIDTH];
    int checked = 0;
    for (int f = 0; f < 120; f++) {
        int fb = core_32x_draw_buffer();
        memset(master_wrote[fb], 0, sizeof master_wrote[fb]);
        run_frame(0);
        const hle_picture_t *p = hle_shown();
        if (!p || f % 3)
            continue;
        memset(image, 0, sizeof image);
        for (int i = 0; i < p->polygon_count; i++)
            sh2_draw_polygon(image, &p->polygons[i], p->first_line, p->last_line);
        int shown = core_32x_vdp_regs()[CORE_32X_VDP_FB_CONTROL] & 1;
        const uint8_t *fbuf = core_32x_frame_buffer(shown);
        int differ = 0, compared = 0;
        for (int line = 0; line < SH2_IMAGE_LINES; line++) {
            uint32_t start = (uint32_t)(fbuf[2 * line] << 8 | fbuf[2 * line + 1]) * 2;
            for (int x = 0; x < SH2_IMAGE_WIDTH; x++) {
                uint32_t o = (start + (uint32_t)x) % CORE_FRAME_BUFFER_SIZE;
                if (master_wrote[shown][o])
                    continue;
                compared++;
                differ += fbuf[o] != image[line * SH2_IMAGE_WIDTH + x];
            }
        }
        EXPECT_EQ(differ, 0) << "frame " << f << " command " << p->command;
        EXPECT_GT(compared, 60000);
        checked++;
    }
    EXPECT_GE(checked, 30);
    zelk_sh2_access_hook = nullptr;
}

// In-between pictures: after each capture the display moments of the next
// three frames blend the two latest scenes at rising weights, and the
// pictures move.
TEST_F(DemoRace, SmoothMotionGivesInBetweenPictures)
{
    run_noting(MENU_FRAMES + 150);
    while (!run_frame(0)) {
    }
    double last_t = -1;
    float last_x = 0;
    int moved = 0;
    for (int f = 0; f < DEMO_FRAMES_PER_TICK; f++) {
        const hle_picture_t *p = hle_interpolated(0.5, hle_visible, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->camera_t, (f + 0.5) / DEMO_FRAMES_PER_TICK, 1e-9);
        EXPECT_GT(p->camera_t, last_t);
        last_t = p->camera_t;
        ASSERT_GT(p->hud_from, 20);
        if (f > 0 && p->polygons[0].fx[0] != last_x)
            moved++;
        last_x = p->polygons[0].fx[0];
        if (f + 1 < DEMO_FRAMES_PER_TICK) {
            EXPECT_EQ(run_frame(0), nullptr);
        }
    }
    EXPECT_GE(moved, 1);
}

// A transfer that never ends (the master waiting for a block that was never
// sent) does not hold the race up: the next scene the 68000 announces starts
// over.
TEST_F(DemoRace, MasterWaitingForALostBlockTakesTheNextScene)
{
    run_noting(MENU_FRAMES + 30);
    sh2_poke16(0, DEMO_MASTER_STATE, 1);               // phase: receiving
    sh2_poke16(0, SH2_CHCR0 + 2, 0);                   // a transfer that is not there
    std::vector<frame_note_t> notes = run_noting(12);
    int shown = 0;
    for (const frame_note_t &n : notes)
        shown += n.came >= 0;
    EXPECT_GE(shown, 3);
}
