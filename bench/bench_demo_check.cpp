// Check-mode frames a second on the demo race at 320 x 224, on the real Mesa
// driver without a display (SDL's offscreen driver unless DISPLAY is set),
// the way bench_check.cpp measures the stand-in race: one iteration is one
// check-mode frame with every check (the emulated frame of the demo's race,
// the upload, the composite check, the SH2-fill composite check, the plane B
// check and the GPU check with its read-back), Start pressed so the race
// begins. The time is the process's CPU time, the driver's threads included.
#include <benchmark/benchmark.h>

#include "check/check_mode.h"
#include "core/core.h"
#include "demo/cart_writer.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "picture/layers.h"
#include "picture/window.h"
#include "shell/far_view_setup.h"
#include "shell/forwarders.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int START_FRAMES = 12;           // Start held: the menu ends
constexpr int RACE_START_FRAMES = 240;     // past the countdown

bool start(void)
{
    if (!getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string rom = std::string(P_tmpdir) + "/zelk-bench-demo-check.32x";
    if (!demo_cartridge_write(rom.c_str()))
        return false;
    check_mode_settings(0);
    // One GL context serves every benchmark of the program.
    if (!SDL_GL_GetCurrentContext() && (SDL_Init(SDL_INIT_VIDEO) != 0 || !picture_start(1)))
        return false;
    if (core_init(rom.c_str(), 48000) != 0)
        return false;
    remove(rom.c_str());
    far_view_apply_settings();
    hle_set_near_limit(0);
    layers_init();
    forwarders_install();
    hle_reset();
    return true;
}

void BM_DemoCheckFrame(benchmark::State &state)
{
    if (!start()) {
        state.SkipWithError("no GL context or no demo cartridge");
        return;
    }
    check_begin(1 << 30);
    int frame = 0;
    for (; frame < RACE_START_FRAMES; frame++)
        check_frame(frame, 0, frame < START_FRAMES ? CORE_BUTTON_S : CORE_BUTTON_B);
    for (auto _ : state)
        check_frame(frame++, 0, CORE_BUTTON_B);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
    state.counters["polygons"] = hle_shown() ? hle_shown()->polygon_count : 0;
}
BENCHMARK(BM_DemoCheckFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

} // namespace
