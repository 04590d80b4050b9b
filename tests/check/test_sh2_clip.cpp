// Edge interpolation and the two clippers, with crossings worked by hand from
// the SH2's arithmetic (the division for long edges, the 14-bit reciprocal
// with a floored 64-bit product for short ones).
#include <gtest/gtest.h>

#include "check/sh2_clip.h"
#include "check/sh2_span.h"

namespace {

struct crossing_case_t {
    const char* name;
    int u_a, v_a, u_b, v_b, c;
    int v;
};

TEST(Sh2Clip, EdgeCrossingTable) {
    const crossing_case_t cases[] = {
        // du = -300: division. dv = -100, t = -100 * 100 / -300 = 33 (33.3 truncated).
        {"long edge, rising v", -100, 0, 200, 100, 0, 33},
        // dv = 100: t = 10000 / -300 = -33, truncated toward zero (floor would be -34).
        {"long edge, falling v truncates toward zero", -100, 0, 200, -100, 0, -33},
        // du = -3: r = 16384 / -3 = -5461, s = -5461 * -10 * 4 = 218440,
        // t = floor(1 * 65536 * 218440 / 2^32) = floor(3.33) = 3.
        {"short edge, rising v", -1, 0, 2, 10, 0, 3},
        // s = -218440: t = floor(-3.33) = -4, one lower than the division gives.
        {"short edge, falling v floors", -1, 0, 2, -10, 0, -4},
        // du = -255: r = -64 (64.25 truncated), s = -64 * -255 * 4 = 65280,
        // t = floor(100 * 65280 / 65536) = floor(99.6) = 99.
        {"just short of the division", 0, 0, 255, 255, 100, 99},
        // du = -256: t = -256 * 100 / -256 = 100.
        {"first length that divides", 0, 0, 256, 256, 100, 100},
        // Same u: r = 0x7FFF, s = 0x7FFF * -1 * 4 = -131068,
        // t = floor(1 * 65536 * -131068 / 2^32) = floor(-1.99994) = -2.
        {"zero length takes 0x7FFF", 5, 0, 5, 1, 6, -2},
        // A crossing beyond 16 bits wraps: vA + t = 32767 + 1 -> -32768.
        {"result cut to 16 bits", 0, 32767, 300, 32767 + 300, 1, -32768},
    };
    for (const crossing_case_t& c : cases)
        EXPECT_EQ(sh2_edge_crossing(c.u_a, c.v_a, c.u_b, c.v_b, c.c), c.v) << c.name;
}

void expect_chain(const sh2_chain_t& chain, std::vector<sh2_point_t> want, const char* what) {
    ASSERT_EQ(chain.count, static_cast<int32_t>(want.size())) << what;
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(chain.points[i].x, want[i].x) << what << " point " << i;
        EXPECT_EQ(chain.points[i].y, want[i].y) << what << " point " << i;
    }
}

TEST(Sh2Clip, VerticalClipAtTheTop) {
    // A diamond around (20, 10) whose top corner is above top line 7.
    const sh2_point_t p[4] = {{20, 4}, {26, 10}, {20, 16}, {14, 10}};
    view_top_line = 7;
    view_bottom_line = 223;
    sh2_chain_t chain;
    // (20,4)-(26,10) at y 7: du = -6, dv = -6, r = -2730, s = 65520,
    // t = floor(3 * 65520 / 65536) = 2 -> x 22.
    chain_clipped_vertically(p, 0, 2, +1, &chain);
    expect_chain(chain, {{22, 7}, {26, 10}, {20, 16}}, "step +1");
    // (20,4)-(14,10): dv = 6, s = -65520, t = floor(-2.9993) = -3 -> x 17.
    chain_clipped_vertically(p, 0, 2, -1, &chain);
    expect_chain(chain, {{17, 7}, {14, 10}, {20, 16}}, "step -1");
}

TEST(Sh2Clip, VerticalClipAtTheBottom) {
    const sh2_point_t p[4] = {{20, 4}, {26, 10}, {20, 16}, {14, 10}};
    view_top_line = 0;
    view_bottom_line = 13;
    sh2_chain_t chain;
    // (26,10)-(20,16) at y 13: base (26,10), dv = 6, s = -65520, t = -3 -> x 23.
    chain_clipped_vertically(p, 0, 2, +1, &chain);
    expect_chain(chain, {{20, 4}, {26, 10}, {23, 13}}, "step +1");
    // (14,10)-(20,16): dv = -6, t = 2 -> x 16.
    chain_clipped_vertically(p, 0, 2, -1, &chain);
    expect_chain(chain, {{20, 4}, {14, 10}, {16, 13}}, "step -1");
}

TEST(Sh2Clip, VerticalClipOfAnEdgeThroughBothLimits) {
    // Corner 0 above line 8 and corner 1 below line 12: the chain is the two
    // crossings of that one edge. (10,4)-(30,20): du = -16, dv = -20,
    // r = -1024, s = 81920; at 8: t = floor(4 * 81920 / 65536) = 5 -> 15;
    // at 12: t = floor(8 * 81920 / 65536) = 10 -> 20.
    const sh2_point_t p[4] = {{10, 4}, {30, 20}, {10, 30}, {10, 30}};
    view_top_line = 8;
    view_bottom_line = 12;
    sh2_chain_t chain;
    chain_clipped_vertically(p, 0, 2, +1, &chain);
    expect_chain(chain, {{15, 8}, {20, 12}}, "through both");
    // The example of the module's header: only the top line cuts.
    view_bottom_line = 223;
    chain_clipped_vertically(p, 0, 2, +1, &chain);
    expect_chain(chain, {{15, 8}, {30, 20}, {10, 30}}, "top only");
}

TEST(Sh2Clip, HorizontalClipOffTheLeft) {
    int32_t first, last;
    // (-6,0)-(10,8) at x 0: base (-6,0), du = -16, dv = -8, r = -1024,
    // s = 32768, t = floor(6 * 32768 / 65536) = 3 -> (0, 3).
    sh2_chain_t chain = {{{-6, 0}, {10, 8}, {2, 12}}, 3};
    clip_chain_horizontally(&chain, &first, &last);
    expect_chain(chain, {{0, 3}, {10, 8}, {2, 12}}, "leaving the left");
    EXPECT_EQ(first, SH2_SIDE_LEFT);
    EXPECT_EQ(last, SH2_SIDE_INSIDE);
    // (-6,0)-(-8,6) both left: nothing. (-8,6)-(2,12): du = -10, dv = -6,
    // r = -1638, s = 39312, t = floor(8 * 39312 / 65536) = 4 -> (0, 10).
    chain = {{{-6, 0}, {-8, 6}, {2, 12}}, 3};
    clip_chain_horizontally(&chain, &first, &last);
    expect_chain(chain, {{0, 10}, {2, 12}}, "entering from the left");
    EXPECT_EQ(first, SH2_SIDE_LEFT);
    EXPECT_EQ(last, SH2_SIDE_INSIDE);
}

TEST(Sh2Clip, HorizontalClipAcrossTheScreen) {
    int32_t first, last;
    // (-80,6)-(400,10) crosses both sides. At x 0: base (-80,6), du = -480,
    // dv = -4: division, t = -4 * 80 / -480 = 0 -> (0, 6). At x 319:
    // t = -4 * 399 / -480 = 3 (3.325) -> (319, 9).
    sh2_chain_t chain = {{{-80, 6}, {400, 10}}, 2};
    clip_chain_horizontally(&chain, &first, &last);
    expect_chain(chain, {{0, 6}, {319, 9}}, "left to right");
    EXPECT_EQ(first, SH2_SIDE_LEFT);
    EXPECT_EQ(last, SH2_SIDE_RIGHT);
    // Wholly right: nothing is left of the chain.
    chain = {{{330, 0}, {340, 5}, {400, 9}}, 3};
    clip_chain_horizontally(&chain, &first, &last);
    EXPECT_EQ(chain.count, 0);
    EXPECT_EQ(first, SH2_SIDE_RIGHT);
    EXPECT_EQ(last, SH2_SIDE_RIGHT);
}

TEST(Sh2Clip, ChainsHoldSixteenPoints) {
    sh2_chain_t chain{};
    for (int i = 0; i < SH2_CHAIN_MAX_POINTS; i++) ASSERT_EQ(sh2_chain_append(&chain, {i, i}), 1);
    EXPECT_EQ(sh2_chain_append(&chain, {99, 99}), 0);
    EXPECT_EQ(sh2_chain_insert_front(&chain, {98, 98}), 0);
    EXPECT_EQ(chain.count, SH2_CHAIN_MAX_POINTS);
    EXPECT_EQ(chain.points[0].x, 0);
    EXPECT_EQ(chain.points[15].x, 15);
}

}  // namespace
