// The frame loop of play mode and run_frame. Everything runs on the main
// thread: the emulation (hooks included, synchronously inside core_run_frame),
// the uploads and drawing, and the swap that paces the loop. Places where the
// controls, layer capture, scene capture, audio, settings menu and debug
// capture take part are marked "joins here".
#include "shell/frame_loop.h"

#include "core/core.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "picture/composite.h"
#include "picture/core_frame.h"
#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture/layers.h"
#include "picture/upload.h"
#include "picture/placement.h"
#include "picture/window.h"
#include "renderer/hle_gpu.h"
#include "renderer/picture_facts.h"
#include "renderer/scene_choice.h"
#include "renderer/widescreen.h"
#include "shell/audio.h"
#include "shell/controls.h"
#include "shell/debug_capture.h"
#include "shell/hotkeys.h"
#include "shell/menu.h"
#include "shell/menu_draw.h"
#include "shell/overlay.h"
#include "shell/settings.h"

#include <cmath>
#include <cstdio>
#include <cstring>

int emulated_frames = 0;
int race_pictures = 0;
const hle_picture_t *hle_visible = nullptr;
const hle_picture_t *drawn_hle = nullptr;
int drawn_3d_w = 0, drawn_3d_h = 0;
double drawn_sky_offset = 0;
double title_fps = 0, title_game_fps = 0;
int new_3d_pictures = 0, new_emulated_frames = 0;
int debug_info = 0;
notice_t notice = {};
pace_entry_t pace_history[PACE_HISTORY_LENGTH];
int pace_count = 0;
double display_hz = 0;
pacing_t pacing = {"", 0, CONSOLE_FRAME_RATE};
double display_fraction = 0;

// Text buffers: the title with two rates fits with room to spare, and the two
// timing lines stay under 400 characters; longer text would be cut.
static constexpr int TITLE_LIMIT = 96;
static constexpr int STATS_TEXT_LIMIT = 512;
static constexpr double TITLE_PERIOD = 1.0;

// Loop state: set at loop start, changed only by the loop.
struct loop_state_t {
    double refresh_period, frame_period, missed_threshold;
    double vsync_origin;
    int64_t vsync_count;
    int64_t frame_schedule;
    double time_credit;
    double last_interval, last_swap;
    long refresh_count;
    long frames_total;
    int quit;
    pace_stats_t stats;
};
static loop_state_t loop;

double now_seconds(void)
{
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void set_notice(const char *text)
{
    snprintf(notice.text, sizeof notice.text, "%s", text);
    notice.until = now_seconds() + NOTICE_SECONDS;
}

double measure_refresh(SDL_Window *window)
{
    double times[REFRESH_MEASURE_SWAPS];
    for (int i = 0; i < REFRESH_MEASURE_SWAPS; i++) {
        SDL_PumpEvents();
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        times[i] = now_seconds();
    }
    return refresh_rate_from_swaps(times, REFRESH_MEASURE_SWAPS);
}

const hle_picture_t *run_frame(uint16_t buttons)
{
    hle_visible = hle_shown();
    layers_frame_start();
    core_run_frame(buttons);
    layers_frame_end();
    // The sky's scroll when each scene came, for in-between pictures.
    int32_t count = hle_scene_count();
    if (count != scenes_seen) {
        scenes_seen = count;
        sky_scrolls[count % SKY_SCROLL_RING] = layers_plane_b_scroll();
    }
    const hle_picture_t *result = hle_on_frame_end();
    emulated_frames++;
    if (result)
        race_pictures++;
    return result;
}

// While the settings menu is open no frames run.
static int menu_is_open(void)
{
    return menu.open;
}

// Events of one refresh. A quit request stops event handling for this
// refresh; the refresh still completes. Controls and hotkeys join here.
static void handle_events(SDL_Window *window)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT || !hotkeys_event(window, event)) {
            loop.quit = 1;
            return;
        }
    }
    // A change the settings file could not keep is told once, after the
    // menu has closed (notices are hidden under it).
    if (!menu_is_open() && settings_take_unsaved_news())
        set_notice(SETTINGS_NOT_SAVED_NOTICE);
}

static void update_title(SDL_Window *window)
{
    static double since = -1;
    static int pictures = 0;
    double t = now_seconds();
    if (since < 0)
        since = t;
    pictures++;
    double elapsed = t - since;
    if (elapsed < TITLE_PERIOD)
        return;
    title_fps = pictures / elapsed;
    title_game_fps = (new_3d_pictures >= 1 ? new_3d_pictures : new_emulated_frames) / elapsed;
    char title[TITLE_LIMIT];
    snprintf(title, sizeof title, "%s - %.0f fps (Game %.0f)", WINDOW_TITLE, title_fps, title_game_fps);
    SDL_SetWindowTitle(window, title);
    pictures = 0;
    new_3d_pictures = 0;
    new_emulated_frames = 0;
    since = t;
}

static int frames_this_refresh(void)
{
    if (menu_is_open()) {
        loop.frame_schedule = loop.vsync_count;
        loop.time_credit = 0;
        return 0;
    }
    if (pacing.vsyncs_per_frame == 0)
        return frames_timed(&loop.time_credit, loop.last_interval, loop.frame_period);
    return frames_locked(&loop.frame_schedule, loop.vsync_count, pacing.vsyncs_per_frame);
}

static void emulate(int frames)
{
    for (int i = 0; i < frames; i++) {
        uint16_t buttons = controls_read();
        run_frame(buttons);
        new_emulated_frames++;
        queue_audio();
    }
    if (frames > 0) {
        loop.frames_total += frames;
        upload_frame(hle_visible);
    }
}

// A wider picture needs the scene builder to reach further to the sides;
// reach_set is the value it was last given (its own start value).
static void set_side_reach(int added)
{
    static int reach_set = SIDE_REACH_MINIMUM;
    int reach = side_reach_for(added);
    if (reach == reach_set)
        return;
    reach_set = reach;
    hle_set_side_reach(reach);
}

// View 1 shows the core's own frame at the console's aspect; views 0 and 2
// the composite, with the core's frame beside it in view 2.
static void draw_picture(const placement_t &place, int dw, int dh)
{
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (view == VIEW_CORE_FRAME) {
        draw_core_frame(place.core_frame);
        return;
    }
    if (view == VIEW_SIDE_BY_SIDE)
        draw_core_frame(place.core_frame);
    composite(place.composite, drawn_hle, static_cast<float>(drawn_sky_offset));
}

// Counts a drawn 3D picture for the title's game rate: a new race picture
// (smooth 0), every drawn picture (smooth 1), or each new multiple of the
// in-between picture interval (smooth 2 to 4).
static void count_3d_picture(double fraction)
{
    static double last = -1;
    double value = 0;
    if (smooth == 0) {
        value = race_pictures;
    } else {
        double step = hle_smooth_step(smooth);
        if (step <= 0) {
            new_3d_pictures++;
            return;
        }
        value = std::floor((fraction + emulated_frames) / step + 1e-9);
    }
    if (value == last)
        return;
    last = value;
    new_3d_pictures++;
}

// The race's 3D of this refresh: the scene to draw, drawn at the size the
// resolution setting asks for; nothing with the hle setting off or the core's
// frame on view.
static void draw_3d(const placement_t &place)
{
    drawn_hle = nullptr;
    drawn_3d_w = 0;
    drawn_3d_h = 0;
    drawn_sky_offset = 0;
    if (hle_on == 0 || view == VIEW_CORE_FRAME)
        return;
    drawn_hle = hle_to_draw(display_fraction, &drawn_sky_offset);
    if (!drawn_hle)
        return;
    if (!menu_is_open())
        count_3d_picture(display_fraction);
    int w = 0, h = 0;
    hle_drawing_size(resolution, place.composite.w, place.composite.h, &w, &h);
    hle_draw_colour(drawn_hle, w, h, msaa);
    drawn_3d_w = w;
    drawn_3d_h = h;
}

void place_and_draw(SDL_Window *window)
{
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    print_size_change(window, dw, dh);
    placement_t place = place_picture(dw, dh, view, widescreen, core_visible_lines);
    area_aspect = place.area_aspect;
    set_side_reach(place.added_columns);
    draw_3d(place);
    draw_picture(place, dw, dh);
}

static void record_history(int frames)
{
    pace_entry_t &e = pace_history[pace_count % PACE_HISTORY_LENGTH];
    e.time = now_seconds();
    e.interval = loop.last_interval;
    e.frames_run = frames;
    e.fraction = display_fraction;
    e.frame = emulated_frames;
    e.visible_scene = hle_visible ? hle_visible->scene_number : -1;
    e.drawn_scene = drawn_hle ? drawn_hle->scene_number : -1;
    e.camera_t = drawn_hle ? drawn_hle->camera_t : -1.0;
    pace_count++;
}

// The debug capture sees the picture without what is drawn over it: then
// the menu, the statistics overlay and the notice.
static void draw_over_picture(SDL_Window *window)
{
    if (debug_capture_requested)
        write_debug_info(window);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    if (menu.open)
        menu_draw(window, controller, dw, dh);
    draw_overlays(dw, dh, now_seconds());
}

static void print_statistics(void)
{
    char text[STATS_TEXT_LIMIT];
    pace_stats_format(&loop.stats, loop.refresh_count, loop.frames_total, text, sizeof text);
    fputs(text, stdout);
    audio_print_summary(pacing.emulation_rate);
    fflush(stdout);
}

// One display refresh; 1 when the loop is to end after it.
static int refresh(SDL_Window *window)
{
    handle_events(window);
    update_title(window);
    int frames = frames_this_refresh();
    double emulate_start = now_seconds();
    emulate(frames);
    double emulate_end = now_seconds();
    if (!menu_is_open())
        display_fraction = pacing_fraction(pacing, loop.time_credit, loop.frame_schedule, loop.vsync_count);
    place_and_draw(window);
    record_history(frames);
    draw_over_picture(window);
    double before_swap = now_seconds();
    SDL_GL_SwapWindow(window);
    double t = now_seconds();
    loop.last_interval = t - loop.last_swap;
    vsync_update(t, loop.refresh_period, &loop.vsync_origin, &loop.vsync_count);
    if (loop.refresh_count >= WARM_UP_REFRESHES)
        pace_stats_add(&loop.stats, emulate_end - emulate_start, before_swap - emulate_end, t - before_swap,
                       loop.last_interval, loop.missed_threshold, frames);
    loop.refresh_count++;
    loop.last_swap = t;
    return loop.quit;
}

static void start_loop(SDL_Window *window)
{
    SDL_GL_SetSwapInterval(1);
    display_hz = measure_refresh(window);
    if (fullscreen == 1 && !under_gamescope)
        set_fullscreen(window, 1);
    pacing = pacing_choose(display_hz);
    printf("OpenGL: %s (%s)\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
           reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    printf("display %.2f Hz: %s, emulating at %.3f fps\n", display_hz, pacing.name, pacing.emulation_rate);
    fflush(stdout);
    SDL_StopTextInput();   // keys are read by position; no text is typed
    open_audio();
    loop = loop_state_t{};
    loop.refresh_period = 1.0 / display_hz;
    loop.frame_period = 1.0 / pacing.emulation_rate;
    loop.missed_threshold = MISSED_REFRESH_FACTOR * loop.refresh_period;
    loop.vsync_origin = now_seconds();
    loop.last_swap = loop.vsync_origin;
    loop.last_interval = loop.refresh_period;
}

int frame_loop_run(SDL_Window *window)
{
    start_loop(window);
    while (!refresh(window)) {
    }
    // Quitting during the warm-up prints nothing.
    if (loop.refresh_count > WARM_UP_REFRESHES)
        print_statistics();
    SDL_GL_DeleteContext(SDL_GL_GetCurrentContext());
    SDL_Quit();
    return 0;
}
