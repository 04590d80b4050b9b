// Helpers shared by the fill tests: an image with guard lines above and below,
// polygon records built from screen points, and readable dumps of what a line
// holds (runs of written columns, or ASCII).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "check/sh2_span.h"
#include "hle/scene.h"

constexpr int FIXTURE_LINES = SH2_IMAGE_LINES;
constexpr int FIXTURE_GUARD_LINES = 8;
constexpr uint8_t FIXTURE_GUARD_BYTE = 0xA5;

struct fill_image_t {
    uint8_t bytes[(FIXTURE_LINES + 2 * FIXTURE_GUARD_LINES) * SH2_IMAGE_WIDTH];

    void clear() {
        std::memset(bytes, FIXTURE_GUARD_BYTE, sizeof bytes);
        std::memset(image(), 0, FIXTURE_LINES * SH2_IMAGE_WIDTH);
    }
    uint8_t* image() { return bytes + FIXTURE_GUARD_LINES * SH2_IMAGE_WIDTH; }
    uint8_t at(int line, int x) { return image()[line * SH2_IMAGE_WIDTH + x]; }
};

// Screen point (X right from the left edge, Y down from the top) as a polygon
// record corner: x = X - 160, y = 112 - Y.
struct screen_point_t {
    int X, Y;
};

inline hle_polygon_t polygon_from_screen(std::vector<screen_point_t> points,
                                         uint16_t colour = 0x0100,
                                         int32_t drawn_with = HLE_DRAWN_BOTH) {
    hle_polygon_t p{};
    p.colour = colour;
    p.corners = static_cast<int32_t>(points.size());
    for (size_t i = 0; i < 4; i++) {
        // A triangle's unused fourth corner holds junk the fill must ignore.
        screen_point_t s = i < points.size() ? points[i] : screen_point_t{-9000, 9000};
        p.x[i] = static_cast<int16_t>(s.X - 160);
        p.y[i] = static_cast<int16_t>(112 - s.Y);
    }
    p.drawn_with = drawn_with;
    return p;
}

// "a-b c-d": the runs of non-zero columns on a line.
inline std::string line_runs(fill_image_t& img, int line) {
    std::string out;
    int x = 0;
    while (x < SH2_IMAGE_WIDTH) {
        if (!img.at(line, x)) { x++; continue; }
        int from = x;
        while (x < SH2_IMAGE_WIDTH && img.at(line, x)) x++;
        if (!out.empty()) out += ' ';
        out += std::to_string(from) + "-" + std::to_string(x - 1);
    }
    return out;
}

inline std::vector<std::string> picture_runs(fill_image_t& img, int first, int last) {
    std::vector<std::string> out;
    for (int line = first; line <= last; line++) out.push_back(line_runs(img, line));
    return out;
}

// Columns 0 to width-1 of a line: '#' written, '.' untouched.
inline std::string line_ascii(fill_image_t& img, int line, int width) {
    std::string out;
    for (int x = 0; x < width; x++) out += img.at(line, x) ? '#' : '.';
    return out;
}

inline int count_written(fill_image_t& img) {
    int n = 0;
    for (int i = 0; i < FIXTURE_LINES * SH2_IMAGE_WIDTH; i++) n += img.image()[i] != 0;
    return n;
}
