// The play-mode frame loop: one iteration per display refresh, paced by the
// blocking swap with vsync on. Each iteration handles events, updates the
// title, runs 0 to 4 emulated frames as the pacing decides (shell/pacing.h),
// uploads and places the picture, draws it, records the refresh in the pace
// history and swaps. Quitting (window closed, SIGINT or SIGTERM, which SDL
// turns into a quit request) finishes the current refresh, prints the timing
// statistics and ends with status 0.
//
// Pace history: PACE_HISTORY_LENGTH entries written round-robin at
// pace_count mod PACE_HISTORY_LENGTH; pace_count counts every entry written.
// Example: after 250 refreshes pace_count is 250, the newest entry is at 9
// and the oldest still kept at 10.
#pragma once
#include "hle/scene.h"
#include "shell/pacing.h"

#include <SDL.h>
#include <cstdint>

constexpr int PACE_HISTORY_LENGTH = 240;
constexpr int NOTICE_LIMIT = 128;            // longer notices are cut
constexpr double NOTICE_SECONDS = 1.0;

// Counters of run_frame, for the whole run (check mode uses run_frame too):
// frames run, and frames after which the scene capture reported a new race
// picture. Only run_frame changes them.
extern int emulated_frames;
extern int race_pictures;
// The scene picture on display when the latest emulated frame began, or null.
// Set by run_frame; read by the upload and the scene choice.
extern const hle_picture_t *hle_visible;
// The scene picture drawn at this refresh (null when none) and the size it was
// drawn at (0 x 0 when none). Set by the loop at each refresh.
extern const hle_picture_t *drawn_hle;
extern int drawn_3d_w, drawn_3d_h;
// The sky offset the scene choice gave with drawn_hle (0 when none). Set by
// the loop at each refresh; the composite reads it.
extern double drawn_sky_offset;
// scenes_seen and sky_scrolls (the scene count at its last change and the
// plane-B scroll of each of the last four scenes) are kept by run_frame in
// renderer/picture_facts.h, where the scene choice reads them.

// Rates shown in the title, recomputed once a second by the loop.
extern double title_fps, title_game_fps;
// Counted since the last title update: drawn 3D pictures that were new, and
// emulated frames. The loop resets them.
extern int new_3d_pictures, new_emulated_frames;
// The on-screen statistics overlay is shown; toggled by the controls.
extern int debug_info;

// One line shown in the picture until a time (seconds of now_seconds).
struct notice_t {
    char text[NOTICE_LIMIT];
    double until;
};
extern notice_t notice;
// Shows text for NOTICE_SECONDS from now.
void set_notice(const char *text);

// One refresh in the pace history (read by the debug capture).
struct pace_entry_t {
    double time;          // seconds, after the emulated frames and drawing
    double interval;      // seconds between the two swaps before it
    int frames_run;
    double fraction;
    int frame;            // emulated_frames
    int visible_scene;    // scene_number of hle_visible, or -1
    int drawn_scene;      // scene_number of drawn_hle, or -1
    double camera_t;      // camera_t of drawn_hle, or -1.0
};
extern pace_entry_t pace_history[PACE_HISTORY_LENGTH];
extern int pace_count;

// Pacing as chosen at loop start, and the display moment between emulated
// frames at the latest refresh (0 to 1). Set only by the loop.
extern double display_hz;
extern pacing_t pacing;
extern double display_fraction;

// Seconds from SDL's performance counter; every time of the loop is taken so.
double now_seconds(void);
// The display's refresh rate: 40 swaps with vsync on, 1 / median interval.
double measure_refresh(SDL_Window *window);
// One emulated frame with its capture bookkeeping; the new race picture the
// scene capture reported at its end, or null.
const hle_picture_t *run_frame(uint16_t buttons);
// The picture of one refresh into the window's drawable: placement, then the
// race's 3D of this refresh, then the composite that lays it in (the 3D must
// be drawn first, or the composite would show the previous refresh's).
void place_and_draw(SDL_Window *window);
// Loop start (vsync, refresh measurement, full screen from the setting, the
// pacing choice and its lines) and the loop itself. Returns the exit status
// (0) after the statistics when the run is quit.
int frame_loop_run(SDL_Window *window);
