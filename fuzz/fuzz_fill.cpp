// The SH2-exact fill over any polygon record and any line limits: it writes
// only inside its 320 x 224 image (guard bytes on both sides stay as they
// were, the sanitizer watches the rest), only on lines within the limits it
// was given, and reports at most the image's pixels.
//
// Input: the polygon record's bytes (hle_polygon_t, any corner count), then
// the top and the bottom line (int32 each).
#include "fuzz_common.h"
#include "check/sh2_fill.h"
#include "check/sh2_span.h"

#include <cstring>

constexpr size_t IMAGE_BYTES = (size_t)SH2_IMAGE_LINES * SH2_IMAGE_WIDTH;
constexpr size_t GUARD = 4096;
constexpr uint8_t GUARD_BYTE = 0xA5, BACKGROUND = 0x5A;

struct image_changes_t {
    size_t inside, outside;   // changed pixels on the lines asked for, and off them
};

// Counts the pixels that differ from the background. Left out of the
// coverage instrumentation: its comparisons say nothing about the fill and
// would otherwise take most of each run's time.
FUZZ_NOT_GUIDED static image_changes_t count_changes(const uint8_t *image, int32_t top, int32_t bottom)
{
    static uint8_t untouched[SH2_IMAGE_WIDTH];
    if (untouched[0] != BACKGROUND) memset(untouched, BACKGROUND, sizeof untouched);
    image_changes_t changes = {0, 0};
    for (int32_t y = 0; y < SH2_IMAGE_LINES; y++) {
        const uint8_t *line = image + (size_t)y * SH2_IMAGE_WIDTH;
        if (memcmp(line, untouched, sizeof untouched) == 0) continue;
        size_t differs = 0;
        for (int32_t x = 0; x < SH2_IMAGE_WIDTH; x++) differs += line[x] != BACKGROUND;
        (y >= top && y <= bottom ? changes.inside : changes.outside) += differs;
    }
    return changes;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    hle_polygon_t polygon;
    int32_t lines[2];
    if (size < sizeof polygon + sizeof lines)
        return 0;
    memcpy(&polygon, data, sizeof polygon);
    memcpy(lines, data + sizeof polygon, sizeof lines);
    static uint8_t memory[GUARD + IMAGE_BYTES + GUARD];
    memset(memory, GUARD_BYTE, GUARD);
    memset(memory + GUARD, BACKGROUND, IMAGE_BYTES);
    memset(memory + GUARD + IMAGE_BYTES, GUARD_BYTE, GUARD);
    uint8_t *image = memory + GUARD;
    const int32_t written = sh2_draw_polygon(image, &polygon, lines[0], lines[1]);
    FUZZ_CHECK(written >= 0 && (size_t)written <= IMAGE_BYTES);
    static uint8_t guard[GUARD];
    if (guard[0] != GUARD_BYTE) memset(guard, GUARD_BYTE, GUARD);
    FUZZ_CHECK(memcmp(memory, guard, GUARD) == 0);
    FUZZ_CHECK(memcmp(memory + GUARD + IMAGE_BYTES, guard, GUARD) == 0);
    // Nothing outside the lines asked for (or the image's own) changes.
    const image_changes_t changes = count_changes(image, lines[0], lines[1]);
    FUZZ_CHECK(changes.outside == 0);
    FUZZ_CHECK(changes.inside <= (size_t)written);
    return 0;
}
