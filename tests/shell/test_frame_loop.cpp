// The frame loop run for real (in a window on the X server when there is one,
// else on SDL's offscreen driver; the stand-in machine on a synthetic
// cartridge) in a child process, stopped by a quit request that a
// machine program posts from inside an emulated frame, exactly as a window
// close arrives. The child ends with _exit after writing what it saw, so the
// test sees the loop's exit status, its standard output and its counters.
#include "shell/program_run.h"
#include "support/child_process.h"
#include "support/rom_image.h"

#include "core/core.h"
#include "console/stand_in/stand_in.h"
#include "picture/window.h"
#include "shell/frame_loop.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

static constexpr uint32_t ROM_SIZE = 0x10000;
// A loop that never ends fails its test after this long; a software driver
// on a busy machine may take a second or two a refresh, and the longest run
// here needs 65 refreshes. Below the test runner's limit of 300 s.
static constexpr int LOOP_LIMIT_SECONDS = 280;

// Frame at whose start the quit request is posted (0: before the loop).
static int quit_frame;
static int frames_begun;
static char title_at_quit[128];

static void post_quit(void)
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

static void quit_at_frame(int line)
{
    if (line != 0 || ++frames_begun != quit_frame)
        return;
    snprintf(title_at_quit, sizeof title_at_quit, "%s", SDL_GetWindowTitle(main_window));
    post_quit();
}

struct loop_run_t {
    int status = -1;
    std::string out;
    long frames = -1, pace = -1, race = -1;
    long history_sum = -1, history_span = -1;
    pace_entry_t newest{};
    std::string title;
};

// The child: play-mode start-up on the offscreen driver, then the loop.
[[noreturn]] static void child(const std::string &folder)
{
    if (chdir(folder.c_str()) != 0 || !freopen("out.txt", "w", stdout) || !freopen("err.txt", "w", stderr))
        _exit(126);
    // The offscreen driver's swap does not wait, so drawing piles up behind
    // the uploads there; an X server paces the swaps.
    if (!getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !picture_start(0) || core_init("game.32x", 48000) != 0)
        _exit(125);
    machine_program = quit_at_frame;
    if (quit_frame == 0)
        post_quit();
    int status = frame_loop_run(main_window);
    fflush(stdout);
    FILE *f = fopen("result.txt", "w");
    if (!f)
        _exit(124);
    // The kept history: frames run over the entries still held, and the
    // frame counter's advance across them.
    int kept = pace_count < PACE_HISTORY_LENGTH ? pace_count : PACE_HISTORY_LENGTH;
    long sum = 0;
    for (int i = pace_count - kept; i < pace_count; i++)
        sum += pace_history[i % PACE_HISTORY_LENGTH].frames_run;
    const pace_entry_t &oldest = pace_history[(pace_count - kept) % PACE_HISTORY_LENGTH];
    const pace_entry_t &newest = pace_history[(pace_count - 1) % PACE_HISTORY_LENGTH];
    fprintf(f, "%d %d %d %ld %d\n%d %d %d %d %.3f\n%s\n", emulated_frames, pace_count, race_pictures, sum,
            newest.frame - oldest.frame + oldest.frames_run, newest.frame, newest.frames_run,
            newest.visible_scene, newest.drawn_scene, newest.camera_t, title_at_quit);
    fclose(f);
    _exit(status);
}

static loop_run_t run_loop(int quit_at)
{
    loop_run_t r;
    std::string folder = temp_folder_make();
    if (folder.empty() || !rom_image_write_supported((folder + "/game.32x").c_str(), ROM_SIZE))
        return r;
    quit_frame = quit_at;
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        child(folder);
    int wstatus = child_wait(pid, LOOP_LIMIT_SECONDS);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = file_text(folder + "/out.txt");
    std::string result = file_text(folder + "/result.txt");
    char title[128] = {};
    sscanf(result.c_str(), "%ld %ld %ld %ld %ld %d %d %d %d %lf %127[^\n]", &r.frames, &r.pace, &r.race,
           &r.history_sum, &r.history_span, &r.newest.frame, &r.newest.frames_run, &r.newest.visible_scene,
           &r.newest.drawn_scene, &r.newest.camera_t, title);
    r.title = title;
    temp_folder_remove(folder);
    return r;
}

static int count_lines(const std::string &text)
{
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

TEST(FrameLoop, QuitDuringWarmUpPrintsNoStatistics)
{
    loop_run_t r = run_loop(0);
    ASSERT_EQ(r.status, 0) << r.out;
    // The OpenGL and display lines, nothing after them.
    EXPECT_EQ(r.out.rfind("OpenGL: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\ndisplay "), std::string::npos) << r.out;
    EXPECT_EQ(count_lines(r.out), 2) << r.out;
    // The refresh in which the quit arrived still completed.
    EXPECT_EQ(r.pace, 1);
}

TEST(FrameLoop, QuitAfterWarmUpPrintsStatisticsAndKeepsHistory)
{
    // Frame 260 begins after about four seconds of play. At most four frames
    // run per refresh, so at least 65 refreshes have passed by then, past the
    // warm-up however slowly a software driver draws the picture.
    loop_run_t r = run_loop(260);
    ASSERT_EQ(r.status, 0) << r.out;
    // The two timing lines follow the OpenGL and display lines; the audio
    // output adds its own line after them.
    ASSERT_GE(count_lines(r.out), 4) << r.out;
    size_t after_timing = 0;
    for (int i = 0; i < 4; i++)
        after_timing = r.out.find('\n', after_timing) + 1;
    EXPECT_TRUE(after_timing == r.out.size() || r.out.compare(after_timing, 7, "audio: ") == 0) << r.out;
    long vsyncs = -1, frames = -1;
    size_t stats = r.out.find('\n', r.out.find("\ndisplay ") + 1) + 1;
    ASSERT_EQ(sscanf(r.out.c_str() + stats, "%ld vsyncs, %ld frames emulated; vsync interval", &vsyncs, &frames), 2)
        << r.out;
    EXPECT_NE(r.out.find("\nper vsync: emulate "), std::string::npos);
    // Every refresh wrote one history entry; every frame went through
    // run_frame; the refresh that saw the quit still ran its frames.
    EXPECT_EQ(vsyncs, r.pace);
    EXPECT_GT(vsyncs, WARM_UP_REFRESHES);
    EXPECT_EQ(frames, r.frames);
    EXPECT_GE(r.frames, 260);
    EXPECT_EQ(r.race, 0);   // no race pictures from a cartridge that sends no scene
    // Round-robin history: the newest entry holds the final counter, and the
    // frames run over the kept entries add up to the counter's advance.
    EXPECT_EQ(r.newest.frame, r.frames);
    EXPECT_EQ(r.history_sum, r.history_span);
    EXPECT_EQ(r.newest.visible_scene, -1);
    EXPECT_EQ(r.newest.drawn_scene, -1);
    EXPECT_DOUBLE_EQ(r.newest.camera_t, -1.0);
    // After more than a second the title carries the rates.
    double fps = -1, game = -1;
    EXPECT_EQ(sscanf(r.title.c_str(), "Zelkmere 1.2.2 - %lf fps (Game %lf)", &fps, &game), 2) << r.title;
    EXPECT_GT(game, 0);
}
