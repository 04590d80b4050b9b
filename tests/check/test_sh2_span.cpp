// Span writes: the pair and dither rules as a table of hand-worked cases, and
// the run-based writer checked against the SH2's pair loop written out step by
// step over every pair of ends around the screen's edges.
#include <gtest/gtest.h>

#include <set>

#include "check/sh2_span.h"
#include "fill_fixture.h"

namespace {

// One hand-worked case: the line, start s, end e, the dither flag, and the columns expected, in
// ascending order so the list compares directly with written_columns.
struct span_case_t {
    const char* name;
    int line, s, e, dithered;
    std::vector<int> columns;   // written, ascending
};

// Collects every nonzero column of one line, left to right. It relies on img.clear() leaving image
// lines at zero and on a nonzero colour, so a zero colour would look like no write.
std::vector<int> written_columns(fill_image_t& img, int line) {
    std::vector<int> out;
    for (int x = 0; x < SH2_IMAGE_WIDTH; x++)
        if (img.at(line, x)) out.push_back(x);
    return out;
}

TEST(Sh2Span, HandWorkedTable) {
    const span_case_t cases[] = {
        {"single pixel", 0, 5, 5, 0, {5}},
        {"even to odd: one pair", 0, 4, 5, 0, {4, 5}},
        {"crossed, odd start and even end", 0, 7, 6, 0, {6, 7}},
        {"crossed, even start and odd end: nothing", 0, 6, 5, 0, {}},
        {"odd start, even end: lone pixels and pairs", 3, 3, 8, 0, {3, 4, 5, 6, 7, 8}},
        {"crossed far apart", 0, 9, 2, 0, {2, 9}},
        {"dithered 0 to 7 on line 0", 0, 0, 7, 1, {0, 2, 4, 6}},
        {"dithered 0 to 7 on line 1", 1, 0, 7, 1, {1, 3, 5, 7}},
        {"dithered single 5, line 0 (odd sum)", 0, 5, 5, 1, {}},
        {"dithered single 5, line 1", 1, 5, 5, 1, {5}},
        {"dithered single 4, line 2", 2, 4, 4, 1, {4}},
        {"dithered single 4, line 3", 3, 4, 4, 1, {}},
        {"dithered odd to even, line 1", 1, 1, 6, 1, {1, 3, 5}},
        {"dithered odd to even, line 0", 0, 1, 6, 1, {2, 4, 6}},
        // Crossed dithered: the even end on an even line ...
        {"dithered crossed 7 to 6, line 0", 0, 7, 6, 1, {6}},
        // ... and on an odd line with an odd start the pixel below the
        // rounded-up end (6 - 1), left of both ends.
        {"dithered crossed 7 to 6, line 1", 1, 7, 6, 1, {5}},
        {"dithered crossed 9 to 4, line 3", 3, 9, 4, 1, {3}},
        {"left of the screen is cut", 0, -3, 2, 0, {0, 1, 2}},
        {"right of the screen is cut", 0, 317, 400, 0, {317, 318, 319}},
        {"dithered cut keeps the checkerboard", 1, -3, 3, 1, {1, 3}},
        {"crossed beyond the right side", 0, 321, 318, 0, {318}},
        {"wholly off the screen", 0, 330, 340, 0, {}},
    };
    fill_image_t img;
    // draw_span reads these globals as its line limits; 0 to 223 puts every table line inside
    // them.
    view_top_line = 0;
    view_bottom_line = 223;
    for (const span_case_t& c : cases) {
        img.clear();
        int n = draw_span(img.image(), c.line, c.s, c.e, 0x41, c.dithered);
        EXPECT_EQ(written_columns(img, c.line), c.columns) << c.name;
        EXPECT_EQ(n, static_cast<int>(c.columns.size())) << c.name;
        EXPECT_EQ(count_written(img), static_cast<int>(c.columns.size())) << c.name;
        // Empty cases have no first column to look at, so the colour is checked only when
        // something was written.
        if (!c.columns.empty()) {
            EXPECT_EQ(img.at(c.line, c.columns[0]), 0x41) << c.name;
        }
    }
}

TEST(Sh2Span, OnlyLinesWithinTheLimitsAreWritten) {
    fill_image_t img;
    img.clear();
    view_top_line = 10;
    view_bottom_line = 12;
    for (int line = 0; line < FIXTURE_LINES; line++) draw_span(img.image(), line, 0, 319, 1, 0);
    EXPECT_EQ(picture_runs(img, 9, 13),
              (std::vector<std::string>{"", "0-319", "0-319", "0-319", ""}));
    EXPECT_EQ(count_written(img), 3 * 320);

    // A limit above the image never lets a span write before line 0.
    img.clear();
    view_top_line = -5;
    view_bottom_line = 0;
    for (int line = -5; line <= 0; line++) draw_span(img.image(), line, 0, 319, 1, 0);
    for (int i = 0; i < FIXTURE_GUARD_LINES * SH2_IMAGE_WIDTH; i++)
        ASSERT_EQ(img.bytes[i], FIXTURE_GUARD_BYTE) << "guard byte " << i;
    EXPECT_EQ(count_written(img), 320);
}

// The SH2's span writer as the rules give it, pixel by pixel.
void reference_span(std::set<int>& out, int y, int s, int e, int dithered) {
    // Clipping to 0..319 happens only here, after the stepping, which is why a cut dithered span
    // keeps its checkerboard.
    auto write = [&](int x) {
        if (x >= 0 && x <= 319) out.insert(x);
    };
    // Undithered: an odd start is written alone and moved up, an even end is written alone, then
    // pairs fill the rest. For 3 to 8 that is 3, then 8, then 4-5 and 6-7. For crossed 7 to 6 it
    // is 7 and 6 with no pairs; for 6 to 5 nothing is written.
    if (!dithered) {
        if (s == e) { write(s); return; }
        if (s & 1) { write(s); s++; }
        if (!(e & 1)) write(e);
        while (s < e) { write(s); write(s + 1); s += 2; }
        return;
    }
    // A single dithered pixel is kept only when s + y is even.
    if (s == e) {
        if (!((s + y) & 1)) write(s);
        return;
    }
    // E is the end rounded up to even. The walk below steps down from it two columns at a time,
    // writing E - 1 on odd lines and E - 2 on even lines.
    int E = (e & 1) ? e + 1 : e;
    // An even end gets its own pixel only on an even line.
    if (!(e & 1) && !(y & 1)) write(e);
    if (((e & 1) && s < e) || (!(e & 1) && s < e - 1)) {
        // Half the remaining distance, rounded up, one less when the even end was handled apart.
        // For s = 0, e = 7, y = 1: E = 8, n = (7 + 1) / 2 = 4, so it writes 7, 5, 3, 1.
        int n = (((e & 1) ? e - s : e - s - 1) + 1) / 2;
        for (int k = 0; k < n; k++) {
            write((y & 1) ? E - 1 : E - 2);
            E -= 2;
        }
    }
    if ((s & 1) && (y & 1)) write(E - 1);
}

// 4 lines × 2 modes × 24 × 24 ends gives 4608 spans, clustered at both screen edges, near 150 and
// far outside. The std::set gives sorted distinct columns to match written_columns.
TEST(Sh2Span, RunsMatchThePairLoopForEveryEnd) {
    fill_image_t img;
    view_top_line = 0;
    view_bottom_line = 3;
    const int ends[] = {-40, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 150, 151,
                        316, 317, 318, 319, 320, 321, 322, 360};
    for (int line = 0; line < 4; line++)
        for (int dithered = 0; dithered < 2; dithered++)
            for (int s : ends)
                for (int e : ends) {
                    img.clear();
                    int n = draw_span(img.image(), line, s, e, 7, dithered);
                    std::set<int> want;
                    reference_span(want, line, s, e, dithered);
                    std::vector<int> got = written_columns(img, line);
                    ASSERT_EQ(got, std::vector<int>(want.begin(), want.end()))
                        << "line " << line << " " << s << " to " << e << " dithered " << dithered;
                    // The returned count must equal the distinct columns, so no pixel may be
                    // counted twice.
                    ASSERT_EQ(n, static_cast<int>(want.size()));
                    ASSERT_EQ(count_written(img), n);
                }
}

}  // namespace
