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
    for (size_t i = 0; i < GUARD; i++) {
        FUZZ_CHECK(memory[i] == GUARD_BYTE);
        FUZZ_CHECK(memory[GUARD + IMAGE_BYTES + i] == GUARD_BYTE);
    }
    // Nothing outside the lines asked for (or the image's own) changes.
    size_t changed = 0;
    for (int32_t y = 0; y < SH2_IMAGE_LINES; y++) {
        const bool inside = y >= lines[0] && y <= lines[1];
        for (int32_t x = 0; x < SH2_IMAGE_WIDTH; x++) {
            const bool differs = image[(size_t)y * SH2_IMAGE_WIDTH + x] != BACKGROUND;
            FUZZ_CHECK(inside || !differs);
            changed += differs;
        }
    }
    FUZZ_CHECK(changed <= (size_t)written);
    return 0;
}
