// Chains and clipping of the SH2-exact fill.
//
// The interpolation has two branches, both part of the picture: an edge at
// least SH2_LONG_EDGE long along the clip axis is divided plainly (truncating
// toward zero); a shorter one multiplies by the SH2's 14-bit reciprocal
// 16384 / du and keeps the upper half of a 64-bit product, which floors and
// so can land a pixel lower than the division would. All differences are cut
// to the widths the SH2 uses (16 bits for coordinates, 32 for products), so
// any input gives a defined result.
#include "check/sh2_clip.h"

#include "check/sh2_span.h"

// Edges at least this long (as a negative difference) take the division.
constexpr int32_t SH2_LONG_EDGE = -256;
// The reciprocal the SH2 uses for a zero-length edge.
constexpr int32_t SH2_RECIPROCAL_OF_ZERO = 0x7FFF;

int32_t sh2_side_code(int32_t x) {
    if (x < 0) return SH2_SIDE_LEFT;
    if (x > SH2_LAST_COLUMN) return SH2_SIDE_RIGHT;
    return SH2_SIDE_INSIDE;
}

int sh2_chain_append(sh2_chain_t* chain, sh2_point_t point) {
    if (chain->count >= SH2_CHAIN_MAX_POINTS) return 0;
    chain->points[chain->count++] = point;
    return 1;
}

int sh2_chain_insert_front(sh2_chain_t* chain, sh2_point_t point) {
    if (chain->count >= SH2_CHAIN_MAX_POINTS) return 0;
    for (int32_t i = chain->count; i > 0; i--) chain->points[i] = chain->points[i - 1];
    chain->points[0] = point;
    chain->count++;
    return 1;
}

int32_t sh2_edge_crossing(int32_t u_a, int32_t v_a, int32_t u_b, int32_t v_b, int32_t c) {
    int32_t du = sh2_wrap32(static_cast<int64_t>(u_a) - u_b);
    int32_t dv = sh2_cut16(static_cast<int64_t>(v_a) - v_b);
    int32_t t;
    if (du <= SH2_LONG_EDGE) {
        // Both factors are 16-bit, so the product fits; du is never -1 here.
        t = dv * sh2_cut16(static_cast<int64_t>(c) - u_a) / du;
    } else {
        int32_t r = (du == 0) ? SH2_RECIPROCAL_OF_ZERO : sh2_cut16(SH2_RECIPROCAL_ONE / du);
        int32_t s = sh2_wrap32(static_cast<int64_t>(r) * dv * SH2_RECIPROCAL_TO_FIXED);
        int64_t offset = sh2_wrap32(static_cast<int64_t>(c) - u_a);
        int32_t along = sh2_wrap32(offset * (int64_t{1} << SH2_FIXED_SHIFT));
        t = static_cast<int32_t>((static_cast<int64_t>(along) * s) >> 32);
    }
    return sh2_cut16(static_cast<int64_t>(v_a) + t);
}

// Crossing with a line: the base is the point higher up; on a tie the later
// point of the chain.
static sh2_point_t crossing_with_line(sh2_point_t earlier, sh2_point_t later, int32_t line) {
    sh2_point_t a = (earlier.y < later.y) ? earlier : later;
    sh2_point_t b = (earlier.y < later.y) ? later : earlier;
    return {sh2_edge_crossing(a.y, a.x, b.y, b.x, line), line};
}

// Crossing with a column: the base is the point further left; on a tie the
// earlier point of the chain.
static sh2_point_t crossing_with_column(sh2_point_t earlier, sh2_point_t later, int32_t column) {
    sh2_point_t a = (later.x < earlier.x) ? later : earlier;
    sh2_point_t b = (later.x < earlier.x) ? earlier : later;
    return {column, sh2_edge_crossing(a.x, a.y, b.x, b.y, column)};
}

void chain_clipped_vertically(const sh2_point_t points[SH2_POLYGON_POINTS], int32_t start, int32_t end,
                              int32_t step, sh2_chain_t* out) {
    out->count = 0;
    int32_t i = sh2_next_corner(start, 0);
    int32_t previous = i;
    end = sh2_next_corner(end, 0);
    if (points[i].y < view_top_line) {
        // Walk down past the points above the top line; at most once round.
        int32_t walked = 0;
        do {
            previous = i;
            i = sh2_next_corner(i, step);
        } while (points[i].y < view_top_line && ++walked < SH2_POLYGON_POINTS);
        sh2_chain_append(out, crossing_with_line(points[previous], points[i], view_top_line));
    } else {
        sh2_chain_append(out, points[i]);
        previous = i;
        i = sh2_next_corner(i, step);
    }
    // Each corner is visited at most once more, even for an end never reached.
    for (int32_t visited = 0; visited < SH2_POLYGON_POINTS; visited++) {
        if (points[i].y > view_bottom_line) {
            sh2_point_t cut = crossing_with_line(points[previous], points[i], view_bottom_line);
            sh2_chain_append(out, cut);
            return;
        }
        sh2_chain_append(out, points[i]);
        if (i == end) return;
        previous = i;
        i = sh2_next_corner(i, step);
    }
}

static int32_t side_column(int32_t code) { return code == SH2_SIDE_LEFT ? 0 : SH2_LAST_COLUMN; }

void clip_chain_horizontally(sh2_chain_t* chain, int32_t* first_code, int32_t* last_code) {
    sh2_chain_t in = *chain;
    chain->count = 0;
    *first_code = SH2_SIDE_INSIDE;
    *last_code = SH2_SIDE_INSIDE;
    if (in.count <= 0) return;
    int32_t code_p = sh2_side_code(in.points[0].x);
    *first_code = code_p;
    if (code_p == SH2_SIDE_INSIDE) sh2_chain_append(chain, in.points[0]);
    for (int32_t k = 1; k < in.count; k++) {
        sh2_point_t p = in.points[k - 1];
        sh2_point_t q = in.points[k];
        int32_t code_q = sh2_side_code(q.x);
        if ((code_p & code_q) == 0) {
            if (code_p != SH2_SIDE_INSIDE)
                sh2_chain_append(chain, crossing_with_column(p, q, side_column(code_p)));
            if (code_q == SH2_SIDE_INSIDE)
                sh2_chain_append(chain, q);
            else
                sh2_chain_append(chain, crossing_with_column(p, q, side_column(code_q)));
        }
        code_p = code_q;
    }
    *last_code = code_p;
}
