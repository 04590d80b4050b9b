// Check mode end to end: the program's check-mode start-up and run in a child
// process, on the real Mesa driver, with the stand-in race streaming its
// scenes and drawing its frame buffers through the machine's buses (so every
// hook fires as in the game). The tests read what the run printed, its exit
// status and the pictures it wrote, and compare the pictures with what the
// console showed.
#include "check_run.h"

#include "check/check_compare.h"

#include <gtest/gtest.h>

// g++ 12 warns inside <regex> itself when the sanitizers are on (a false
// "may be used uninitialized" in its automaton); the warning is not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <string>

namespace {

struct ppm_t {
    int w = 0, h = 0;
    std::string pixels;   // 3 bytes a pixel, rows from the top
    const uint8_t *at(int x, int y) const { return (const uint8_t *)pixels.data() + 3 * ((long)y * w + x); }
    uint16_t rgb565(int x, int y) const
    {
        const uint8_t *p = at(x, y);
        const uint8_t rgba[4] = {p[0], p[1], p[2], 255};
        return rgb565_rounded(rgba);
    }
};

ppm_t parse_ppm(const std::string &file)
{
    // The header is three lines; the pixels after it may begin with bytes
    // that look like white space, so the lines are counted, not scanned over.
    ppm_t p;
    size_t header = 0;
    for (int lines = 0; lines < 3; lines++) {
        header = file.find('\n', header);
        if (header == std::string::npos)
            return ppm_t{};
        header++;
    }
    if (sscanf(file.c_str(), "P6 %d %d 255", &p.w, &p.h) != 2)
        return ppm_t{};
    p.pixels = file.substr(header);
    if (p.pixels.size() != (size_t)p.w * p.h * 3)
        return ppm_t{};
    return p;
}

// The stand-in race's 32X palette (race_game.cpp) as the console shows it:
// BGR555 to RGB565 with green doubled.
uint16_t race_colour(int index)
{
    uint32_t r = (uint32_t)index * 7 & 31, g = (uint32_t)index * 13 & 31, b = (uint32_t)index * 3 & 31;
    return (uint16_t)(r << 11 | (g * 2) << 5 | b);
}

// A PPM pixel written from RGB565 with the low bits zero.
uint16_t from_565_bytes(const uint8_t *p)
{
    return (uint16_t)((p[0] & 0xF8) << 8 | (p[1] & 0xFC) << 3 | p[2] >> 3);
}

constexpr int HUD_INDEX = 0xF0, OUTSIDE_INDEX = 1;

bool in_hud(int x, int line)
{
    return x >= 8 && x < 24 && line >= 20 && line < 28;
}

struct CheckMode : ::testing::Test {
    check_result_t run;
    void TearDown() override { check_run_remove(run); }
};

TEST_F(CheckMode, EveryCheckMatchesOnARaceAndThePicturesShowIt)
{
    check_args_t a;
    a.n = 12;
    a.t = 0;
    a.game.scene_size = 1;
    run = check_run(a);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.rfind("checking frames 0 to 12\n", 0), 0u) << run.out;
    // The first scene comes on display at the end of frame 0: frames 1 to 12
    // are race frames, and a new picture is checked on the GPU every frame.
    EXPECT_NE(run.out.find("\ncomposite vs core: 0 of 13 frames differ (0 lines)\n"
                           "HLE composite (SH2s' fill) vs core: 0 of 12 race frames differ\n"
                           "plane B as we draw it vs PicoDrive's MD layer: 0 of 12 race frames differ (first -1)\n"
                           "HLE (GPU) vs SH2s: 13 pictures, average "),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\nHLE \\(GPU\\) vs SH2s: 13 pictures, average [0-9]+\\.[0-9]{2}%, "
                                                      "lowest [0-9]+\\.[0-9]{2}% \\(frame [0-9]+\\), 0 below 85%\n")))
        << run.out;
    EXPECT_EQ(run.out.find("first difference"), std::string::npos);
    EXPECT_EQ(run.out.find("HLE: frame"), std::string::npos);
    EXPECT_NE(run.out.find("\nwrote zelk_000012.ppm (320x224)\nwrote composite_000012.ppm (320x224)\n"
                           "wrote hle_000012.ppm (320x224)\n"),
              std::string::npos)
        << run.out;
    // The console's picture: index 1 above and below the 3D lines, the HUD box.
    std::string zelk_file = check_file(run, "zelk_000012.ppm");
    ppm_t zelk = parse_ppm(zelk_file);
    ASSERT_EQ(zelk.w, 320);
    ASSERT_EQ(zelk.h, 224);
    for (int y : {0, 15, 208, 223})
        for (int x : {0, 160, 319})
            EXPECT_EQ(from_565_bytes(zelk.at(x, y)), race_colour(OUTSIDE_INDEX)) << x << "," << y;
    EXPECT_EQ(from_565_bytes(zelk.at(8, 20)), race_colour(HUD_INDEX));
    EXPECT_EQ(from_565_bytes(zelk.at(23, 27)), race_colour(HUD_INDEX));
    // Every check matched, so the last composite read back is the console's
    // frame byte for byte.
    EXPECT_EQ(check_file(run, "composite_000012.ppm"), zelk_file);
    // The HLE picture: the console's pixels outside the 3D and in the HUD box,
    // the GPU's 3D inside, agreeing with the console on most pixels (the
    // polygons' edges fall differently).
    ppm_t hle = parse_ppm(check_file(run, "hle_000012.ppm"));
    ASSERT_EQ(hle.w, 320);
    ASSERT_EQ(hle.h, 224);
    int band = 0, equal = 0;
    for (int y = 0; y < 224; y++)
        for (int x = 0; x < 320; x++) {
            uint16_t console = from_565_bytes(zelk.at(x, y));
            if (y < 16 || y > 207 || in_hud(x, y))
                ASSERT_EQ(hle.rgb565(x, y), console) << x << "," << y;
            else {
                band++;
                equal += hle.rgb565(x, y) == console;
            }
        }
    EXPECT_GT(equal * 100, band * 95) << equal << " of " << band;
}

TEST_F(CheckMode, PicturesBelowTheLimitAreListed)
{
    // One prop of four quads: its edges are a large share of its few pixels,
    // so the GPU's drawing agrees on less than 85% of them in every picture.
    check_args_t a;
    a.n = 5;
    a.t = 0;
    run = check_run(a);
    EXPECT_EQ(run.status, 0) << run.err;
    std::smatch m;
    std::string rest = run.out;
    int listed = 0;
    double lowest = 100.0;
    int lowest_frame = -1;
    const std::regex line("HLE: frame ([0-9]+), ([0-9]+\\.[0-9]{2})% of ([0-9]+) pixels\n");
    while (std::regex_search(rest, m, line)) {
        EXPECT_EQ(std::stoi(m[1]), listed);
        double percentage = std::stod(m[2]);
        EXPECT_LT(percentage, 85.0);
        EXPECT_GT(std::stoi(m[3]), 50);
        if (percentage < lowest) {
            lowest = percentage;
            lowest_frame = listed;
        }
        listed++;
        rest = m.suffix();
    }
    EXPECT_EQ(listed, 6) << run.out;
    char summary[160];
    snprintf(summary, sizeof summary, "(frame %d), 6 below 85%%\n", lowest_frame);
    EXPECT_NE(run.out.find(summary), std::string::npos) << run.out;
    snprintf(summary, sizeof summary, "lowest %.2f%% (frame %d)", lowest, lowest_frame);
    EXPECT_NE(run.out.find(summary), std::string::npos) << run.out;
}

TEST_F(CheckMode, OneDifferingLineNamesItAndFailsTheRun)
{
    // Frame 5 shows 32X line 10 in direct colour, which the layer capture
    // leaves out: that line alone differs, from its first column.
    check_args_t a;
    a.n = 8;
    a.game.direct_colour_frame = 5;
    a.game.direct_colour_line = 10;
    run = check_run(a);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out, "checking frames 0 to 8\n"
                       "composite: first difference at frame 5 line 10 x 0\n"
                       "composite vs core: 1 of 9 frames differ (1 lines)\n"
                       "wrote zelk_000008.ppm (320x224)\n"
                       "wrote composite_000008.ppm (320x224)\n"
                       "wrote hle_000008.ppm (320x224)\n");
    EXPECT_EQ(run.err, "layers: 32X direct colour mode is not supported\n");
}

TEST_F(CheckMode, WithoutTOnlyTheCompositeIsChecked)
{
    check_args_t a;
    a.n = 3;
    run = check_run(a);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "checking frames 0 to 3\n"
                       "composite vs core: 0 of 4 frames differ (0 lines)\n"
                       "wrote zelk_000003.ppm (320x224)\n"
                       "wrote composite_000003.ppm (320x224)\n"
                       "wrote hle_000003.ppm (320x224)\n");
}

TEST_F(CheckMode, ThreeDChecksFromFrameT)
{
    check_args_t a;
    a.n = 8;
    a.t = 5;
    run = check_run(a);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("HLE composite (SH2s' fill) vs core: 0 of 4 race frames differ\n"
                           "plane B as we draw it vs PicoDrive's MD layer: 0 of 4 race frames differ (first -1)\n"
                           "HLE (GPU) vs SH2s: 4 pictures, "),
              std::string::npos)
        << run.out;
}

TEST_F(CheckMode, ScriptedButtonsFrameByFrame)
{
    check_args_t a;
    a.n = 7;
    a.frames = {0, 3, 3, 6};
    a.buttons = {0x0080, 0x0050, 0x0020, 0};   // S; A B then C at 3; none from 6
    run = check_run(a);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.buttons, "80\n80\n80\n20\n20\n20\n0\n0\n");
}

TEST_F(CheckMode, ExtraPictureAtScaleTwo)
{
    check_args_t a;
    a.n = 4;
    a.r = 2;
    run = check_run(a);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\nHLE seams at 2x \\(original vertices\\): [0-9]+ pixels\n"
                                                      "wrote hle_000004_x2.ppm \\(640x448\\)\n$")))
        << run.out;
    ppm_t one = parse_ppm(check_file(run, "hle_000004.ppm"));
    ppm_t two = parse_ppm(check_file(run, "hle_000004_x2.ppm"));
    ASSERT_EQ(two.w, 640);
    ASSERT_EQ(two.h, 448);
    ASSERT_EQ(one.w, 320);
    // Outside the 3D and in the HUD box, each console pixel is a 2 x 2 block
    // of the picture at scale 1.
    for (int y : {0, 10, 20, 27, 210, 223})
        for (int x : {0, 8, 23, 100, 319}) {
            if (y >= 16 && y <= 207 && !in_hud(x, y))
                continue;
            for (int d = 0; d < 4; d++)
                EXPECT_EQ(memcmp(two.at(2 * x + d % 2, 2 * y + d / 2), one.at(x, y), 3), 0) << x << "," << y;
        }
}

TEST_F(CheckMode, ExtraPictureWithPlaySettings)
{
    check_args_t a;
    a.n = 4;
    a.r = 2;
    a.b = true;
    run = check_run(a);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\nHLE seams at 2x \\(exact vertices\\): [0-9]+ pixels\n"
                                                      "wrote hle_000004_x2.ppm \\(872x448\\)\n$")))
        << run.out;
    ppm_t wide = parse_ppm(check_file(run, "hle_000004_x2.ppm"));
    ASSERT_EQ(wide.w, 872);
    ASSERT_EQ(wide.h, 448);
    // The HUD box (a left-hand item) moves 58 columns to the left: console
    // column 8 is drawn at picture column (8 - 58 + 58) x 2 = 16 instead of
    // (8 + 58) x 2 = 132. Its colour is the palette entry's, converted the
    // exact way (play settings), within a step of the console's green.
    ppm_t zelk = parse_ppm(check_file(run, "zelk_000004.ppm"));
    ASSERT_EQ(zelk.w, 320);
    uint16_t hud = from_565_bytes(zelk.at(8, 20));
    EXPECT_EQ(hud, race_colour(HUD_INDEX));
    for (int x : {16, 47})
        for (int y : {40, 55}) {
            uint16_t c = wide.rgb565(x, y);
            EXPECT_EQ(c & 0xF81F, hud & 0xF81F) << x << "," << y;
            EXPECT_LE(abs((c >> 5 & 63) - (hud >> 5 & 63)), 1) << x << "," << y;
        }
    EXPECT_EQ(memcmp(wide.at(16, 40), wide.at(47, 55), 3), 0);
    EXPECT_NE(memcmp(wide.at(132, 40), wide.at(16, 40), 3), 0);
}

TEST_F(CheckMode, ExactVerticesAtScaleTwo)
{
    check_args_t a;
    a.n = 2;
    a.r = 2;
    a.exact = true;
    run = check_run(a);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("HLE seams at 2x (exact vertices): "), std::string::npos) << run.out;
}

TEST_F(CheckMode, PlaneBWithLineScrollDiffers)
{
    // From frame 5 on, plane B's line 100 scrolls on its own: the program's
    // plane B no longer matches the Mega Drive layer there, while the
    // composites, which then take the captured Mega Drive picture, still do.
    check_args_t a;
    a.n = 8;
    a.t = 0;
    a.game.plane_b = 1;
    a.game.line_scroll_frame = 5;
    run = check_run(a);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("composite vs core: 0 of 9 frames differ (0 lines)\n"
                           "HLE composite (SH2s' fill) vs core: 0 of 8 race frames differ\n"
                           "plane B as we draw it vs PicoDrive's MD layer: 4 of 8 race frames differ (first 5)\n"),
              std::string::npos)
        << run.out;
    // The stripes show in front of the 32X layer: CRAM entry 1 at column 0.
    ppm_t zelk = parse_ppm(check_file(run, "zelk_000008.ppm"));
    ASSERT_EQ(zelk.w, 320);
    EXPECT_NE(from_565_bytes(zelk.at(0, 50)), from_565_bytes(zelk.at(1, 50)));
    EXPECT_EQ(memcmp(zelk.at(0, 50), zelk.at(8, 50), 3), 0);
    EXPECT_NE(memcmp(zelk.at(0, 100), zelk.at(0, 50), 3), 0);   // line 100 scrolled by 4
    EXPECT_EQ(memcmp(zelk.at(4, 100), zelk.at(0, 50), 3), 0);
}

} // namespace
