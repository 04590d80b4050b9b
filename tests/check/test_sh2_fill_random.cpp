// Robustness of the fill: many random polygons, with any corner values the
// int16 record can hold and all kinds of line limits, must never write
// outside the image's 320 columns or outside the given lines. The image has
// guard lines above and below; a window of a single line makes any write past
// a line's end land on a neighbouring line, where it is caught too. Run under
// the sanitizer build, this also catches reads outside the chains.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "check/sh2_fill.h"
#include "check/sh2_span.h"
#include "fill_fixture.h"

namespace {

struct random_polygons_t {
    std::mt19937 rng{20260514};

    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    int16_t coordinate(int kind, int near_lo, int near_hi) {
        switch (kind) {
            case 0: return static_cast<int16_t>(range(INT16_MIN, INT16_MAX));
            case 1: return static_cast<int16_t>(range(near_lo * 3, near_hi * 3));
            default: return static_cast<int16_t>(range(near_lo, near_hi));
        }
    }

    hle_polygon_t polygon() {
        hle_polygon_t p{};
        int kind = range(0, 3);
        for (int i = 0; i < 4; i++) {
            p.x[i] = coordinate(kind, -170, 170);
            p.y[i] = coordinate(kind, -130, 130);
        }
        // Mostly triangles and quads; now and then a count no record should hold.
        const int32_t counts[] = {3, 4, 3, 4, 3, 4, 0, 1, 2, 5, -1, INT32_MAX};
        p.corners = counts[range(0, 11)];
        p.colour = static_cast<uint16_t>(range(0x0100, 0xFFFF));
        p.drawn_with = range(0, 2);
        return p;
    }
};

// Every byte outside lines max(top, 0) to min(bottom, last image line), guard
// lines included, is as it was; returns the changed bytes inside, or -1.
int check_outside_untouched(fill_image_t& img, int top, int bottom) {
    static const uint8_t zeros[SH2_IMAGE_WIDTH] = {};
    static uint8_t guard[SH2_IMAGE_WIDTH];
    std::memset(guard, FIXTURE_GUARD_BYTE, sizeof guard);
    int first = top < 0 ? 0 : top;
    int last = bottom < FIXTURE_LINES - 1 ? bottom : FIXTURE_LINES - 1;
    int changed = 0;
    for (int row = 0; row < FIXTURE_LINES + 2 * FIXTURE_GUARD_LINES; row++) {
        int line = row - FIXTURE_GUARD_LINES;
        const uint8_t* bytes = img.bytes + row * SH2_IMAGE_WIDTH;
        const uint8_t* before = (line < 0 || line >= FIXTURE_LINES) ? guard : zeros;
        if (std::memcmp(bytes, before, SH2_IMAGE_WIDTH) == 0) continue;
        if (line < first || line > last) {
            for (int x = 0; x < SH2_IMAGE_WIDTH; x++)
                if (bytes[x] != before[x]) {
                    ADD_FAILURE() << "write at line " << line << " column " << x
                                  << " outside lines " << top << " to " << bottom;
                    break;
                }
            return -1;
        }
        for (int x = 0; x < SH2_IMAGE_WIDTH; x++) changed += bytes[x] != before[x];
    }
    return changed;
}

TEST(Sh2FillRandom, NoWriteOutsideTheColumnsOrTheLines) {
    random_polygons_t gen;
    fill_image_t img;
    const int32_t wild_tops[] = {INT32_MIN, -70000, -32768, -1, 0};
    const int32_t wild_bottoms[] = {-5, 223, 224, 40000, INT32_MAX};
    int64_t total_written = 0;
    int drawn = 0;
    for (int n = 0; n < 20000; n++) {
        hle_polygon_t p = gen.polygon();
        int32_t top, bottom;
        switch (n % 4) {
            case 0: top = 0; bottom = 223; break;                       // a race picture
            case 1: top = gen.range(-40, 260); bottom = gen.range(top - 3, 260); break;
            case 2: top = gen.range(0, 223); bottom = top; break;         // one line
            default:                                                      // far beyond
                top = wild_tops[gen.range(0, 4)];
                bottom = wild_bottoms[gen.range(0, 4)];
                break;
        }
        img.clear();
        int written = sh2_draw_polygon(img.image(), &p, top, bottom);
        int changed = check_outside_untouched(img, top, bottom);
        ASSERT_GE(changed, 0) << "polygon " << n;
        // Every changed byte was counted; a byte may be written more than once.
        ASSERT_LE(changed, written) << "polygon " << n;
        ASSERT_GE(written, 0);
        total_written += written;
        drawn += written > 0;
    }
    // The mix must really draw: most near-screen polygons put pixels down.
    EXPECT_GT(drawn, 3000);
    EXPECT_GT(total_written, 1000000);
}

TEST(Sh2FillRandom, WideLimitsAndExtremeCornersFinish) {
    // Corners at the ends of the int16 range with limits far beyond them: the
    // walk is bounded and only the image's own lines can be written.
    fill_image_t img;
    const int16_t ends[] = {INT16_MIN, -1000, 0, 1000, INT16_MAX};
    int polygons = 0;
    for (int16_t a : ends)
        for (int16_t b : ends)
            for (int16_t c : ends) {
                hle_polygon_t p{};
                p.colour = 0x0500;
                p.corners = 4;
                const int16_t xs[4] = {a, b, c, a}, ys[4] = {b, c, a, INT16_MIN};
                for (int i = 0; i < 4; i++) { p.x[i] = xs[i]; p.y[i] = ys[i]; }
                img.clear();
                sh2_draw_polygon(img.image(), &p, INT32_MIN, INT32_MAX);
                ASSERT_GE(check_outside_untouched(img, 0, FIXTURE_LINES - 1), 0);
                polygons++;
            }
    EXPECT_EQ(polygons, 125);
}

}  // namespace
