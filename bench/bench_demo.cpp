// Benchmarks on the demo race (the synthetic demo cartridge on the stand-in
// machine), in the race with the far view reaching the whole course and the
// detailed opponents on, as a player's settings would have it:
//   - BM_DemoEmulatedFrame: one emulated frame of the stand-in running the
//     race program, with the front end's hooks installed (the scene capture
//     and its build run inside the frames that carry a scene), and without.
//   - BM_DemoFrontEndRefresh: the front end's CPU work of one display refresh
//     at 60 Hz with smooth motion: a third of a scene build (one scene every
//     three refreshes), an in-between picture at a new moment, and the
//     triangulation of what is drawn. Target: at most 1 ms at 3000 polygons
//     and no heap allocation ("allocations" counts mallocs while measured).
#include <benchmark/benchmark.h>

#include "demo/cart_writer.h"
#include "core/core.h"
#include "core/hooks.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "hle/smooth.h"
#include "shell/forwarders.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"

#include <cstdio>
#include <string>
#include <unistd.h>

int bench_demo_triangulate(const hle_picture_t *picture);

// The malloc counter of the far-view benchmarks.
extern const bool counting_works;
extern long far_allocations;
extern bool far_counting;

namespace {

constexpr int RACE_FRAMES = 400;         // past the menu and the countdown
constexpr int SIDE_REACH_21_9 = 1024;    // the side cone a 21:9 picture asks for

int start_race(void)
{
    static std::string path;
    if (path.empty()) {
        char folder[] = "/tmp/zelk-bench-demo-XXXXXX";
        if (!mkdtemp(folder))
            return 0;
        path = std::string(folder) + "/demo.32x";
        if (!demo_cartridge_write(path.c_str()))
            return 0;
    }
    if (core_init(path.c_str(), 48000) != 0)
        return 0;
    forwarders_install();
    hle_reset();
    hle_set_far_view(1);
    hle_set_far_view_tiles(16);
    hle_set_far_view_distance(16 * 1024);
    hle_set_detailed_opponents(1);
    hle_set_near_limit(1);
    hle_set_side_reach(SIDE_REACH_21_9);
    for (int i = 0; i < RACE_FRAMES; i++)
        run_frame(0);
    return 1;
}

void BM_DemoEmulatedFrame(benchmark::State &state)
{
    if (!start_race()) {
        state.SkipWithError("no demo cartridge");
        return;
    }
    if (!state.range(0)) {
        zelk_comm_write_hook = nullptr;
        zelk_dreq_write_hook = nullptr;
    }
    for (auto _ : state)
        run_frame(0);
    forwarders_install();
}
BENCHMARK(BM_DemoEmulatedFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

hle_picture_t built;

void BM_DemoFrontEndRefresh(benchmark::State &state)
{
    if (!start_race()) {
        state.SkipWithError("no demo cartridge");
        return;
    }
    exact_vertices = 1;
    long allocations = 0;
    int refresh = 0, polygons = 0;
    double fraction = 0.0;
    for (auto _ : state) {
        far_allocations = 0;
        far_counting = true;
        if (refresh % 3 == 0) {
            hle_scene_load(hle_capture.snapshots[1].block);
            hle_build(hle_capture.snapshots[1].command, &built);
        }
        fraction += 0.37;
        if (fraction >= 1.0)
            fraction -= 1.0;
        const hle_picture_t *p = hle_interpolated(fraction + 1.0, &built, 0);
        benchmark::DoNotOptimize(bench_demo_triangulate(p ? p : &built));
        far_counting = false;
        allocations += far_allocations;
        polygons = p ? p->polygon_count : built.polygon_count;
        refresh++;
    }
    state.counters["polygons"] = polygons;
    state.counters["allocations"] = counting_works ? (double)allocations : -1.0;
}
BENCHMARK(BM_DemoFrontEndRefresh)->Unit(benchmark::kMicrosecond);

} // namespace
