// The picture subsystem's per-frame CPU work: plane B drawn 1088 wide (once
// per emulated frame; with its decoded rows kept, and with all of them
// decoded afresh) with the upload's CPU steps (HUD groups, the flag image,
// the sky and side decisions; once per refresh), which must stay within half
// a millisecond together; and the HUD detection's answer to an SH2 access it
// ignores, which runs for every access both SH2s make.
#include "support/machine_kit.h"

#include "core/core.h"
#include "hle/scene.h"
#include "picture/hud.h"
#include "picture/layers.h"
#include "picture/upload.h"
#include "shell/settings.h"

#include <benchmark/benchmark.h>

#include <cstring>

static hle_picture_t race;

// A race frame: a 64 x 32-cell plane B of varied tiles, every visible line a
// 32X line with HUD items at both sides and in the middle, plane B equal to
// the Mega Drive picture on the 3D lines (so the comparison runs whole).
static void set_up_race(void)
{
    kit_reset_machine();
    hud_reset();
    kit_vdp_register(4, 0x07);
    kit_vdp_register(7, 0x00);
    kit_vdp_register(13, 0x3F);
    kit_vdp_register(16, 0x01);
    static uint16_t words[0x1000];
    for (int i = 0; i < 0x1000; i++)
        words[i] = (uint16_t)(i * 0x9E37u);
    kit_vdp_write_vram(0x0000, words, 0x1000);
    for (int i = 0; i < 2048; i++)
        words[i] = (uint16_t)((i % 127 + 1) | (i % 4) << 13 | (i % 7 == 0 ? 0x0800 : 0));
    kit_vdp_write_vram(0xE000, words, 2048);
    layers_draw_plane_b();
    for (int r = 0; r < LAYER_ROWS; r++) {
        layers.has_32x[r] = 1;
        memcpy(layers.md_rgb[r], &layers.plane_b[r][PLANE_B_LEFT], sizeof layers.md_rgb[r]);
        for (int x = 0; x < LAYER_COLUMNS; x++) {
            layers.md_index[r][x] = (uint8_t)(x % 3);
            layers.x32_index[r][x] = (uint8_t)x;
            int item = x < 40 ? 1 : x > 290 ? 2 : (x > 150 && x < 170) ? 3 : 0;
            layers.hud_item_id[r][x] = (uint8_t)item;
            layers.keep_32x[r][x] = item != 0;
        }
    }
    memset(&race, 0, offsetof(hle_picture_t, polygons));
    race.first_line = 16;
    race.last_line = 207;
    race.command = 2;
    widescreen = 1;
}

static void BM_plane_b_and_upload_cpu(benchmark::State &state)
{
    set_up_race();
    for (auto _ : state) {
        layers_draw_plane_b();
        hud_update_groups(&race);
        upload_build_flags();
        upload_decide_sky(&race);
        benchmark::DoNotOptimize(md_flags[100][100]);
        benchmark::DoNotOptimize(sky_ready);
    }
}
BENCHMARK(BM_plane_b_and_upload_cpu)->Unit(benchmark::kMicrosecond);

static void BM_plane_b_alone(benchmark::State &state)
{
    set_up_race();
    for (auto _ : state) {
        layers_draw_plane_b();
        benchmark::DoNotOptimize(layers.plane_b[100][100]);
    }
}
BENCHMARK(BM_plane_b_alone)->Unit(benchmark::kMicrosecond);

// Plane B with every row decoded afresh, as when all it is made from changed.
static void BM_plane_b_whole_redraw(benchmark::State &state)
{
    set_up_race();
    for (auto _ : state) {
        layers_plane_b_forget();
        layers_draw_plane_b();
        benchmark::DoNotOptimize(layers.plane_b[100][100]);
    }
}
BENCHMARK(BM_plane_b_whole_redraw)->Unit(benchmark::kMicrosecond);

// The common cases: a slave access, a master fetch from SDRAM, a master write
// to SDRAM; none is a table read or a frame-buffer write.
static void BM_hud_note_ignored_access(benchmark::State &state)
{
    hud_reset();
    uint32_t address = 0x06001000;
    uint32_t kinds = 0;
    for (auto _ : state) {
        uint32_t kind = kinds++ % 3;
        hud_note_sh2_access(kind == 0 ? 1 : 0, address, 0x1234, 2, kind == 2 ? 1 : 0);
        address = 0x06001000 + ((address + 2) & 0x7FF);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_hud_note_ignored_access);
