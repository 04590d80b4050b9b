// The far view's grid lookup, tile walk, far prop test and far track pass;
// see far_view.h for the grid layout. The added props are in props.cpp.
#include "hle/far_view.h"
#include "hle/props.h"
#include "hle/builder.h"
#include "hle/emit.h"
#include "hle/game_memory.h"
#include "hle/options.h"
#include "hle/scene_block.h"

hle_tile_walk_t hle_tile_walk = {{}, {}, 0, -1, -1, 0};

static struct {
    uint32_t last_model;
    uint32_t last_grid;
} grid_of_cache;

constexpr int CPU_SLAVE = 1;
// Floating-point units (fixed point / 65536) of the camera-space square test.
constexpr double TILE_UNITS = 64.0;             // one tile
constexpr double SQUARE_MARGIN = 64.0;
constexpr double Y_EXACT = 256.0 / 65536.0;
constexpr double FIXED_TO_DOUBLE = 1.0 / 65536.0;
constexpr int32_t SIDE_REACH_UNIT = 256;

uint32_t hle_grid_cell(uint32_t grid, int i)
{
    return hle_game_read32(HLE_ROM_BASE + grid + 4u * ((uint32_t)i % HLE_GRID_CELLS));
}

uint32_t hle_grid_of(uint32_t model)
{
    if (model == grid_of_cache.last_model) return grid_of_cache.last_grid;
    uint32_t found = 0;
    for (int g = 0; g < HLE_TRACK_GRIDS && !found; g++)
        for (int i = 0; i < HLE_GRID_CELLS; i++)
            if (hle_grid_cell(HLE_TRACK_GRID[g], i) == model) {
                found = HLE_TRACK_GRID[g];
                break;
            }
    grid_of_cache.last_model = model;
    grid_of_cache.last_grid = found;
    return found;
}

int hle_grid_start_cell(int16_t x, int16_t z)
{
    const int cx = x >> HLE_TILE_SIZE_SHIFT, cz = z >> HLE_TILE_SIZE_SHIFT;
    if (cx < -HLE_GRID_HALF || cx >= HLE_GRID_HALF || cz < -HLE_GRID_HALF || cz >= HLE_GRID_HALF)
        return -1;
    return (HLE_GRID_HALF - 1 - cz) * HLE_GRID_SIDE + (cx + HLE_GRID_HALF);
}

void hle_far_view_forget(void)
{
    grid_of_cache.last_model = 0;
    grid_of_cache.last_grid = 0;
    hle_tile_walk.steps_grid = 0;
    hle_tile_walk.steps_from = -1;
    hle_tile_walk.steps_tiles = -1;
    hle_tile_walk.walked = 0;
    for (float &s : hle_tile_walk.tile_steps) s = HLE_UNREACHED;
}

// The walk's queue: a binary heap of (distance, cell), smallest first and the
// lowest cell on equal distances, the order in which the cells settle. A cell
// is pushed each time its distance improves; every settled cell improves at
// most its 8 neighbours, so the heap never holds more than this.
namespace {
struct queued_t {
    float steps;
    int32_t cell;
};
constexpr int QUEUE_LIMIT = 8 * HLE_GRID_CELLS + 1;
queued_t queue[QUEUE_LIMIT];
int queued;

bool before(const queued_t &a, const queued_t &b)
{
    return a.steps < b.steps || (a.steps == b.steps && a.cell < b.cell);
}

void push(float steps, int32_t cell)
{
    if (queued >= QUEUE_LIMIT) return;
    int i = queued++;
    queue[i] = queued_t{steps, cell};
    while (i > 0 && before(queue[i], queue[(i - 1) / 2])) {
        const queued_t t = queue[i];
        queue[i] = queue[(i - 1) / 2];
        queue[(i - 1) / 2] = t;
        i = (i - 1) / 2;
    }
}

queued_t pop(void)
{
    const queued_t top = queue[0];
    queue[0] = queue[--queued];
    int i = 0;
    for (;;) {
        const int l = 2 * i + 1, r = l + 1;
        int m = i;
        if (l < queued && before(queue[l], queue[m])) m = l;
        if (r < queued && before(queue[r], queue[m])) m = r;
        if (m == i) break;
        const queued_t t = queue[i];
        queue[i] = queue[m];
        queue[m] = t;
        i = m;
    }
    return top;
}

void settle(uint32_t grid, int cell)
{
    hle_tile_walk_t &w = hle_tile_walk;
    w.done[cell] = 1;
    const int row = cell / HLE_GRID_SIDE, column = cell % HLE_GRID_SIDE;
    for (int dr = -1; dr <= 1; dr++)
        for (int dc = -1; dc <= 1; dc++) {
            const int r = row + dr, c = column + dc;
            if ((dr == 0 && dc == 0) || r < 0 || r >= HLE_GRID_SIDE || c < 0 || c >= HLE_GRID_SIDE)
                continue;
            const int n = r * HLE_GRID_SIDE + c;
            if (w.done[n] || hle_grid_cell(grid, n) == HLE_EMPTY_CELL) continue;
            const float offered = w.tile_steps[cell] + (dr != 0 && dc != 0 ? HLE_DIAGONAL_STEP : 1.0f);
            if (offered < w.tile_steps[n]) {
                w.tile_steps[n] = offered;
                push(offered, n);
            }
        }
}
} // namespace

void hle_walk_tiles(uint32_t grid, int start)
{
    hle_tile_walk_t &w = hle_tile_walk;
    const int32_t tiles = hle_options.far_view_tiles;
    if (grid == w.steps_grid && start == w.steps_from && tiles == w.steps_tiles) return;
    w.steps_grid = grid;
    w.steps_from = start;
    w.steps_tiles = tiles;
    for (int i = 0; i < HLE_GRID_CELLS; i++) {
        w.tile_steps[i] = HLE_UNREACHED;
        w.done[i] = 0;
    }
    if (start < 0 || start >= HLE_GRID_CELLS) return;
    // The start cell's own content is not checked: the car may stand on a
    // cell the grid leaves empty.
    w.tile_steps[start] = 0.0f;
    queued = 0;
    push(0.0f, start);
    while (queued > 0) {
        const queued_t next = pop();
        if (w.done[next.cell] || next.steps != w.tile_steps[next.cell]) continue;   // superseded
        if ((double)next.steps > tiles) break;
        settle(grid, next.cell);
    }
}

static int scene_tile_count(void)
{
    const int n = hle_scene_word(HLE_SCENE_TILE_COUNT);
    if (n < 0) return 0;
    return n < HLE_MAX_TILES ? n : HLE_MAX_TILES;
}

// The grid of the scene's track, or 0 when the far view has nothing to add.
static uint32_t scene_grid(void)
{
    if (!hle_options.far_view || scene_tile_count() == 0) return 0;
    return hle_grid_of(hle_scene_long(HLE_SCENE_TILE_LIST));
}

void hle_far_view_prepare(void)
{
    hle_tile_walk.walked = 0;
    const uint32_t grid = scene_grid();
    if (!grid) return;
    const int car = hle_record_offset(HLE_REC_CAR);
    hle_walk_tiles(grid, hle_grid_start_cell(hle_scene_word(car + HLE_FIELD_X), hle_scene_word(car + HLE_FIELD_Z)));
    hle_tile_walk.walked = 1;
    hle_add_props(grid);
}

// A cell the walk never reached stays unreached however large the reach
// setting is (a huge far_tiles must not open up the whole grid).
static int reached(int row, int column)
{
    if (row < 0 || row >= HLE_GRID_SIDE || column < 0 || column >= HLE_GRID_SIDE) return 0;
    const float steps = hle_tile_walk.tile_steps[row * HLE_GRID_SIDE + column];
    return steps < HLE_UNREACHED && (double)steps <= hle_options.far_view_tiles;
}

int hle_in_far_window(int record_offset)
{
    if (!hle_tile_walk.walked) return 0;
    const int column = (hle_scene_word(record_offset + HLE_FIELD_X) >> HLE_TILE_SIZE_SHIFT) + HLE_GRID_HALF;
    const int row = HLE_GRID_HALF - 1 - (hle_scene_word(record_offset + HLE_FIELD_Z) >> HLE_TILE_SIZE_SHIFT);
    for (int dr = -1; dr <= 1; dr++)
        for (int dc = -1; dc <= 1; dc++)
            if (reached(row + dr, column + dc)) return 1;
    return 0;
}

int hle_far_prop(const hle_matrix_t *m, int k, int slots)
{
    if (!hle_options.far_view) return 0;
    const int64_t z = m->m[11], x = m->m[3];
    const int64_t side = x < 0 ? -x : x;
    if (z <= 0 || z >= hle_options.far_view_limit) return 0;
    if (side >= hle_options.side_reach * z / SIDE_REACH_UNIT + HLE_FAR_PROP_SIDE_MARGIN) return 0;
    if (!hle_in_far_window(hle_record_offset(k))) return 0;
    for (int s = k; s < k + slots && s < HLE_RECORDS; s++) hle_record_extra[s] = 1;
    return 1;
}

static int sent_by_game(uint32_t model, int n)
{
    for (int i = 0; i < n; i++)
        if (hle_scene_long(HLE_SCENE_TILE_LIST + 4 * i) == model) return 1;
    return 0;
}

// The tile's square in camera space, at the car's height, against the depth
// range and the side cone; 1 when some of it may be in view.
static int square_in_view(const hle_matrix_t &view, int cell)
{
    const int row = cell / HLE_GRID_SIDE, column = cell % HLE_GRID_SIDE;
    const double y = hle_scene_exact(hle_record_offset(HLE_REC_CAR) + HLE_FIELD_Y) * Y_EXACT;
    const double far = hle_options.far_view_limit * FIXED_TO_DOUBLE + SQUARE_MARGIN;
    const double s = (double)hle_options.side_reach / SIDE_REACH_UNIT;
    const double *d = view.d;
    int near_side = 0, far_side = 0, left = 0, right = 0;
    for (int corner = 0; corner < 4; corner++) {
        const double x = (column - HLE_GRID_HALF + (corner & 1)) * TILE_UNITS;
        const double z = (HLE_GRID_HALF - 1 - row + (corner >> 1)) * TILE_UNITS;
        const double xc = d[0] * x + d[1] * y + d[2] * z + d[3];
        const double zc = d[8] * x + d[9] * y + d[10] * z + d[11];
        near_side += zc < -SQUARE_MARGIN;
        far_side += zc > far;
        left += xc < -SQUARE_MARGIN - s * zc;
        right += xc > s * zc + SQUARE_MARGIN;
    }
    return near_side < 4 && far_side < 4 && left < 4 && right < 4;
}

void hle_far_track_pass(int32_t scene_near)
{
    if (!hle_tile_walk.walked || !scene_grid()) return;
    const uint32_t grid = hle_tile_walk.steps_grid;
    hle_geometry_t *g = &hle_far_track;
    hle_geometry_begin(g, CPU_SLAVE, hle_scene_word(HLE_SCENE_FOCAL), HLE_SLAVE_BUFFER, HLE_SLAVE_BUFFER_END);
    hle_geometry_set_near(g, scene_near);
    g->model_far = 1;
    g->shift = HLE_TILE_SHIFT;
    g->matrix = hle_object_matrix[HLE_REC_CAMERA];
    g->work_left = HLE_FAR_TRACK_WORK;
    const int n = scene_tile_count();
    // Once the pool is full no later polygon can reach the picture.
    for (int i = 0; i < HLE_GRID_CELLS && g->work_left > 0 && hle_pool_count < HLE_POOL_SIZE; i++) {
        if (!reached(i / HLE_GRID_SIDE, i % HLE_GRID_SIDE)) continue;
        const uint32_t model = hle_grid_cell(grid, i);
        if (model == HLE_EMPTY_CELL || sent_by_game(model, n)) continue;
        if (square_in_view(g->matrix, i)) hle_draw_model(g, model);
    }
}
