// Seam counting on hand-made alpha patterns, and the rows it examines.
#include "check/hle_seams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A band from rows of characters: '#' covered (alpha 1), '+' just covered
// (0.5), '-' just uncovered (0.499), '.' empty.
std::vector<float> band(const std::vector<std::string> &rows)
{
    std::vector<float> out;
    for (const std::string &r : rows)
        for (char c : r) {
            float a = c == '#' ? 1.0f : c == '+' ? 0.5f : c == '-' ? 0.499f : 0.0f;
            out.insert(out.end(), {0.25f, 0.5f, 0.75f, a});
        }
    return out;
}

long seams(const std::vector<std::string> &rows)
{
    std::vector<float> b = band(rows);
    return seams_in_band(b.data(), (int)rows[0].size(), (int)rows.size());
}

TEST(Seams, Patterns)
{
    struct {
        const char *name;
        std::vector<std::string> rows;
        long expected;
    } cases[] = {
        {"hole", {"###", "#.#", "###"}, 1},
        {"vertical gap between two polygons", {"##.##", "##.##", "##.##", "##.##"}, 2},
        {"horizontal gap", {"#####", "#####", ".....", "#####"}, 3},
        {"outer corner", {"...", "..#", ".##"}, 0},
        {"one side only", {"##..", "##..", "##.."}, 0},
        {"two pixels wide is no seam", {"#..#", "#..#", "#..#"}, 0},
        {"half coverage counts as covered", {"+-+", "+-+", "+-+"}, 1},
        {"just below half is uncovered", {"---", "-.-", "---"}, 0},
        {"covered pixels are never seams", {"...", ".#.", "..."}, 0},
        {"edge rows and columns are not examined", {".#.", "#.#", ".#."}, 1},
        {"above and below only", {".#.", "...", ".#."}, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(seams(c.rows), c.expected) << c.name;
}

TEST(Seams, BorderPixelsOfTheBandAreContext)
{
    // The gap in the top and bottom rows and first and last columns is only
    // context for the rows between.
    EXPECT_EQ(seams({".#.#.", "#####", ".#.#."}), 0);
    EXPECT_EQ(seams({"#.#", "#.#"}), 0);   // no row between
}

TEST(Seams, RowsExamined)
{
    struct {
        int first, last, height, from, to;
    } cases[] = {
        {16, 207, 448, 34, 414},   // (17 x 448) / 224, 207 x 2
        {16, 207, 672, 51, 621},
        {16, 207, 896, 68, 828},
        {0, 223, 448, 2, 446},
        {-5, 300, 448, 1, 447},    // kept inside the image
        {100, 100, 448, 202, 200}, // nothing
    };
    for (const auto &c : cases) {
        int from = -1, to = -1;
        seam_rows(c.first, c.last, c.height, &from, &to);
        EXPECT_EQ(from, c.from) << c.first << "-" << c.last << " of " << c.height;
        EXPECT_EQ(to, c.to) << c.first << "-" << c.last << " of " << c.height;
    }
}

} // namespace
