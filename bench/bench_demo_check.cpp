// Check-mode frames a second on the demo race at 320 x 224, on the real Mesa
// driver without a display (SDL's offscreen driver unless DISPLAY is set),
// the way bench_check.cpp measures the stand-in race: one iteration is one
// check-mode frame with every check (the emulated frame of the demo's race,
// the upload, the composite check, the SH2-fill composite check, the plane B
// check and the GPU check with its read-back), Start pressed so the race
// begins. The time is the process's CPU time, the driver's threads included.
#include <benchmark/benchmark.h>

#include "bench_demo_gl.h"

#include "check/check_mode.h"
#include "core/core.h"
#include "hle/capture.h"
#include "hle/options.h"


namespace {

constexpr int START_FRAMES = 12;           // Start held: the menu ends
constexpr int RACE_START_FRAMES = 240;     // past the countdown

void check_settings(void)
{
    check_mode_settings(0);
}

bool start(void)
{
    return bench_demo_gl_start("zelk-bench-demo-check.32x", check_settings, 0);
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
