// One play refresh of the demo race at the default window size (1196 x 672,
// 16:9, the settings' defaults), on the real Mesa driver without a display
// (SDL's offscreen driver unless DISPLAY is set; llvmpipe on a machine
// without a GPU): one emulated frame, the upload, the race's 3D, the window
// cleared and the composite, then glFinish so that the driver's work is in
// the time. The swap of a real window is not included (the offscreen driver
// has none). The split counters (milliseconds of the process's CPU time,
// the driver's threads included, each phase ended with glFinish) show the
// cost per pass, and are little changed by other work on the machine; the
// benchmark's time is wall time, the refresh a player sees on an idle
// machine.
// BM_PlayRefresh/0 takes the picture path the driver calls for (on a
// software driver the cheaper one, picture/software_path.h), /1 the full
// path whatever the driver.
#include <benchmark/benchmark.h>

#include "bench_demo_gl.h"

#include "core/core.h"
#include "hle/options.h"
#include "hle/scene.h"
#include "picture/composite.h"
#include "picture/gl_functions.h"
#include "picture/placement.h"
#include "picture/software_path.h"
#include "picture/upload.h"
#include "renderer/hle_gpu.h"
#include "renderer/scene_choice.h"
#include "renderer/widescreen.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"

#include <ctime>

namespace {

constexpr int START_FRAMES = 12;            // Start held: the menu ends
constexpr int RACE_START_FRAMES = 300;      // past the countdown, racing
constexpr int WINDOW_W = 1196, WINDOW_H = 672;
constexpr int PHASES = 4;                   // emulate, upload, 3D, composite

double process_cpu_seconds(void)
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

void play_settings(void)
{
    settings_restore_defaults(settings, SETTINGS_COUNT);
}

bool start(void)
{
    if (!bench_demo_gl_start("zelk-bench-play-refresh.32x", play_settings, 1))
        return false;
    for (int frame = 0; frame < RACE_START_FRAMES; frame++)
        run_frame(frame < START_FRAMES ? CORE_BUTTON_S : CORE_BUTTON_B);
    return true;
}

void BM_PlayRefresh(benchmark::State &state)
{
    if (!start()) {
        state.SkipWithError("no GL context or no demo cartridge");
        return;
    }
    int saved_path = software_path;
    if (state.range(0))
        software_path = 0;
    double phase[PHASES] = {};
    double cpu = 0;
    int drawn_w = 0, drawn_h = 0;
    for (auto _ : state) {
        double t0 = process_cpu_seconds();
        run_frame(CORE_BUTTON_B);
        double t1 = process_cpu_seconds();
        upload_frame(hle_visible);
        glFinish();
        double t2 = process_cpu_seconds();
        placement_t place = place_picture(WINDOW_W, WINDOW_H, view, widescreen, core_visible_lines);
        area_aspect = place.area_aspect;
        hle_set_side_reach(side_reach_for(place.added_columns));
        double sky_offset = 0;
        const hle_picture_t *scene = hle_to_draw(0.0, &sky_offset);
        if (scene) {
            hle_drawing_size(resolution, place.composite.w, place.composite.h, &drawn_w, &drawn_h);
            hle_draw_colour(scene, drawn_w, drawn_h, msaa);
        }
        glFinish();
        double t3 = process_cpu_seconds();
        glViewport(0, 0, WINDOW_W, WINDOW_H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        composite(place.composite, scene, static_cast<float>(sky_offset));
        glFinish();
        double t4 = process_cpu_seconds();
        const double marks[PHASES + 1] = {t0, t1, t2, t3, t4};
        for (int k = 0; k < PHASES; k++)
            phase[k] += (marks[k + 1] - marks[k]) * 1000.0;
        cpu += t4 - t0;
    }
    software_path = saved_path;
    double n = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    static const char *const NAMES[PHASES] = {"emulate_ms", "upload_ms", "3d_ms", "composite_ms"};
    for (int k = 0; k < PHASES; k++)
        state.counters[NAMES[k]] = phase[k] / n;
    state.counters["cpu_ms"] = cpu * 1000.0 / n;
    state.counters["3d_w"] = drawn_w;
    state.counters["3d_h"] = drawn_h;
    state.counters["software_path"] = state.range(0) ? 0 : software_path;
}
BENCHMARK(BM_PlayRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace
