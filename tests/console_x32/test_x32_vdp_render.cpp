// The 32X layer against lines built by the test: pixels chosen first, then
// written into the displayed buffer in each mode's format (packed bytes,
// BGR555 words, run words) through the line table; the read line must give
// the chosen pixels back, and the composition must follow the priority rule
// over the Mega Drive picture.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "console/x32/x32.h"

namespace {

constexpr int W = X32_LINE_PIXELS;

void put_word(x32_vdp_t *v, uint32_t word, uint16_t value)
{
    word %= X32_FB_WORDS;
    v->fb[v->fs][word * 2] = (uint8_t)(value >> 8);
    v->fb[v->fs][word * 2 + 1] = (uint8_t)value;
}

struct render_fixture_t {
    x32_vdp_t *v = new x32_vdp_t;
    std::mt19937 rng{32};
    render_fixture_t() {
        x32_vdp_reset(v, 1);
        v->fs = v->fs_requested = 1;   // draw into the displayed buffer directly
        for (int i = 0; i < X32_PALETTE_WORDS; i++) v->palette[i] = (uint16_t)(rng() & 0xFFFF);
    }
    ~render_fixture_t() { delete v; }
    void mode(uint16_t m, int shift) {
        x32_vdp_reg_write16(v, X32_VDP_MODE, m);
        x32_vdp_reg_write16(v, X32_VDP_SHIFT, (uint16_t)shift);
    }
    // Packed pixels for `line` at word `at`: 322 random indices, returned.
    std::vector<uint8_t> packed(int line, uint32_t at) {
        put_word(v, (uint32_t)line, (uint16_t)at);
        std::vector<uint8_t> px(W + 2);
        for (auto &p : px) p = (uint8_t)rng();
        for (int k = 0; k < (W + 2) / 2; k++) put_word(v, at + (uint32_t)k, (uint16_t)(px[2 * k] << 8 | px[2 * k + 1]));
        return px;
    }
    // Runs for `line` at word `at` covering more than a line; the pixels.
    std::vector<uint8_t> runs(int line, uint32_t at) {
        put_word(v, (uint32_t)line, (uint16_t)at);
        std::vector<uint8_t> px;
        uint32_t word = at;
        while (px.size() < W + 64) {
            int length = (rng() % 5 == 0) ? 1 : 1 + (int)(rng() % 40);
            uint8_t index = (uint8_t)rng();
            put_word(v, word++, (uint16_t)((length - 1) << 8 | index));
            px.insert(px.end(), (size_t)length, index);
        }
        return px;
    }
};

uint16_t model_rgb565(uint16_t c)
{
    int r = c & 31, g = (c >> 5) & 31, b = (c >> 10) & 31, p = c >> 15;
    return (uint16_t)((r << 11) | ((g << 1 | p) << 5) | b);
}

} // namespace

struct line_case_t {
    uint16_t at;      // the line table's word for the line
    int shift;        // SFT
    int shifted;      // whether the shift applies (low byte not 0xFF)
};

class X32PackedLine : public ::testing::TestWithParam<line_case_t> {};

TEST_P(X32PackedLine, IndicesFromTheLineTable) {
    const line_case_t c = GetParam();
    render_fixture_t f;
    f.mode(X32_PACKED, c.shift);
    std::vector<uint8_t> px = f.packed(37, c.at);
    f.packed(36, 0x7000);   // a neighbour line elsewhere
    uint16_t colour[W];
    uint8_t index[W];
    ASSERT_EQ(x32_vdp_line(f.v, 37, colour, index), X32_PACKED);
    for (int x = 0; x < W; x++) {
        uint32_t byte = (uint32_t)(x + c.shifted);
        uint8_t expect = c.at + byte / 2 < X32_FB_WORDS ? px[byte] : 0;   // nothing past the end
        ASSERT_EQ(index[x], expect) << x;
        ASSERT_EQ(colour[x], f.v->palette[index[x]]);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, X32PackedLine, ::testing::Values(
    line_case_t{0x0100, 0, 0}, line_case_t{0x0100, 1, 1}, line_case_t{0x12FF, 1, 0},
    line_case_t{0x12FE, 1, 1}, line_case_t{0xFF80, 1, 1}));

class X32RunLengthLine : public ::testing::TestWithParam<int> {};

TEST_P(X32RunLengthLine, RunsPaintTheirLengths) {
    const int shift = GetParam();
    render_fixture_t f;
    for (int trial = 0; trial < 20; trial++) {
        f.mode(X32_RUN_LENGTH, shift);
        uint32_t at = 0x0200 + (uint32_t)trial * 0x300;
        std::vector<uint8_t> px = f.runs(trial, at);
        uint8_t index[W];
        uint16_t colour[W];
        ASSERT_EQ(x32_vdp_line(f.v, trial, colour, index), X32_RUN_LENGTH);
        for (int x = 0; x < W; x++) ASSERT_EQ(index[x], px[x + shift]) << trial << " " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Shift, X32RunLengthLine, ::testing::Values(0, 1));

TEST(X32Render, RunOfOneDroppedWholeByTheShift) {
    render_fixture_t f;
    f.mode(X32_RUN_LENGTH, 1);
    put_word(f.v, 0, 0x0400);
    put_word(f.v, 0x400, 0x0009);   // one pixel of 9: gone
    put_word(f.v, 0x401, 0x3F05);   // 64 of 5
    put_word(f.v, 0x402, 0xFF06);
    put_word(f.v, 0x403, 0xFF07);
    uint8_t index[W];
    uint16_t colour[W];
    x32_vdp_line(f.v, 0, colour, index);
    for (int x = 0; x < W; x++) ASSERT_EQ(index[x], x < 64 ? 5 : x < 320 ? 6 : 7) << x;
}

TEST(X32Render, RunLengthLinePastTheBufferEndIsIndexZero) {
    render_fixture_t f;
    f.mode(X32_RUN_LENGTH, 0);
    put_word(f.v, 3, 0xFFFE);
    put_word(f.v, 0xFFFE, 0x0911);
    put_word(f.v, 0xFFFF, 0x1322);
    put_word(f.v, 0x0000, 0xFF33);   // would be the next word if the address wrapped
    uint8_t index[W];
    uint16_t colour[W];
    x32_vdp_line(f.v, 3, colour, index);
    for (int x = 0; x < W; x++) ASSERT_EQ(index[x], x < 10 ? 0x11 : x < 30 ? 0x22 : 0) << x;
}

TEST(X32Render, DirectColourWordsWithPriorityInverted) {
    for (uint16_t pri : {(uint16_t)0, X32_MODE_PRI}) {
        render_fixture_t f;
        f.mode((uint16_t)(X32_DIRECT | pri), 1);   // SFT does not move direct lines
        put_word(f.v, 200, 0x0800);
        std::vector<uint16_t> words(W);
        for (int x = 0; x < W; x++) put_word(f.v, 0x800u + (uint32_t)x, words[x] = (uint16_t)f.rng());
        uint16_t colour[W];
        ASSERT_EQ(x32_vdp_line(f.v, 200, colour, nullptr), X32_DIRECT);
        for (int x = 0; x < W; x++) ASSERT_EQ(colour[x], words[x] ^ (pri ? 0x8000 : 0));
    }
}

// Composition over a random Mega Drive picture and backdrop mark.
TEST(X32Render, ComposeFollowsPriorityAndBackdrop) {
    for (uint16_t pri : {(uint16_t)0, X32_MODE_PRI}) {
        render_fixture_t f;
        f.mode((uint16_t)(X32_PACKED | pri), 0);
        std::vector<std::vector<uint8_t>> px;
        for (int line = 0; line < 224; line++) px.push_back(f.packed(line, 0x100u + 0xA0u * (uint32_t)line));
        std::vector<uint16_t> screen(240 * W), before;
        std::vector<uint8_t> backdrop(240 * W);
        for (auto &s : screen) s = (uint16_t)f.rng();
        for (auto &b : backdrop) b = (uint8_t)(f.rng() % 4 == 0);
        before = screen;
        x32_vdp_compose(f.v, 10, 100, 8, screen.data(), backdrop.data());
        for (int row = 0; row < 240; row++)
            for (int x = 0; x < W; x++) {
                int line = row - 8;
                uint16_t expect = before[row * W + x];
                if (line >= 10 && line < 110) {
                    uint16_t c = f.v->palette[px[line][x]] ^ (pri ? 0x8000 : 0);
                    if ((c & 0x8000) || backdrop[row * W + x]) expect = model_rgb565(c);
                }
                ASSERT_EQ(screen[row * W + x], expect) << row << " " << x;
            }
    }
}

TEST(X32Render, BlankModeAndRowsOutsideLeaveTheScreen) {
    render_fixture_t f;
    std::vector<uint16_t> screen(240 * W, 0x1234);
    x32_vdp_compose(f.v, 0, 224, 8, screen.data(), nullptr);
    f.mode(X32_DIRECT, 0);
    x32_vdp_compose(f.v, 230, 20, 8, screen.data(), nullptr);
    x32_vdp_compose(f.v, -20, 5, 8, screen.data(), nullptr);
    for (uint16_t s : screen) ASSERT_EQ(s, 0x1234);
}

// Lines composed at rows just past either edge of the screen: row 0 and
// row 239 are drawn, nothing outside the 240 rows is touched.
TEST(X32Render, ComposeAtTheScreensEdges) {
    const int guard = 3;
    for (int offset : {-2, 3}) {
        render_fixture_t f;
        f.mode(X32_DIRECT, 0);
        for (uint32_t line = 0; line < 240; line++) put_word(f.v, line, 0x1000);
        for (uint32_t x = 0; x < W; x++) put_word(f.v, 0x1000 + x, (uint16_t)(0x8000 | (x * 97 & 0x7FFF)));
        std::vector<uint16_t> rows((240 + 2 * guard) * W, 0x5A5A);
        uint16_t *screen = rows.data() + guard * W;
        x32_vdp_compose(f.v, 0, 240, offset, screen, nullptr);
        for (int row = -guard; row < 240 + guard; row++) {
            const bool drawn = row >= 0 && row < 240 && row - offset >= 0 && row - offset < 240;
            for (int x = 0; x < W; x++)
                ASSERT_EQ(screen[row * W + x], drawn ? model_rgb565((uint16_t)(0x8000 | (x * 97 & 0x7FFF))) : 0x5A5A)
                    << offset << " row " << row << " x " << x;
        }
    }
}

// A line writes its 320 pixels and not one more, in every mode, with runs
// that end exactly at the line's end, cross it, or run off the buffer.
TEST(X32Render, ALineWritesOnlyItsPixels) {
    struct { uint16_t mode; std::vector<uint16_t> words; } table[] = {
        {X32_PACKED, {}},
        {X32_DIRECT, {}},
        {X32_RUN_LENGTH, {0x3F01, 0x3F02, 0x3F03, 0x3F04, 0x3F05, 0x3F06}},   // five runs of 64: 320
        {X32_RUN_LENGTH, {0xFF01, 0xFF02, 0xFF03}},                           // the second crosses 320
    };
    const int spare = 300;   // room for a run of 256 written past the end
    for (auto &c : table) {
        for (uint16_t pri : {(uint16_t)0, X32_MODE_PRI}) {
            for (uint16_t at : {(uint16_t)0x0400, (uint16_t)0xFFFE}) {   // the second runs off the buffer
                render_fixture_t f;
                f.mode((uint16_t)(c.mode | pri), 1);
                for (uint32_t k = 0; k < 400 && at + k < X32_FB_WORDS; k++) put_word(f.v, at + k, (uint16_t)(0x0101 * (k % 200 + 1)));
                for (uint32_t k = 0; k < c.words.size() && at + k < X32_FB_WORDS; k++) put_word(f.v, at + k, c.words[k]);
                put_word(f.v, 7, at);
                std::vector<uint16_t> colour(W + spare, 0x5A5A);
                std::vector<uint8_t> index(W + spare, 0xA5);
                ASSERT_EQ(x32_vdp_line(f.v, 7, colour.data(), index.data()), c.mode);
                for (int x = W; x < W + spare; x++) {
                    ASSERT_EQ(colour[x], 0x5A5A) << c.mode << " " << pri << " " << at << " x " << x;
                    ASSERT_EQ(index[x], 0xA5) << c.mode << " " << pri << " " << at << " x " << x;
                }
            }
        }
    }
}

// The hook's arguments: the first line not yet handed over and the count up
// to and including the current line; a catch-up with nothing new gives 0.
TEST(X32Render, CatchUpRanges) {
    x32_catch_up_t c;
    x32_catch_up_start(&c);
    struct { int current, first, count; } steps[] = {
        {0, 0, 1}, {1, 1, 1}, {1, 2, 0}, {2, 2, 1}, {99, 3, 97}, {99, 100, 0}, {150, 100, 51}, {223, 151, 73}};
    for (auto s : steps) {
        int first, count;
        x32_catch_up(&c, s.current, &first, &count);
        EXPECT_EQ(first, s.first);
        EXPECT_EQ(count, s.count);
    }
}
