// The race's 3D per display refresh: a 3000-polygon race picture (two thirds
// quads, a third triangles, some dithered, a HUD at the end) in exact mode,
// as drawn at twice the console's resolution in 16:9 (expansion 0.375).
//
// BM_HleTriangles: hle_triangles alone, the CPU side of every refresh; it must
// stay within 0.1 ms and allocate nothing.
// BM_HleDrawColour: the whole colour pass (triangulation, one upload, one draw
// call, the driver's rasterising to the end) on the GL driver at hand, when a
// context can be had.
// Counters: vertices, bytes uploaded per refresh (20 bytes a vertex) and
// allocations per refresh (malloc calls during the timed calls; for the
// colour pass they include the driver's own).
#include <benchmark/benchmark.h>

#include "picture/gl_objects.h"
#include "picture/window.h"
#include "renderer/hle_gpu.h"
#include "renderer/hle_triangles.h"
#include "renderer/widescreen.h"
#include "shell/settings.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

// The malloc counter of the far view's benchmarks (bench_far_view.cpp).
extern const bool counting_works;
extern long far_allocations;
extern bool far_counting;

namespace {

constexpr int BENCH_POLYGONS = 3000;
constexpr int BENCH_HUD_POLYGONS = 40;
constexpr int BENCH_WIDTH = 872;    // 16:9 at resolution 2
constexpr int BENCH_HEIGHT = 448;

hle_picture_t picture;

// A fixed sequence of pseudo-random numbers in [0, 1).
uint32_t seed = 12345;
double next_random(void)
{
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
}

// Polygons scattered over the 3D area, from large near ones to small far
// ones, each at its own angle.
void make_picture(void)
{
    seed = 12345;
    picture = hle_picture_t{};
    picture.first_line = 16;
    picture.last_line = 207;
    picture.camera_t = 1.0;
    picture.polygon_count = BENCH_POLYGONS;
    picture.hud_from = BENCH_POLYGONS - BENCH_HUD_POLYGONS;
    for (int i = 0; i < BENCH_POLYGONS; i++) {
        hle_polygon_t &p = picture.polygons[i];
        const int corners = i % 3 == 2 ? 3 : 4;
        const double cx = next_random() * 400 - 200, cy = next_random() * 190 - 95;
        const double size = 2 + 40 * next_random() * next_random();
        const double angle = next_random() * 6.283185307179586;
        const float depth = static_cast<float>(200 + 12000 * next_random());
        p.colour = static_cast<uint16_t>((1 + i % 250) << 8 | (i % 17 == 0 ? HLE_COLOUR_DITHERED : 0) |
                                         (corners == 3 ? HLE_COLOUR_THREE_CORNERS : 0));
        p.corners = corners;
        for (int j = 0; j < corners; j++) {
            double a = angle + j * 6.283185307179586 / corners;
            p.fx[j] = static_cast<float>(cx + size * std::cos(a) * (1 + 0.3 * next_random()));
            p.fy[j] = static_cast<float>(cy + size * std::sin(a));
            p.x[j] = static_cast<int16_t>(p.fx[j]);
            p.y[j] = static_cast<int16_t>(p.fy[j]);
            p.depth[j] = depth;
        }
        p.hud_anchor = i >= picture.hud_from ? (i % 2 ? -60 : 60) : 0;
    }
}

void exact_widescreen_settings(void)
{
    exact_vertices = 1;
    smooth = 0;
    widescreen = WIDESCREEN_16_9;
}

void report(benchmark::State &state, int vertices, long allocations)
{
    const double refreshes = static_cast<double>(state.iterations());
    state.counters["vertices"] = vertices;
    state.counters["bytes_uploaded"] = static_cast<double>(vertices) * sizeof(hle_vertex_t);
    state.counters["allocations_per_refresh"] =
        counting_works && refreshes > 0 ? static_cast<double>(allocations) / refreshes : -1.0;
}

void BM_HleTriangles(benchmark::State &state)
{
    exact_widescreen_settings();
    make_picture();
    const float expand = hle_expand_for_width(BENCH_WIDTH);
    int vertices = 0;
    const long before = far_allocations;
    for (auto _ : state) {
        far_counting = true;
        vertices = hle_triangles(&picture, expand);
        far_counting = false;
        benchmark::DoNotOptimize(hle_vertices);
    }
    report(state, vertices, far_allocations - before);
}
BENCHMARK(BM_HleTriangles)->Unit(benchmark::kMicrosecond);

// The program's own GL start-up in a hidden window; 0 when no context.
int gl_ready(void)
{
    static int state = -1;
    if (state >= 0)
        return state;
    state = 0;
    if (!getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) == 0)
        state = picture_start(1);
    return state;
}

void BM_HleDrawColour(benchmark::State &state)
{
    if (!gl_ready()) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    exact_widescreen_settings();
    make_picture();
    const int use_msaa = static_cast<int>(state.range(0));
    hle_draw_colour(&picture, BENCH_WIDTH, BENCH_HEIGHT, use_msaa);   // sizes the images once
    glFinish();
    int vertices = hle_triangles(&picture, hle_expand_for_width(BENCH_WIDTH));
    const long before = far_allocations;
    for (auto _ : state) {
        far_counting = true;
        hle_draw_colour(&picture, BENCH_WIDTH, BENCH_HEIGHT, use_msaa);
        glFinish();
        far_counting = false;
    }
    report(state, vertices, far_allocations - before);
    state.counters["msaa_samples"] = use_msaa ? msaa_samples : 0;
}
BENCHMARK(BM_HleDrawColour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
