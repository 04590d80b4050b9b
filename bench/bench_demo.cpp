// Benchmarks on the demo race (the synthetic demo cartridge on the stand-in
// machine), in the race with the far view reaching the whole course and the
// detailed opponents on, as a player's settings would have it:
//   - BM_DemoEmulatedFrame: one emulated frame of the stand-in running the
//     race program, with the front end's hooks installed (the scene capture
//     and its build run inside the frames that carry a scene), and without.
//     The difference between the two is the front end's work inside frames.
//   - BM_DemoFrontEndRefresh: the front end's CPU work of one display refresh
//     at 60 Hz with smooth motion, one emulated frame a refresh: a third of a
//     scene build (one scene every three refreshes), an in-between picture at
//     a new moment, the triangulation of what is drawn, the layer capture of
//     a frame (plane B drawn wide, the visible lines taken) and the HUD
//     detection of a third of a tick's SH2 accesses (recorded from the race
//     and replayed). Target: at most 1 ms at 3000 polygons and no heap
//     allocation ("allocations" counts mallocs while measured). The split
//     counters are in CPU time. The layer capture here draws plane B again
//     from a VRAM the race has changed since the last draw (BM_DemoFrontEnd
//     Refresh/1: one emulated frame's VRAM changes between refreshes) or not
//     (/0), since plane B's rows are decoded again only where what they come
//     from changed.
#include <benchmark/benchmark.h>

#include "demo/cart_writer.h"
#include "core/core.h"
#include "core/hooks.h"
#include "console/stand_in/stand_in.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "hle/smooth.h"
#include "picture/hud.h"
#include "picture/layers.h"
#include "shell/forwarders.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// One tick of the race's SH2 accesses, as the access hook reported them.
struct access_t {
    uint32_t sh2, address, value, size, direction;
};
constexpr int ACCESS_LIMIT = 1 << 17;
access_t accesses[ACCESS_LIMIT];
int access_count;

void recording_access(uint32_t sh2, uint32_t pc, uint32_t address, uint32_t value, uint32_t size,
                      uint32_t direction)
{
    if (access_count < ACCESS_LIMIT)
        accesses[access_count++] = access_t{ sh2, address, value, size, direction };
    on_sh2_access(sh2, pc, address, value, size, direction);
}

// The VRAM before and after the last frame start_race runs.
uint8_t vram_before[CORE_VRAM_SIZE], vram_after[CORE_VRAM_SIZE];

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
    layers_init();
    forwarders_install();
    hud_reset();
    hle_reset();
    hle_set_far_view(1);
    hle_set_far_view_tiles(16);
    hle_set_far_view_distance(16 * 1024);
    hle_set_detailed_opponents(1);
    hle_set_near_limit(1);
    hle_set_side_reach(SIDE_REACH_21_9);
    for (int i = 0; i < RACE_FRAMES; i++)
        run_frame(0);
    access_count = 0;
    zelk_sh2_access_hook = recording_access;
    for (int i = 0; i < 3; i++) {
        memcpy(vram_before, machine.vram, sizeof vram_before);
        run_frame(0);
    }
    memcpy(vram_after, machine.vram, sizeof vram_after);
    forwarders_install();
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
        zelk_sh2_access_hook = nullptr;
        zelk_32x_layer_hook = nullptr;
    }
    for (auto _ : state)
        run_frame(0);
    layers_init();
    forwarders_install();
}
BENCHMARK(BM_DemoEmulatedFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

hle_picture_t built;

// The split is taken in this thread's CPU time, so that other work on the
// machine does not inflate it.
struct thread_clock_t {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<thread_clock_t>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept
    {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(static_cast<rep>(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};
using clock_t = thread_clock_t;
constexpr int PARTS = 5;      // build, in-between, triangles, layers, HUD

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
    double part[PARTS] = {};
    const bool vram_changes = state.range(0) != 0;
    for (auto _ : state) {
        if (vram_changes)
            memcpy(machine.vram, refresh % 2 ? vram_after : vram_before, sizeof machine.vram);
        far_allocations = 0;
        far_counting = true;
        clock_t::time_point t0 = clock_t::now();
        if (refresh % 3 == 0) {
            hle_scene_load(hle_capture.snapshots[1].block);
            hle_build(hle_capture.snapshots[1].command, &built);
        }
        clock_t::time_point t1 = clock_t::now();
        fraction += 0.37;
        if (fraction >= 1.0)
            fraction -= 1.0;
        const hle_picture_t *p = hle_interpolated(fraction + 1.0, &built, 0);
        clock_t::time_point t2 = clock_t::now();
        benchmark::DoNotOptimize(bench_demo_triangulate(p ? p : &built));
        clock_t::time_point t3 = clock_t::now();
        layers_frame_start();
        on_32x_layer(0, core_visible_lines, core_visible_top, 1);
        layers_frame_end();
        clock_t::time_point t4 = clock_t::now();
        for (int i = access_count * (refresh % 3) / 3; i < access_count * (refresh % 3 + 1) / 3; i++) {
            const access_t &a = accesses[i];
            hud_note_sh2_access(a.sh2, a.address, a.value, a.size, a.direction);
        }
        // upload_frame's CPU work joins here.
        clock_t::time_point t5 = clock_t::now();
        far_counting = false;
        const clock_t::time_point marks[PARTS + 1] = { t0, t1, t2, t3, t4, t5 };
        for (int k = 0; k < PARTS; k++)
            part[k] += std::chrono::duration<double, std::micro>(marks[k + 1] - marks[k]).count();
        allocations += far_allocations;
        polygons = p ? p->polygon_count : built.polygon_count;
        refresh++;
    }
    state.counters["polygons"] = polygons;
    state.counters["sh2_accesses_a_tick"] = access_count;
    static const char *const NAMES[PARTS] = { "build_us", "in_between_us", "triangles_us", "layers_us", "hud_us" };
    for (int k = 0; k < PARTS; k++)
        state.counters[NAMES[k]] = refresh ? part[k] / refresh : 0.0;
    state.counters["allocations"] = counting_works ? (double)allocations : -1.0;
}
BENCHMARK(BM_DemoFrontEndRefresh)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
