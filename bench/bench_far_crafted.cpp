// The far view on crafted scene data: every cell of a track's grid holds the
// same model of 1024 vertices and 4096 polygon records (each quad facing away,
// so none fills the polygon pool and every one is read, transformed and
// tested), the far view reaching 31 tiles to its deepest limit with the widest
// side cone, the camera in the middle of the grid. The far track pass's work
// is bounded (HLE_FAR_TRACK_WORK), so this build must stay within a few
// milliseconds; without the bound it took about 85.
//
// BM_FarViewCrafted: one build of that scene (about 2 ms of CPU time here;
// 39 ms with the bound lifted).
#include <benchmark/benchmark.h>
#include <cstring>
#include "support/scene_kit.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/far_view.h"
#include "hle/options.h"
#include "hle/scene_block.h"

namespace {

constexpr uint32_t GRID = 0x15C000;
constexpr int VERTICES = 1024;
constexpr int QUADS = 4096;

// Vertices spread in front of the eye inside the SH2 renderer's limits; quads
// wound so that the facing test (flag 0x10) turns every one away.
uint32_t crafted_model(void)
{
    const uint32_t at = kit_model_begin(0x40000);
    uint32_t seed = 12345;
    for (int i = 0; i < VERTICES; i++) {
        seed = seed * 1103515245u + 12345u;
        const int16_t x = (int16_t)((int)(seed >> 16 & 0x7FF) - 1024);
        const int16_t y = (int16_t)((int)(seed >> 8 & 0xFF) - 128);
        const int16_t z = (int16_t)(600 + (int)(seed >> 4 & 0x3FF));
        kit_vertex(x, y, z);
    }
    kit_model_end();
    // The polygon records are more than the kit's model buffer takes: written
    // straight into the ROM after the vertices, then the end mark.
    uint32_t rom = at - kit_rom_address(0) + 4 + 6 * VERTICES;
    for (int q = 0; q < QUADS; q++) {
        const int a = q % VERTICES;
        const uint16_t words[6] = {0x0010, (uint16_t)(0x4000 + (q & 0x3F) * 0x100), (uint16_t)(a << 4),
                                   (uint16_t)((a + 3) % VERTICES << 4), (uint16_t)((a + 2) % VERTICES << 4),
                                   (uint16_t)((a + 1) % VERTICES << 4)};
        for (uint16_t w : words) {
            kit_rom16(rom, w);
            rom += 2;
        }
    }
    kit_rom16(rom, 0x0C00);
    return at;
}

void crafted_scene(int far)
{
    kit_reset();
    const uint32_t model = crafted_model();
    for (int cell = 0; cell < HLE_GRID_CELLS; cell++) kit_rom32(GRID + 4 * (uint32_t)cell, model);
    // The game sends one small tile of its own (a far corner cell), so every
    // other cell is the far track's to draw.
    const uint32_t sent = kit_tile(GRID, 0, 0x3000);
    kit_tiles(&sent, 1);
    kit_camera_at(0, 0, 0);
    kit_focal(0x100);
    kit_near(0x10);
    kit_record(1, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    hle_set_far_view(far);
    hle_set_far_view_tiles(31);
    hle_set_far_view_distance(16 * 1024);
    hle_set_side_reach(1024);
}

hle_picture_t picture;

void BM_FarViewCrafted(benchmark::State &state)
{
    crafted_scene(1);
    kit_capture(2);
    static uint8_t block[HLE_SCENE_BLOCK_BYTES];
    memcpy(block, hle_capture.snapshots[1].block, sizeof block);
    for (auto _ : state) {
        hle_scene_load(block);
        hle_build(2, &picture);
        benchmark::DoNotOptimize(picture.polygons);
    }
    state.counters["far_work_left"] = hle_far_track.work_left;
}

BENCHMARK(BM_FarViewCrafted)->Unit(benchmark::kMillisecond);


} // namespace
