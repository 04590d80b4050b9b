// The far view's and smooth motion's costs on a race along a winding track:
// a 32 x 32 grid whose course runs 40 tiles through it (tiles of 36 quads),
// the game sending the 3 tiles around the car, with the far view reaching 16
// tiles along the course (out to 0x4000000 in depth), four fixed props and a
// list of three animated ones added, 15 opponents and 8 props of the game's
// own.
//
// BM_FarViewBuild: one full build with all of that (the tile walk is redone
// every build by moving the car between two cells, the worst case).
// BM_Interpolated: hle_interpolated with a new t at every call, between two
// snapshots in which everything moved: one blend and one full build each
// call, the cost paid at every display refresh with smooth motion.
//
// Both must stay within 0.4 ms and allocate nothing: the "allocations"
// counter is the number of malloc calls during the timed calls (counted by
// wrapping malloc; sanitizer builds, which wrap it themselves, report -1).
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "support/scene_kit.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/far_view.h"
#include "hle/options.h"
#include "hle/scene_block.h"
#include "hle/smooth.h"

// Program-wide: the demo race's benchmarks count with them too.
#if defined(__SANITIZE_ADDRESS__)
extern const bool counting_works = false;
long far_allocations = 0;
bool far_counting = false;
#else
extern const bool counting_works = true;
long far_allocations = 0;
bool far_counting = false;
extern "C" void *__libc_malloc(size_t size);
extern "C" void *malloc(size_t size)
{
    if (far_counting) far_allocations++;
    return __libc_malloc(size);
}
#endif

namespace {

constexpr uint32_t GRID = 0x15C000;             // the track with four fixed props
constexpr uint32_t PROP_LIST_AT = 0x15A64;
constexpr uint32_t PROP_LIST = 0x170000;
constexpr uint32_t FRAME_TABLE = 0x171000;
constexpr int COURSE_TILES = 40;

uint32_t rom_cursor = 0x40000;

// A tile of 6 x 6 quads covering the cell, model words (2048 a tile).
constexpr int TILE_QUADS = 6;

uint32_t tile_model(int cell, uint16_t colour)
{
    const int row = cell / 32, column = cell % 32;
    const int x0 = (column - 16) * 2048, z0 = (15 - row) * 2048, step = 2048 / TILE_QUADS;
    const uint32_t at = kit_model_begin(rom_cursor);
    for (int j = 0; j <= TILE_QUADS; j++)
        for (int i = 0; i <= TILE_QUADS; i++) {
            const int x = x0 + i * step, z = z0 + j * step;
            kit_vertex((int16_t)(x > 32767 ? 32767 : x), -32, (int16_t)(z > 32767 ? 32767 : z));
        }
    for (int j = 0; j < TILE_QUADS; j++)
        for (int i = 0; i < TILE_QUADS; i++) {
            const int a = j * (TILE_QUADS + 1) + i;
            kit_quad(0, (uint16_t)(colour + ((i + j) & 1) * 0x100), a, a + 1, a + TILE_QUADS + 2, a + TILE_QUADS + 1);
        }
    rom_cursor = (kit_model_end() + 3) & ~3u;
    kit_rom32(GRID + 4 * (uint32_t)cell, at);
    return at;
}

uint32_t box_model(int half, uint16_t colour)
{
    const uint32_t at = kit_model_begin(rom_cursor);
    for (int i = 0; i < 8; i++)
        kit_vertex((int16_t)(i & 1 ? half : -half), (int16_t)(i & 2 ? half : 0), (int16_t)(i & 4 ? half : -half));
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (int f = 0; f < 6; f++) kit_quad(0, (uint16_t)(colour + f * 0x100), faces[f][0], faces[f][1], faces[f][2], faces[f][3]);
    rom_cursor = (kit_model_end() + 3) & ~3u;
    return at;
}

// The course: up column 16 from row 30 to row 18, across to column 22, up to
// row 4 and back across to column 19.
int course[COURSE_TILES];

void lay_course(void)
{
    int n = 0;
    for (int r = 30; r >= 18 && n < COURSE_TILES; r--) course[n++] = r * 32 + 16;
    for (int c = 17; c <= 22 && n < COURSE_TILES; c++) course[n++] = 18 * 32 + c;
    for (int r = 17; r >= 4 && n < COURSE_TILES; r--) course[n++] = r * 32 + 22;
    for (int c = 21; n < COURSE_TILES; c--) course[n++] = 4 * 32 + c;
    kit_grid_clear(GRID);
    for (int i = 0; i < COURSE_TILES; i++) tile_model(course[i], (uint16_t)(0x8000 + (i & 7) * 0x200));
}

void add_prop_tables(uint32_t prop)
{
    // Fixed props from the game's source entries, beside the course.
    const uint32_t sources[4] = {0x3924, 0x3932, 0x3940, 0x394E};
    const uint32_t models[4] = {0x392E, 0x393C, 0x394A, 0x3958};
    for (int i = 0; i < 4; i++) {
        kit_prop_entry(sources[i], {1400, 0, (int16_t)(-4000 - 2500 * i), 0, 0x100, 0});
        kit_rom32(models[i], prop);
    }
    kit_prop_list(PROP_LIST_AT, PROP_LIST);
    for (int e = 0; e < 3; e++)
        kit_prop_entry(PROP_LIST + 14 * (uint32_t)e, {-200, 0, (int16_t)(-3000 - 3000 * e), 0, 0x100, KIT_M68K_ROM + FRAME_TABLE});
    for (int j = 0; j < 6; j++) kit_rom32(FRAME_TABLE + 4 * (uint32_t)j, prop);
}

// The race at one moment; `shift` moves everything a little (the second tick).
void race_scene(int shift)
{
    const int16_t car_z = (int16_t)(-14 * 1024 + 300 + shift * 40);
    const uint32_t game_tiles[3] = {hle_grid_cell(GRID, course[0]), hle_grid_cell(GRID, course[1]),
                                    hle_grid_cell(GRID, course[2])};
    kit_tiles(game_tiles, 3);
    kit_record(0, {2, 512, 0x100, (int16_t)(car_z - 600), 0, (int16_t)(shift * 3), 0, 3, 0});
    kit_focal(0x100);
    kit_near(0x10);
    kit_record(1, {1, 512, 0, car_z, 0, 0, 0, 0, box_model(0x100, 0x2000)});
    const uint32_t opponent = box_model(0x80, 0x3000);
    for (int i = 0; i < 15; i++)
        kit_record(14 + 3 * i, {1, (int16_t)(i & 1 ? 800 : 200), 0, (int16_t)(car_z + 400 + i * 300 + shift * 30), 0,
                                (int16_t)(i * 40 + shift), 0, 0x41, opponent});
    const uint32_t prop = box_model(0x40, 0x4000);
    // The game's own props leave slots 59 to 63 to the added ones.
    for (int k = 64; k < 72; k++)
        kit_record(k, {1, (int16_t)(k & 1 ? 1300 : -300), 0, (int16_t)(car_z + (k - 64) * 500), 0, 0, 0, 0x100, prop});
    add_prop_tables(prop);
}

void far_view_on(void)
{
    hle_set_far_view(1);
    hle_set_far_view_tiles(16);
    hle_set_far_view_distance(16 * 1024);
    hle_set_side_reach(1024);
}

hle_picture_t picture;

void report(benchmark::State &state, long allocations, int32_t polygons)
{
    state.counters["polygons"] = polygons;
    state.counters["allocations"] = counting_works ? (double)allocations : -1.0;
}

void BM_FarViewBuild(benchmark::State &state)
{
    kit_reset();
    rom_cursor = 0x40000;
    lay_course();
    race_scene(0);
    far_view_on();
    kit_capture(2);
    static uint8_t block[2][HLE_SCENE_BLOCK_BYTES];
    memcpy(block[0], hle_capture.snapshots[1].block, sizeof block[0]);
    // The same scene with the car one cell further on: the walk is redone.
    memcpy(block[1], block[0], sizeof block[1]);
    const int car_z = 0x11A;
    const uint16_t z = (uint16_t)((block[0][car_z] << 8 | block[0][car_z + 1]) + 1024);
    block[1][car_z] = (uint8_t)(z >> 8);
    block[1][car_z + 1] = (uint8_t)z;
    const long before = far_allocations;
    int i = 0;
    for (auto _ : state) {
        hle_scene_load(block[i++ & 1]);
        far_counting = true;
        hle_build(2, &picture);
        far_counting = false;
        benchmark::DoNotOptimize(picture.polygons);
    }
    report(state, far_allocations - before, picture.polygon_count);
    // Track polygons (the tiles' colours) show how far the course is drawn.
    int track = 0;
    for (int q = 0; q < picture.polygon_count; q++) track += picture.polygons[q].colour >= 0x8000;
    state.counters["track_polygons"] = track;
    state.counters["props_added"] = hle_record_extra[59] + hle_record_extra[60] + hle_record_extra[62] +
                                    hle_record_extra[72] + hle_record_extra[73];
}
BENCHMARK(BM_FarViewBuild)->Unit(benchmark::kMicrosecond);

void BM_Interpolated(benchmark::State &state)
{
    kit_reset();
    rom_cursor = 0x40000;
    lay_course();
    far_view_on();
    race_scene(0);
    hle_capture.frame_count = 100;
    kit_capture(2);
    race_scene(1);
    hle_capture.frame_count = 103;
    kit_capture(2);
    hle_capture.frame_count = 104;
    const long before = far_allocations;
    int32_t polygons = 0;
    int i = 0;
    for (auto _ : state) {
        // A new t at every call: the golden ratio's steps never repeat.
        const double fraction = std::fmod(0.6180339887498949 * ++i, 1.0);
        far_counting = true;
        const hle_picture_t *p = hle_interpolated(fraction, nullptr, 0);
        far_counting = false;
        polygons = p ? p->polygon_count : -1;
        benchmark::DoNotOptimize(p);
    }
    report(state, far_allocations - before, polygons);
}
BENCHMARK(BM_Interpolated)->Unit(benchmark::kMicrosecond);

} // namespace
