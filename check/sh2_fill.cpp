// The SH2-exact polygon fill.
//
// The order of the work follows the SH2 renderer: drop what cannot be seen,
// find the top and bottom corners, build the two chains (clipped only when the
// polygon reaches past a limit), patch the chain ends that left the screen at
// a side so both chains still start and end together, then walk.
//
// Edge walking: each segment's slope is (16384 / -height) cut to 16 bits,
// times the width, times 4, so a segment 3 lines high moves 21844/65536 pixel
// a line per pixel of width, not a third. Only the first segment of a chain
// starts half a pixel in; later segments start on the pixel's left edge. When
// the left chain runs out the right edge takes one more step and one more
// span is drawn, which is why the last line of most polygons is filled; when
// the right chain runs out first, that line stays empty.
#include "check/sh2_fill.h"

#include "check/sh2_clip.h"
#include "check/sh2_span.h"

// Every line the fill works with stays in the 16-bit range of the corners, so
// that heights and differences fit the SH2's registers; limits beyond it are
// brought to its ends (no image has lines there).
constexpr int32_t SH2_LINE_MIN = INT16_MIN;
constexpr int32_t SH2_LINE_MAX = INT16_MAX;
// The first segment of a chain starts half a pixel in (16.16).
constexpr int64_t SH2_HALF_PIXEL = 0x8000;

static int32_t clamp_line(int32_t line) {
    if (line < SH2_LINE_MIN) return SH2_LINE_MIN;
    if (line > SH2_LINE_MAX) return SH2_LINE_MAX;
    return line;
}

// ---- corners and chains ----------------------------------------------------

struct sh2_bounds_t {
    int32_t min_x, max_x, min_y, max_y;
    int32_t top_corner, bottom_corner;   // first index holding min_y / max_y
};

// The four points the SH2 works with; a triangle (or any shorter record)
// repeats its last corner. Returns 0 for a record without corners.
static int place_corners(const hle_polygon_t* polygon, sh2_point_t p[SH2_POLYGON_POINTS]) {
    int32_t corners = polygon->corners > HLE_MAX_CORNERS ? HLE_MAX_CORNERS : polygon->corners;
    if (corners < 1) return 0;
    for (int32_t i = 0; i < SH2_POLYGON_POINTS; i++) {
        int32_t c = i < corners ? i : corners - 1;
        p[i].x = sh2_cut16(static_cast<int32_t>(polygon->x[c]) + SH2_CENTRE_X);
        p[i].y = sh2_cut16(SH2_CENTRE_Y - static_cast<int32_t>(polygon->y[c]));
    }
    return 1;
}

static sh2_bounds_t find_bounds(const sh2_point_t p[SH2_POLYGON_POINTS]) {
    sh2_bounds_t b = {p[0].x, p[0].x, p[0].y, p[0].y, 0, 0};
    for (int32_t i = 1; i < SH2_POLYGON_POINTS; i++) {
        if (p[i].x < b.min_x) b.min_x = p[i].x;
        if (p[i].x > b.max_x) b.max_x = p[i].x;
        if (p[i].y < b.min_y) { b.min_y = p[i].y; b.top_corner = i; }
        if (p[i].y > b.max_y) { b.max_y = p[i].y; b.bottom_corner = i; }
    }
    return b;
}

// A chain straight from the corners, both ends included.
static void chain_unclipped(const sh2_point_t p[SH2_POLYGON_POINTS], int32_t start, int32_t end, int32_t step,
                            sh2_chain_t* out) {
    out->count = 0;
    for (int32_t i = start, n = 0; n < SH2_POLYGON_POINTS; i = sh2_next_corner(i, step), n++) {
        sh2_chain_append(out, p[i]);
        if (i == end) return;
    }
}

static int32_t side_column(int32_t code) { return code == SH2_SIDE_LEFT ? 0 : SH2_LAST_COLUMN; }

// Chains that start off screen at a side: with different codes each such
// chain starts from the top line at its side; with the same code the chain
// starting higher up lends its first point to the other.
static void add_top_ends(sh2_chain_t* c1, sh2_chain_t* c2, int32_t s1, int32_t s2) {
    if (s1 != s2) {
        if (s1 != SH2_SIDE_INSIDE) sh2_chain_insert_front(c1, {side_column(s1), view_top_line});
        if (s2 != SH2_SIDE_INSIDE) sh2_chain_insert_front(c2, {side_column(s2), view_top_line});
        return;
    }
    if (s1 == SH2_SIDE_INSIDE) return;
    if (c1->count == 0) {
        if (c2->count > 0) sh2_chain_insert_front(c1, c2->points[0]);
    } else if (c2->count == 0) {
        sh2_chain_insert_front(c2, c1->points[0]);
    } else if (c2->points[0].y > c1->points[0].y) {
        sh2_chain_insert_front(c2, c1->points[0]);
    } else {
        sh2_chain_insert_front(c1, c2->points[0]);
    }
}

// The same at the bottom: different codes end at the bottom line at their
// side; the same code hands the lower last point to the other chain.
static void add_bottom_ends(sh2_chain_t* c1, sh2_chain_t* c2, int32_t e1, int32_t e2) {
    if (e1 != e2) {
        if (e1 != SH2_SIDE_INSIDE) sh2_chain_append(c1, {side_column(e1), view_bottom_line});
        if (e2 != SH2_SIDE_INSIDE) sh2_chain_append(c2, {side_column(e2), view_bottom_line});
        return;
    }
    if (e1 == SH2_SIDE_INSIDE || c1->count == 0) return;
    sh2_point_t last1 = c1->points[c1->count - 1];
    if (c2->count == 0 || c2->points[c2->count - 1].y <= last1.y)
        sh2_chain_append(c2, last1);
    else
        sh2_chain_append(c1, c2->points[c2->count - 1]);
}

// Both chains, or 0 when the polygon is dropped or has no height.
static int build_chains(const sh2_point_t p[SH2_POLYGON_POINTS], sh2_chain_t* c1, sh2_chain_t* c2) {
    sh2_bounds_t b = find_bounds(p);
    int within_sides = b.max_x < SH2_IMAGE_WIDTH && b.min_x >= 0;
    int between_limits = b.min_y >= view_top_line && b.max_y <= view_bottom_line;
    if (within_sides && between_limits) {
        if (b.min_y == b.max_y) return 0;
        chain_unclipped(p, b.top_corner, b.bottom_corner, +1, c1);
        chain_unclipped(p, b.top_corner, b.bottom_corner, -1, c2);
        return 1;
    }
    if (b.max_y <= view_top_line || b.min_y > view_bottom_line) return 0;
    if (b.min_y == b.max_y) return 0;
    chain_clipped_vertically(p, b.top_corner, b.bottom_corner, +1, c1);
    chain_clipped_vertically(p, b.top_corner, b.bottom_corner, -1, c2);
    if (within_sides) return 1;
    int32_t first1, last1, first2, last2;
    clip_chain_horizontally(c1, &first1, &last1);
    clip_chain_horizontally(c2, &first2, &last2);
    add_top_ends(c1, c2, first1, first2);
    add_bottom_ends(c1, c2, last1, last2);
    return 1;
}

// ---- edge walkers ----------------------------------------------------------

// One per chain. The point after the chain's last is its terminator.
struct sh2_walker_t {
    const sh2_chain_t* chain;
    int32_t index;        // the point that ends the current segment
    int32_t x;            // 16.16
    int32_t slope;        // 16.16 a line
    int32_t lines_left;
};

enum sh2_walk_t { SH2_WALK_SEGMENT, SH2_WALK_TERMINATOR, SH2_WALK_UP };

// Sets up the segment ending at w->index or, past flat ones, the next.
static sh2_walk_t walker_seek(sh2_walker_t* w, int first_segment) {
    const sh2_chain_t* c = w->chain;
    while (w->index < c->count && c->points[w->index].y == c->points[w->index - 1].y) w->index++;
    if (w->index >= c->count) return SH2_WALK_TERMINATOR;
    sh2_point_t p0 = c->points[w->index - 1];
    sh2_point_t p1 = c->points[w->index];
    if (p1.y < p0.y) return SH2_WALK_UP;
    int32_t reciprocal = sh2_cut16(SH2_RECIPROCAL_ONE / (p0.y - p1.y));
    w->slope = sh2_wrap32(static_cast<int64_t>(reciprocal) * sh2_cut16(p0.x - p1.x) *
                          SH2_RECIPROCAL_TO_FIXED);
    w->lines_left = p1.y - p0.y;
    w->x = sh2_wrap32(static_cast<int64_t>(p0.x) * (int64_t{1} << SH2_FIXED_SHIFT) +
                  (first_segment ? SH2_HALF_PIXEL : 0));
    return SH2_WALK_SEGMENT;
}

static sh2_walk_t walker_start(sh2_walker_t* w, const sh2_chain_t* chain) {
    w->chain = chain;
    w->index = 1;
    return walker_seek(w, 1);
}

static sh2_walk_t walker_advance(sh2_walker_t* w) {
    w->index++;
    return walker_seek(w, 0);
}

static void walker_step(sh2_walker_t* w) {
    w->x = sh2_wrap32(static_cast<int64_t>(w->x) + w->slope);
    w->lines_left--;
}

static int32_t column_of(const sh2_walker_t* w) { return w->x >> SH2_FIXED_SHIFT; }

static int32_t walk_and_fill(uint8_t* image, const sh2_chain_t* c1, const sh2_chain_t* c2,
                             uint8_t index, int32_t dithered) {
    sh2_walker_t w1, w2;
    if (walker_start(&w1, c1) != SH2_WALK_SEGMENT) return 0;
    if (walker_start(&w2, c2) != SH2_WALK_SEGMENT) return 0;
    int32_t line = c1->points[w1.index - 1].y;
    sh2_walker_t* left = &w1;
    sh2_walker_t* right = &w2;
    if (w2.x < w1.x || (w2.x == w1.x && !(w2.slope > w1.slope))) {
        left = &w2;
        right = &w1;
    }
    int32_t written = 0;
    // Lines only go down, so past the bottom limit or the image's last line
    // nothing more can be written.
    int32_t last_line = view_bottom_line < SH2_IMAGE_LINES ? view_bottom_line : SH2_IMAGE_LINES - 1;
    while (line <= last_line) {
        written += draw_span(image, line, column_of(left), column_of(right), index, dithered);
        line++;
        walker_step(left);
        if (left->lines_left == 0) {
            sh2_walk_t next = walker_advance(left);
            if (next == SH2_WALK_TERMINATOR) {
                walker_step(right);
                written += draw_span(image, line, column_of(left), column_of(right), index,
                                     dithered);
                break;
            }
            if (next == SH2_WALK_UP) break;
        }
        walker_step(right);
        if (right->lines_left == 0 && walker_advance(right) != SH2_WALK_SEGMENT) break;
    }
    return written;
}

// ---- the polygon -------------------------------------------------------------

int32_t sh2_draw_polygon(uint8_t* image, const hle_polygon_t* polygon,
                         int32_t top_line, int32_t bottom_line) {
    if (polygon->drawn_with == HLE_DRAWN_EXACT_ONLY) return 0;
    view_top_line = clamp_line(top_line);
    view_bottom_line = clamp_line(bottom_line);
    sh2_point_t p[SH2_POLYGON_POINTS];
    if (!place_corners(polygon, p)) return 0;
    sh2_chain_t c1, c2;
    if (!build_chains(p, &c1, &c2)) return 0;
    uint8_t index = static_cast<uint8_t>(polygon->colour >> HLE_COLOUR_INDEX_SHIFT);
    int32_t dithered = (polygon->colour & HLE_COLOUR_DITHERED) ? 1 : 0;
    return walk_and_fill(image, &c1, &c2, index, dithered);
}
