// Whole polygons through the SH2-exact fill, each with its picture worked by
// hand in the comments (16.16 positions, slopes from the 14-bit reciprocal).
// Small pictures are ASCII ('#' written); wide ones list each line's runs.
#include <gtest/gtest.h>

#include "check/sh2_fill.h"
#include "check/sh2_span.h"
#include "fill_fixture.h"

namespace {

using lines_t = std::vector<std::string>;

class Sh2Fill : public ::testing::Test {
protected:
    void SetUp() override { img.clear(); }
    int fill(const hle_polygon_t& p, int top = 0, int bottom = 223) {
        return sh2_draw_polygon(img.image(), &p, top, bottom);
    }
    lines_t ascii(int first, int last, int width) {
        lines_t out;
        for (int line = first; line <= last; line++) out.push_back(line_ascii(img, line, width));
        return out;
    }
    fill_image_t img;
};

// Corners at lines 10, 12 and 12 (record (-150,102), (-154,100), (-146,100),
// the fourth corner junk). Chain 1 is (10,10)-(6,12), slope -8192 * 4 * 4 =
// -2.0 a line; chain 2 runs (10,10)-(14,12), slope +2.0, then flat. Equal
// starts at 10.5, chain 2's slope greater: chain 1 is left. Line 10: 10..10;
// line 11: 8.5..12.5; then the left chain ends, the right steps once more and
// line 12 gets 6.5..14.5: the bottom line is drawn.
const lines_t TRIANGLE_10_12_12 = {
    "..........#.....",
    "........#####...",
    "......#########.",
};

TEST_F(Sh2Fill, TriangleFillsItsBottomLine) {
    hle_polygon_t p{};
    p.colour = 0x4101;
    p.corners = 3;
    const int16_t xs[4] = {-150, -154, -146, 3000}, ys[4] = {102, 100, 100, -3000};
    for (int i = 0; i < 4; i++) { p.x[i] = xs[i]; p.y[i] = ys[i]; }
    EXPECT_EQ(fill(p), 1 + 5 + 9);
    EXPECT_EQ(ascii(9, 13, 16), (lines_t{"................", TRIANGLE_10_12_12[0],
                                         TRIANGLE_10_12_12[1], TRIANGLE_10_12_12[2],
                                         "................"}));
    EXPECT_EQ(img.at(10, 10), 0x41);
    EXPECT_EQ(count_written(img), 15);
}

TEST_F(Sh2Fill, DrawnWithDecidesWhetherTheGameDrawsIt) {
    const struct { int32_t drawn_with; int pixels; } cases[] = {
        {HLE_DRAWN_BOTH, 15}, {HLE_DRAWN_SH2_ONLY, 15}, {HLE_DRAWN_EXACT_ONLY, 0}};
    for (auto c : cases) {
        img.clear();
        hle_polygon_t p = polygon_from_screen({{10, 10}, {6, 12}, {14, 12}}, 0x0101, c.drawn_with);
        EXPECT_EQ(fill(p), c.pixels) << "drawn_with " << c.drawn_with;
        EXPECT_EQ(count_written(img), c.pixels) << "drawn_with " << c.drawn_with;
    }
}

// Dithered (colour bit 1): the same spans keep the pixels whose column plus
// line is even: line 10: 10; line 11: 9, 11; line 12: 6, 8, 10, 12, 14.
TEST_F(Sh2Fill, DitheredTriangleIsACheckerboard) {
    hle_polygon_t p = polygon_from_screen({{10, 10}, {6, 12}, {14, 12}}, 0x2203);
    EXPECT_EQ(fill(p), 8);
    EXPECT_EQ(ascii(10, 12, 16), (lines_t{"..........#.....",
                                          ".........#.#....",
                                          "......#.#.#.#.#."}));
    EXPECT_EQ(img.at(12, 6), 0x22);
}

TEST_F(Sh2Fill, FlatPolygonDrawsNothing) {
    hle_polygon_t p = polygon_from_screen({{10, 50}, {60, 50}, {40, 50}, {5, 50}});
    EXPECT_EQ(fill(p), 0);
    EXPECT_EQ(count_written(img), 0);
}

// Left chain (10,20)-(10,22)-(13,25), right chain (10,20)-(22,25).
// Right: h 5, r = -3276, slope = -3276 * -12 * 4 = 157248; from 10.5.
// Left: first segment vertical (slope 0, starts 10.5; equal starts and the
// right's slope is not greater, so chain 2 is left), then (10,22)-(13,25):
// h 3, r = -5461, slope = -5461 * -3 * 4 = 65532 = 21844 per pixel of width,
// starting at exactly 10.0. So the left edge sits at 10.99994, 11.99988,
// 12.9998 where a true third would give 11, 12, 13: one pixel further left
// on lines 23 to 25. Right: 12.90, 15.30, 17.70, 20.10, then the left ends
// and the right steps once more to 22.50 for line 25.
TEST_F(Sh2Fill, EdgeOfHeightThreeSteps21844PerPixel) {
    hle_polygon_t p = polygon_from_screen({{10, 20}, {22, 25}, {13, 25}, {10, 22}});
    fill(p);
    EXPECT_EQ(ascii(20, 25, 24), (lines_t{"..........#.............",
                                          "..........###...........",
                                          "..........######........",
                                          "..........########......",
                                          "...........##########...",
                                          "............###########."}));
    EXPECT_EQ(count_written(img), 1 + 3 + 6 + 8 + 10 + 11);
}

TEST_F(Sh2Fill, PolygonWhollyLeftOfTheScreenDrawsNothing) {
    hle_polygon_t p = polygon_from_screen({{-50, 10}, {-5, 30}, {-20, 60}, {-60, 40}});
    EXPECT_EQ(fill(p), 0);
    EXPECT_EQ(count_written(img), 0);
}

TEST_F(Sh2Fill, PolygonOutsideTheLinesDrawsNothing) {
    // Ends exactly on the top line: dropped. Starts below the bottom: dropped.
    EXPECT_EQ(fill(polygon_from_screen({{10, 0}, {30, 10}, {10, 20}}), 20, 100), 0);
    EXPECT_EQ(fill(polygon_from_screen({{10, 101}, {30, 110}, {10, 120}}), 20, 100), 0);
    EXPECT_EQ(count_written(img), 0);
}

// The diamond (20,4) (26,10) (20,16) (14,10) cut at top line 7. Chains
// (22,7) (26,10) (20,16) and (17,7) (14,10) (20,16) (see the clip tests).
// Right from 22.5 by -5461 * -4 * 4 = 87376; left from 17.5 by -65532.
// At line 10 both start their second segment on whole pixels (14.0 and
// 26.0, slopes +-65520 from r = -2730); the left ends after line 15 and the
// right's extra step gives 20.0015 for line 16.
TEST_F(Sh2Fill, QuadClippedAtTheTop) {
    hle_polygon_t p = polygon_from_screen({{20, 4}, {26, 10}, {20, 16}, {14, 10}});
    fill(p, 7, 223);
    EXPECT_EQ(picture_runs(img, 6, 17),
              (lines_t{"", "17-22", "16-23", "15-25", "14-26", "14-25", "15-24", "16-23",
                       "17-22", "18-21", "19-20", ""}));
    EXPECT_EQ(count_written(img), 6 + 8 + 11 + 13 + 12 + 10 + 8 + 6 + 4 + 2);
}

// The same diamond cut at bottom line 13: chains (20,4) (26,10) (23,13) and
// (20,4) (14,10) (16,13). Both start at 20.5 with slopes +-65520 (chain 2,
// going left, is left). From line 10: left 14.0 by 43688 (h 3, width 2),
// right 26.0 by -65532; the left ends after line 12 and the right steps to
// 23.0002 for line 13.
TEST_F(Sh2Fill, QuadClippedAtTheBottom) {
    hle_polygon_t p = polygon_from_screen({{20, 4}, {26, 10}, {20, 16}, {14, 10}});
    fill(p, 0, 13);
    EXPECT_EQ(picture_runs(img, 3, 14),
              (lines_t{"", "20-20", "19-21", "18-22", "17-23", "16-24", "15-25", "14-26",
                       "14-25", "15-24", "15-23", ""}));
}

// Top corner off the left side: (-6,0) (10,8) (2,12) (-8,6). Cut at x 0,
// chain 1 is (0,3) (10,8) (2,12) and chain 2 (0,10) (2,12), both with first
// code "left": chain 2 starts lower, so it takes chain 1's first point in
// front: (0,3) (0,10) (2,12). Left: x 0.5, slope 0, then from line 10 0.0 by
// 65536. Right: 0.5 by -3276 * -10 * 4 = 131040, then from line 8 10.0 by
// -131072; the left ends after line 11 and the right's extra step gives 2.0.
TEST_F(Sh2Fill, CornerInsertedWhereBothChainsLeaveTheLeft) {
    hle_polygon_t p = polygon_from_screen({{-6, 0}, {10, 8}, {2, 12}, {-8, 6}});
    fill(p);
    EXPECT_EQ(ascii(2, 13, 12), (lines_t{"............",
                                         "#...........",
                                         "###.........",
                                         "#####.......",
                                         "#######.....",
                                         "#########...",
                                         "###########.",
                                         "#########...",
                                         "#######.....",
                                         ".####.......",
                                         "..#.........",
                                         "............"}));
}

// Cut at top line 0, bottom line 20 and the left side: (-10,-10) (50,10)
// (-20,30) (-30,10). Chain 1 becomes (19,0) (50,10) (15,20), on screen;
// chain 2 (-20,0) (-30,10) (-26,20) lies wholly left, so the codes differ at
// both ends and chain 2 becomes the inserted (0,0) and (0,20). Right edge:
// 19.5 by -1638 * -31 * 4 = 203112 to line 9, then 50.0 by -229320; the left
// (0.5, 20 lines) ends after line 19 and the right steps to 15.0085 for 20.
TEST_F(Sh2Fill, CornersInsertedAtTheTopAndBottomLinesOffTheLeft) {
    hle_polygon_t p = polygon_from_screen({{-10, -10}, {50, 10}, {-20, 30}, {-30, 10}});
    fill(p, 0, 20);
    EXPECT_EQ(picture_runs(img, 0, 21),
              (lines_t{"0-19", "0-22", "0-25", "0-28", "0-31", "0-34", "0-38", "0-41", "0-44",
                       "0-47", "0-50", "0-46", "0-43", "0-39", "0-36", "0-32", "0-29", "0-25",
                       "0-22", "0-18", "0-15", ""}));
}

// Bottom corner off the right side: (310,0) (330,4) (330,10) (300,6).
// Chain 1 cut at 319: (310,0) (319,1); chain 2: (310,0) (300,6) (319,8).
// Both end right and chain 2 ends lower, so chain 1 takes chain 2's last
// point: (310,0) (319,1) (319,8). Left (chain 2) 310.5 by -2730 * 10 * 4 =
// -109200, from line 6 300.0 by -8192 * -19 * 4 (9.5 a line); right 310.5
// by 9.0 for a line, then 319.0 straight down; the left ends after line 7
// and line 8 gets 319..319.
TEST_F(Sh2Fill, CornerCarriedOverWhereBothChainsLeaveTheRight) {
    hle_polygon_t p = polygon_from_screen({{310, 0}, {330, 4}, {330, 10}, {300, 6}});
    fill(p);
    EXPECT_EQ(picture_runs(img, 0, 9),
              (lines_t{"310-310", "308-319", "307-319", "305-319", "303-319", "302-319",
                       "300-319", "309-319", "319-319", ""}));
}

// Both sides: the diamond (160,0) (400,6) (160,12) (-80,6). Cut at 319 with
// the reciprocal of -240 (-68): (319,3) and (319,8); cut at 0: (0,4), (0,7).
// All chain ends are on screen, so no corner is added.
TEST_F(Sh2Fill, QuadClippedAtBothSides) {
    hle_polygon_t p = polygon_from_screen({{160, 0}, {400, 6}, {160, 12}, {-80, 6}});
    fill(p);
    // Chain 1 (160,0) (319,3) (319,8) (160,12); chain 2 (160,0) (0,4) (0,7)
    // (160,12). Chain 1 from 160.5 by -5461 * -159 * 4 = 3473196 (52.998),
    // chain 2 by -4096 * 160 * 4 = -2621440 (-40.0): chain 2 is left.
    // Line 0: 160..160; 1: 120.5 -> 120 .. 213.498 -> 213; 2: 80 .. 266;
    // 3: left 40.5 -> 40, right (319,3)-(319,8) from 319.0 -> 319;
    // line 4: left from 0.0 (h 3, slope 0); lines 4-6: 0..319; line 7: left
    // (0,7)-(160,12) from 0.0 by -3276 * -160 * 4 = 2096640 (31.99); right
    // 319 until line 8, then (319,8)-(160,12) from 319.0 by -4096 * 159 * 4
    // = -2605056 (-39.75).
    // Line 7: 0..319. Line 8: 31.99 -> 31 .. 319. Line 9: 63.98 -> 63 ..
    // 279.25 -> 279. Line 10: 95.97 -> 95 .. 239.5 -> 239. Line 11:
    // 127.96 -> 127 .. 199.75 -> 199. Line 12: the left ends (after 5 lines)
    // and the right steps to 160.0: 159.95 -> 159 .. 160.
    EXPECT_EQ(picture_runs(img, 0, 13),
              (lines_t{"160-160", "120-213", "80-266", "40-319", "0-319", "0-319", "0-319",
                       "0-319", "31-319", "63-279", "95-239", "127-199", "159-160", ""}));
}

// A bow-tie whose chain 1 turns up: (10,0) (20,8) (14,4) (12,10). Chain 2
// (10,0)-(12,10): h 10, slope -1638 * -2 * 4 = 13104; chain 1 (10,0)-(20,8):
// h 8, slope -2048 * -10 * 4 = 81920 (1.25). Equal starts and chain 2's
// slope is not greater, so chain 2 is left. Lines 0-7: left 10.5 + 0.2k,
// right 10.5 + 1.25k. After line 7 the right chain's next segment goes up:
// the polygon ends without a span on line 8.
TEST_F(Sh2Fill, RightChainTurningUpEndsWithoutAFurtherSpan) {
    fill(polygon_from_screen({{10, 0}, {20, 8}, {14, 4}, {12, 10}}));
    EXPECT_EQ(picture_runs(img, 0, 9),
              (lines_t{"10-10", "10-11", "10-13", "11-14", "11-15", "11-16", "11-18", "11-19",
                       "", ""}));
}

// Its mirror (20,0) (10,8) (16,4) (18,10): chain 1 (slope -1.25) is now left
// since chain 2's slope (-13104) is greater. Left 20.5 - 1.25k, right
// 20.5 - 0.2k. After line 7 the left chain turns up: that ends the polygon
// too, without the extra span a left chain's end gets.
TEST_F(Sh2Fill, LeftChainTurningUpEndsWithoutAFurtherSpan) {
    fill(polygon_from_screen({{20, 0}, {10, 8}, {16, 4}, {18, 10}}));
    EXPECT_EQ(picture_runs(img, 0, 9),
              (lines_t{"20-20", "19-20", "18-20", "16-19", "15-19", "14-19", "13-19", "11-19",
                       "", ""}));
}

}  // namespace
