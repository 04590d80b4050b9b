// Polygon emission and depth sorting; see emit.h for the bucket rules.
#include "hle/emit.h"
#include <cmath>
#include "hle/options.h"
#include "hle/scene_block.h"
#include <cstdio>
#include <cstring>

hle_polygon_t hle_pool[HLE_POOL_SIZE];
int32_t hle_pool_count;
int32_t hle_bucket_counted[HLE_BUCKETS][HLE_SH2S];
int32_t hle_bucket_total[HLE_BUCKETS][HLE_SH2S];
int32_t hle_bucket_entry[HLE_BUCKETS][HLE_SH2S][HLE_BUCKET_ENTRIES];

constexpr int32_t NEAR_BUCKET_LIMIT = 0xFFFFF;
constexpr int32_t MID_BUCKET_LIMIT = 0xFEFFFF;
constexpr int32_t MID_BUCKET_BASE = 0x180;
constexpr int32_t FAR_BUCKET_BASE = 0x980;
constexpr int32_t THIRD_MULTIPLIER = 0x5555;    // the SH2's x/3 as x * 0x5555 >> 16
constexpr int SHADE_STEPS_LOW = -4, SHADE_STEPS_HIGH = 3;

// One bit per bucket that holds a polygon of either SH2 this scene, so that
// clearing and reading out visit only those instead of all 3201 buckets.
// Set by hle_emit, cleared with the buckets by hle_emit_clear.
constexpr int BUCKET_WORD_BITS = 64;
constexpr int BUCKET_WORDS = (HLE_BUCKETS + BUCKET_WORD_BITS - 1) / BUCKET_WORD_BITS;
static uint64_t bucket_used[BUCKET_WORDS];

static inline void mark_bucket(int bucket)
{
    bucket_used[bucket / BUCKET_WORD_BITS] |= (uint64_t)1 << (bucket % BUCKET_WORD_BITS);
}

static inline int lowest_bit(uint64_t bits) { return __builtin_ctzll(bits); }
static inline int highest_bit(uint64_t bits) { return BUCKET_WORD_BITS - 1 - __builtin_clzll(bits); }

void hle_emit_clear(void)
{
    for (int w = 0; w < BUCKET_WORDS; w++)
        for (uint64_t bits = bucket_used[w]; bits; bits &= bits - 1) {
            const int bucket = w * BUCKET_WORD_BITS + lowest_bit(bits);
            for (int cpu = 0; cpu < HLE_SH2S; cpu++) {
                hle_bucket_counted[bucket][cpu] = 0;
                hle_bucket_total[bucket][cpu] = 0;
            }
        }
    memset(bucket_used, 0, sizeof bucket_used);
    hle_pool_count = 0;
}

// The facing tests' cross products; 1 when the polygon faces the camera.
static int32_t integer_facing(const hle_vertex_t *c)
{
    const int16_t ax = (int16_t)(c[1].sx - c[0].sx), ay = (int16_t)(c[2].sy - c[1].sy);
    const int16_t bx = (int16_t)(c[2].sx - c[1].sx), by = (int16_t)(c[0].sy - c[1].sy);
    return hle_wrap((int64_t)ax * ay + (int64_t)bx * by);
}

static double exact_facing(const hle_vertex_t *c)
{
    const float ax = c[1].fx - c[0].fx, ay = c[2].fy - c[1].fy;
    const float bx = c[2].fx - c[1].fx, by = c[0].fy - c[1].fy;
    return (double)ax * ay + (double)bx * by;
}

// -1 drops the polygon, else its drawn_with.
static int facing(const hle_vertex_t *c)
{
    int32_t a = integer_facing(c);
    double b = exact_facing(c);
    if (hle_scene[HLE_SCENE_MIRROR]) {
        a = hle_wrap(-(int64_t)a);
        b = -b;
    }
    if (a <= 0 && !(b > 0)) return -1;
    if (a > 0 && b > 0) return HLE_DRAWN_BOTH;
    return a > 0 ? HLE_DRAWN_SH2_ONLY : HLE_DRAWN_EXACT_ONLY;
}

__attribute__((noinline, cold)) static void report_depth_mode(int mode)
{
    fprintf(stderr, "hle: depth mode %x\n", mode);
}

// The SH2 sums in 32-bit registers, so the sum wraps before the shift.
static inline int32_t corners_depth(const hle_vertex_t *c, uint16_t flags, int n)
{
    const int mode = flags & HLE_FLAG_DEPTH_MODE;
    if (mode == 0) {
        if (n == 4) return hle_wrap((int64_t)c[0].z + c[1].z + c[2].z + c[3].z) >> 2;
        int64_t sum = 0;
        for (int i = 0; i < n; i++) sum += c[i].z;
        return hle_wrap(((int64_t)hle_wrap(sum) * THIRD_MULTIPLIER) >> 16);
    }
    int32_t zmin = c[0].z, zmax = c[0].z;
    for (int i = 1; i < n; i++) {
        if (c[i].z < zmin) zmin = c[i].z;
        if (c[i].z > zmax) zmax = c[i].z;
    }
    switch (mode) {
    case 2: return zmin;
    case 4: return zmax;
    case 6: return hle_wrap((int64_t)zmax + 0x180000);
    case 8: return hle_wrap((int64_t)zmax + 0x100000);
    case 10: return hle_wrap((int64_t)zmax + 0x240000);
    default:
        report_depth_mode(mode);
        return zmax;
    }
}

int32_t hle_polygon_depth(const hle_geometry_t *g, uint16_t flags, int n)
{
    return corners_depth(g->corners + g->first_corner, flags, n);
}

// All three ranges are computed and one is picked: depths of neighbouring
// polygons fall either side of the range limits unpredictably, and a pick
// without branches costs less than a mispredicted branch.
int hle_depth_bucket(int32_t depth)
{
    const int near = depth >> 11;
    const int mid = (depth >> 13) + MID_BUCKET_BASE;
    const int far = (int)(((int64_t)depth - HLE_GAME_DEPTH_LIMIT) >> 16) + FAR_BUCKET_BASE;
    const int beyond_near = depth <= MID_BUCKET_LIMIT ? mid : far;
    return depth <= NEAR_BUCKET_LIMIT ? near : beyond_near;
}

// Finds room for the polygon in the bucket table; -1 when it is dropped.
static int place(int bucket, int cpu, int counted)
{
    const int limit = counted ? HLE_COUNTED_BUCKET_LIMIT : HLE_BUCKETS;
    if (bucket < 0 || bucket >= limit) return -1;
    if (!counted)
        return hle_bucket_total[bucket][cpu] - hle_bucket_counted[bucket][cpu] < HLE_BUCKET_EXTENSION ? bucket : -1;
    if (hle_bucket_counted[bucket][cpu] < HLE_BUCKET_COUNTED) return bucket;
    bucket++;
    if (bucket < limit && hle_bucket_counted[bucket][cpu] < HLE_BUCKET_COUNTED) return bucket;
    return -1;
}

static uint16_t shaded_colour(const hle_geometry_t *g, uint16_t flags)
{
    uint16_t colour = g->colour;
    if (flags & HLE_FLAG_NORMAL) {
        const int32_t *m = g->matrix.m;
        const int32_t shade = hle_wrap(((int64_t)m[4] * g->normal[0] + (int64_t)m[5] * g->normal[1] +
                                        (int64_t)m[6] * g->normal[2]) >> 16);
        // floor(-shade / 16384): the high half of -(shade << 18).
        int32_t v = (int32_t)((-((int64_t)shade * (1 << 18))) >> 32);
        if (v < SHADE_STEPS_LOW) v = SHADE_STEPS_LOW;
        if (v > SHADE_STEPS_HIGH) v = SHADE_STEPS_HIGH;
        colour = (uint16_t)(colour + v * 256);
    }
    return colour;
}

// Scene data the game never holds can drive the exact projection past the
// float range (a depth just above 0) and on to no number at all (an infinite
// corner clipped against the near plane); such a corner takes the SH2's
// position, as a corner the exact path cannot project does.
static inline void store_corner(hle_polygon_t *p, int i, const hle_vertex_t &v)
{
    p->x[i] = v.sx;
    p->y[i] = v.sy;
    const bool exact = std::isfinite(v.fx) && std::isfinite(v.fy);
    p->fx[i] = exact ? v.fx : v.sx;
    p->fy[i] = exact ? v.fy : v.sy;
    const float depth = (float)(v.zd * 16.0);
    p->depth[i] = std::isfinite(depth) ? depth : 0.0f;
}

static void store(const hle_vertex_t *c, hle_polygon_t *p, uint16_t colour, int n, int drawn_with)
{
    p->colour = (uint16_t)((colour & ~HLE_COLOUR_THREE_CORNERS) | (n == 3 ? HLE_COLOUR_THREE_CORNERS : 0));
    p->corners = n;
    p->drawn_with = drawn_with;
    p->hud_anchor = 0;
    // Corners past the last repeat it: a triangle's fourth is its third.
    store_corner(p, 0, c[0]);
    store_corner(p, 1, c[n > 1 ? 1 : n - 1]);
    store_corner(p, 2, c[n > 2 ? 2 : n - 1]);
    store_corner(p, 3, c[n > 3 ? 3 : n - 1]);
}

void hle_emit(hle_geometry_t *g, uint16_t flags, int n)
{
    const hle_vertex_t *c = g->corners + g->first_corner;
    int drawn_with = HLE_DRAWN_BOTH;
    if (flags & HLE_FLAG_FACING) {
        drawn_with = facing(c);
        if (drawn_with < 0) return;
    }
    int counted = !g->polygon_far && drawn_with != HLE_DRAWN_EXACT_ONLY;
    const int32_t depth = corners_depth(c, flags, n);
    if (depth >= HLE_GAME_DEPTH_LIMIT) {
        if (!hle_options.far_view || depth >= hle_options.far_view_limit) return;
        counted = 0;
    }
    const int32_t at = hle_pool_count;
    if (at >= HLE_POOL_SIZE) return;
    const int cpu = g->cpu & 1;
    const int bucket = place(hle_depth_bucket(depth), cpu, counted);
    if (bucket < 0) return;
    hle_bucket_entry[bucket][cpu][hle_bucket_total[bucket][cpu]++] = at;
    mark_bucket(bucket);
    if (counted) hle_bucket_counted[bucket][cpu]++;
    hle_pool_count = at + 1;
    store(c, &hle_pool[at], shaded_colour(g, flags), n, drawn_with);
    if (counted) g->budget_used += n == 3 ? HLE_TRIANGLE_BUDGET : HLE_QUAD_BUDGET;
}

// Farthest bucket first, the slave's polygons before the master's.
static int32_t output_bucket(hle_picture_t *picture, int bucket, int32_t count)
{
    for (int cpu = HLE_SH2S - 1; cpu >= 0; cpu--) {
        const int32_t room = HLE_MAX_POLYGONS - count;
        const int32_t total = hle_bucket_total[bucket][cpu];
        const int32_t take = total < room ? total : room;
        const int32_t *entry = hle_bucket_entry[bucket][cpu];
        hle_polygon_t *out = picture->polygons + count;
        for (int i = 0; i < take; i++) out[i] = hle_pool[entry[i]];
        count += take;
    }
    return count;
}

int32_t hle_emit_output(hle_picture_t *picture)
{
    int32_t count = 0;
    for (int w = BUCKET_WORDS - 1; w >= 0; w--)
        for (uint64_t bits = bucket_used[w]; bits; bits &= ~((uint64_t)1 << highest_bit(bits)))
            count = output_bucket(picture, w * BUCKET_WORD_BITS + highest_bit(bits), count);
    picture->polygon_count = count;
    return count;
}
