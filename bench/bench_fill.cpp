// Speed of the SH2-exact fill on a picture shaped like a race scene: about
// 3000 polygons, mostly small far-off track and scenery pieces, fewer middle
// ones, a few large near ones reaching past the screen's sides and top, some
// triangles and some dithered, filled into a 320 x 224 image. The goal is at
// least 50 million pixels written a second ("pixels" counter).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "check/sh2_fill.h"
#include "check/sh2_span.h"
#include "hle/scene.h"

namespace {

constexpr int RACE_LINES = 224;
constexpr int RACE_POLYGONS = 3000;

struct size_class_t {
    int share;        // polygons of this class out of RACE_POLYGONS
    int min_size, max_size;
};

// Far pieces dominate a race picture; the near road and cars are few but big.
const size_class_t SIZE_CLASSES[] = {
    {2000, 2, 8},
    {800, 6, 20},
    {185, 16, 48},
    {15, 48, 240},
};

hle_picture_t race_picture;
uint8_t race_image[RACE_LINES * SH2_IMAGE_WIDTH];

// A convex quad (or triangle) around a centre: corners on an ellipse at
// jittered angles, in the record's centre-relative coordinates.
void make_polygon(hle_polygon_t* p, std::mt19937& rng, int size) {
    std::uniform_int_distribution<int> cx(-200, 200), cy(-90, 120), jitter(-size / 4, size / 4);
    std::uniform_int_distribution<int> chance(0, 99);
    int x = cx(rng), y = cy(rng);
    int half = size / 2 > 0 ? size / 2 : 1;
    const int dx[4] = {-half, half, half, -half};
    const int dy[4] = {half / 2, half / 2, -half / 2, -half / 2};
    *p = hle_polygon_t{};
    p->corners = chance(rng) < 20 ? 3 : 4;
    for (int i = 0; i < 4; i++) {
        p->x[i] = static_cast<int16_t>(x + dx[i] + jitter(rng));
        p->y[i] = static_cast<int16_t>(y + dy[i] + jitter(rng) / 2);
    }
    uint16_t colour = static_cast<uint16_t>((chance(rng) + 16) << HLE_COLOUR_INDEX_SHIFT);
    if (chance(rng) < 10) colour |= HLE_COLOUR_DITHERED;
    if (p->corners == 3) colour |= HLE_COLOUR_THREE_CORNERS;
    p->colour = colour;
}

void build_race_picture() {
    std::mt19937 rng(32);
    race_picture.first_line = 0;
    race_picture.last_line = RACE_LINES - 1;
    int n = 0;
    for (const size_class_t& c : SIZE_CLASSES) {
        std::uniform_int_distribution<int> size(c.min_size, c.max_size);
        for (int k = 0; k < c.share; k++) make_polygon(&race_picture.polygons[n++], rng, size(rng));
    }
    race_picture.polygon_count = n;
    race_picture.hud_from = n;
}

void BM_FillRacePicture(benchmark::State& state) {
    build_race_picture();
    int64_t pixels = 0;
    int64_t polygons = 0;
    for (auto _ : state) {
        std::memset(race_image, 0, sizeof race_image);
        for (int i = 0; i < race_picture.polygon_count; i++)
            pixels += sh2_draw_polygon(race_image, &race_picture.polygons[i],
                                       race_picture.first_line, race_picture.last_line);
        polygons += race_picture.polygon_count;
        benchmark::DoNotOptimize(race_image);
        benchmark::ClobberMemory();
    }
    using benchmark::Counter;
    state.counters["pixels"] = Counter(static_cast<double>(pixels), Counter::kIsRate);
    state.counters["polygons"] = Counter(static_cast<double>(polygons), Counter::kIsRate);
    state.counters["pixels_per_picture"] =
        Counter(static_cast<double>(pixels), Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_FillRacePicture);
