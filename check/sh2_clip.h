// Chains and clipping of the SH2-exact fill. A chain is one side of a polygon,
// its points running down from the top corner to the bottom corner. The fill
// (sh2_fill) builds two chains with chain_clipped_vertically, cuts them to the
// screen's columns with clip_chain_horizontally when the polygon reaches past
// a side, and walks them. Both clippers find their crossings with
// sh2_edge_crossing, the SH2's one interpolation routine.
//
// Points are console pixels from the top-left corner (x right, y down).
// Example: the corners (10, 4), (30, 20), (10, 30) clipped at top line 8 give
// the chain (15, 8), (30, 20), (10, 30) for step +1 from corner 0 to corner 2.
#pragma once
#include <cstdint>

// The SH2's arithmetic, shared by the clippers and the edge walkers.
// Reciprocals are 16384 / d (1.0 in 2.14 fixed point) cut to 16 bits;
// positions along an edge are 16.16 fixed point.
constexpr int32_t SH2_RECIPROCAL_ONE = 16384;
constexpr int32_t SH2_FIXED_SHIFT = 16;
// A reciprocal times a difference, times this, is a 16.16 step.
constexpr int32_t SH2_RECIPROCAL_TO_FIXED = 4;
// A value cut to the SH2's 16-bit registers, sign-extended.
inline int32_t sh2_cut16(int64_t v) { return static_cast<int16_t>(v); }
// A product or sum kept to 32 bits, wrapping as the SH2's registers do.
inline int32_t sh2_wrap32(int64_t v) { return static_cast<int32_t>(v); }

struct sh2_point_t {
    int32_t x;
    int32_t y;
};

// The SH2 always works with four corner points (a triangle repeats its third);
// chains step round them modulo 4.
constexpr int32_t SH2_POLYGON_POINTS = 4;
inline int32_t sh2_next_corner(int32_t i, int32_t step) {
    int32_t n = static_cast<int32_t>((static_cast<int64_t>(i) + step) % SH2_POLYGON_POINTS);
    return n < 0 ? n + SH2_POLYGON_POINTS : n;
}

// A chain holds at most this many points; the SH2 keeps its chains in fixed
// tables of that size and drops any further point without notice.
constexpr int32_t SH2_CHAIN_MAX_POINTS = 16;

struct sh2_chain_t {
    sh2_point_t points[SH2_CHAIN_MAX_POINTS];
    int32_t count;
};

// Side codes of a point: left of column 0, right of column 319, or on screen.
// Two codes share a bit only when both points are off the same side.
constexpr int32_t SH2_SIDE_INSIDE = 0;
constexpr int32_t SH2_SIDE_RIGHT = 2;
constexpr int32_t SH2_SIDE_LEFT = 4;

int32_t sh2_side_code(int32_t x);

// Appends a point; returns 1, or 0 when the chain is full and the point dropped.
int sh2_chain_append(sh2_chain_t* chain, sh2_point_t point);
// Puts a point in front; returns 1, or 0 when the chain is full (unchanged).
int sh2_chain_insert_front(sh2_chain_t* chain, sh2_point_t point);

// Where the edge from base A (the end with the smaller u) to B crosses u = c:
// the v there, cut to 16 bits. u is the coordinate along the clip axis.
int32_t sh2_edge_crossing(int32_t u_a, int32_t v_a, int32_t u_b, int32_t v_b, int32_t c);

// Builds the chain from points[start] to points[end] stepping by step (+1 or
// -1, modulo 4), cut to lines view_top_line to view_bottom_line.
void chain_clipped_vertically(const sh2_point_t points[SH2_POLYGON_POINTS], int32_t start, int32_t end,
                              int32_t step, sh2_chain_t* out);

// Cuts a chain to columns 0 to 319 in place; reports the side codes of its
// first and last point as they were before the cut.
void clip_chain_horizontally(sh2_chain_t* chain, int32_t* first_code, int32_t* last_code);
