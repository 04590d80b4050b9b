// One scene build on a heavy synthetic race scene: 50 track tiles of 16
// quads, the player's car with twelve parts, 15 opponents swapped for their
// detailed models (a body of 80 quads and two parts of 20), 16 props and 4
// world objects of two models each; about 3000 polygons come out. The tile
// list holds at most 50 entries before the block's header fields at 0x0C8, so
// 50 is the heaviest list a scene can carry.
//
// Heap use is counted by replacing the global allocation functions: the
// "allocations" counter is the number of operator new calls made during the
// builds, which must be 0.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include "support/scene_kit.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "hle/scene_block.h"

static long allocations = 0;
static bool counting = false;          // only the builds themselves are counted

// The replacement pair below allocates with malloc and frees with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(std::size_t size)
{
    if (counting) allocations++;
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

uint32_t rom_cursor = 0x40000;

// A grid of nx x nz quads from (x0, y0, z0) to (x1, y1, z1) in model words;
// y follows z so the grid can be a ramp.
uint32_t grid_model(int nx, int nz, int x0, int x1, int y0, int y1, int z0, int z1, uint16_t colour)
{
    const uint32_t at = kit_model_begin(rom_cursor);
    for (int j = 0; j <= nz; j++)
        for (int i = 0; i <= nx; i++)
            kit_vertex((int16_t)(x0 + (x1 - x0) * i / nx), (int16_t)(y0 + (y1 - y0) * j / nz),
                       (int16_t)(z0 + (z1 - z0) * j / nz));
    for (int j = 0; j < nz; j++)
        for (int i = 0; i < nx; i++) {
            const int a = j * (nx + 1) + i;
            kit_quad(0, (uint16_t)(colour + ((i + j) & 3) * 0x100), a, a + 1, a + nx + 2, a + nx + 1);
        }
    rom_cursor = (kit_model_end() + 3) & ~3u;
    return at;
}

void heavy_scene(void)
{
    kit_reset();
    uint32_t tiles[50];
    for (int t = 0; t < 50; t++) {
        const int c = t % 5, r = t / 5;
        tiles[t] = grid_model(4, 4, (c - 3) * 600 + 300, (c - 2) * 600 + 300, -0x40, -0x40,
                              200 + r * 700, 200 + (r + 1) * 700, 0x1000);
    }
    kit_tiles(tiles, 50);
    // Camera behind the car, slightly above, turned a little.
    kit_record(0, {1, 0, 0x20, 0x100, 16, 40, 0, 50, 0});
    kit_focal(0x100);
    kit_near(0x10);
    kit_record(1, {1, 0, 0, 0x40, 0, 0, 0, 0, grid_model(5, 6, -0x300, 0x300, 0, 0x100, -0x400, 0x400, 0x2000)});
    const uint32_t part = grid_model(2, 5, -0x80, 0x80, 0, 0x40, -0x100, 0x100, 0x2400);
    for (int k = 2; k <= 13; k++)
        kit_record(k, {(uint16_t)(k >= 6 && (k & 1) ? 2 : 1), (int16_t)(k * 8 - 60), 0, (int16_t)(k * 16), 0, 0, 0, 0, part});
    // Opponents: the ordinary model is swapped for the detailed one through
    // the game's table (ROM 0x158E4 -> 68000 0x9F0000 = ROM 0x170000).
    const uint32_t plain = grid_model(1, 1, -0x100, 0x100, 0, 0, 0, 0x100, 0x3000);
    const uint32_t detailed = grid_model(8, 10, -0x400, 0x400, 0, 0x200, 0, 0x1400, 0x3000);
    const uint32_t opponent_part = grid_model(4, 5, -0x200, 0x200, 0, 0x100, 0, 0xA00, 0x3800);
    kit_rom32(0x158E4, 0x9F0000);
    kit_rom32(0x170000 + 4, detailed);
    kit_rom32(0x170000 + 8, plain);
    for (int i = 0; i < 15; i++) {
        const int body = 14 + 3 * i;
        kit_record(body, {1, (int16_t)(i & 1 ? 0x100 : -0x100), 0, (int16_t)(0x100 + i * 0x80), 0, (int16_t)(i * 100), 0, 0x0041, plain});
        kit_record(body + 1, {1, 0x100, 0, 0x100, 0, 0, 0, 0, opponent_part});
        kit_record(body + 2, {1, -0x100, 0, 0x100, 0, 0, 0, 0, opponent_part});
    }
    const uint32_t prop = grid_model(2, 4, -0x100, 0x100, 0, 0x200, 0, 0x400, 0x4000);
    for (int k = 59; k <= 74; k++)
        kit_record(k, {1, (int16_t)(k & 1 ? 0x180 : -0x180), 0, (int16_t)(0x100 + (k - 59) * 0x60), 0, 0, 0, 0x100, prop});
    const uint32_t world = grid_model(2, 4, -0x200, 0x200, 0, 0x100, 0, 0x800, 0x5000);
    const uint32_t list = 0x1F0000;
    kit_rom32(list, world);
    kit_rom32(list + 4, world);
    for (int k = 75; k <= 78; k++)
        kit_record(k, {1, (int16_t)((k - 76) * 0x100), 0, (int16_t)(0x200 + (k - 75) * 0x100), 0, 0, 0, 0, kit_rom_address(list)});
    hle_options.detailed_opponents = 1;
}

hle_picture_t picture;

void BM_Build(benchmark::State &state)
{
    heavy_scene();
    kit_capture(2);                                // the block as the capture copies it
    static uint8_t block[HLE_SCENE_BLOCK_BYTES];
    memcpy(block, hle_capture.snapshots[1].block, sizeof block);
    long before = allocations;
    int32_t polygons = 0;
    for (auto _ : state) {
        hle_scene_load(block);                     // the build edits the block
        counting = true;
        hle_build(2, &picture);
        counting = false;
        polygons = picture.polygon_count;
        benchmark::DoNotOptimize(picture.polygons);
    }
    state.counters["polygons"] = polygons;
    state.counters["allocations"] = (double)(allocations - before);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMicrosecond);

} // namespace
