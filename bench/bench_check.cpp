// Check-mode frames a second on a race at 320 x 224, on the real Mesa driver
// without a display (SDL's offscreen driver unless DISPLAY is set): one
// iteration is one check-mode frame with every check of frames from t on,
// that is the emulated frame (the stand-in race streaming a scene of about
// 700 polygons and drawing its frame buffer through the buses), the upload,
// the composite check, the SH2-fill composite check, the plane B check and
// the GPU check with its read-back. The goal is at least 200 frames a second
// ("frames_per_second"). The time is the process's CPU time, the driver's
// rendering threads included, so that the figure does not depend on what
// else the machine runs; on an idle machine the wall-clock rate is at least
// as high.
#include <benchmark/benchmark.h>

#include "check/check_mode.h"
#include "core/core.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "picture/layers.h"
#include "picture/window.h"
#include "shell/far_view_setup.h"
#include "shell/forwarders.h"
#include "support/race_game.h"
#include "support/rom_image.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool started = false;

bool start(void)
{
    if (started)
        return true;
    if (!getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string rom = std::string(P_tmpdir) + "/zelk-bench-check.32x";
    if (!rom_image_write_supported(rom.c_str(), 0x10000))
        return false;
    check_mode_settings(0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !picture_start(1) || core_init(rom.c_str(), 48000) != 0)
        return false;
    remove(rom.c_str());
    race_game_start(race_game_t{1, -1, 0});
    far_view_apply_settings();
    hle_set_near_limit(0);
    layers_init();
    forwarders_install();
    started = true;
    return true;
}

void BM_CheckFrame(benchmark::State &state)
{
    if (!start()) {
        state.SkipWithError("no GL context");
        return;
    }
    check_begin(1 << 30);
    int frame = 0;
    // Two frames first, so the race is on display.
    check_frame(frame++, 0, 0);
    check_frame(frame++, 0, 0);
    for (auto _ : state)
        check_frame(frame++, 0, 0);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
    state.counters["polygons"] = hle_shown() ? hle_shown()->polygon_count : 0;
}
BENCHMARK(BM_CheckFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

} // namespace
