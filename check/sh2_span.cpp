// Span writes of the SH2-exact fill. The SH2 writes a span in 16-bit pairs:
// a lone pixel for an odd start, a lone pixel for an even end, and pairs in
// between. For ends in order that covers every pixel from start to end, so
// those spans are filled as one run; only spans whose ends crossed (the edges
// met and passed each other on a line) need the pair rules spelled out,
// because there the lone pixels are all that is left of the span.
//
// The dithered form walks its pairs from the right and keeps one pixel of
// each pair by the line's parity, which again reduces to "column plus line
// even" for ends in order; for crossed ends its last step can write the pixel
// left of the end, as the console does.
#include "check/sh2_span.h"

#include <cstring>

int32_t view_top_line = 0;
int32_t view_bottom_line = -1;

static int is_odd(int64_t v) { return (v & 1) != 0; }

static int32_t put_pixel(uint8_t* row, int64_t x, uint8_t index) {
    if (x < 0 || x > SH2_LAST_COLUMN) return 0;
    row[x] = index;
    return 1;
}

// Every step-th column from `from` to `to`, cut to the image's columns with
// the columns' parity kept.
static int32_t fill_run(uint8_t* row, int64_t from, int64_t to, int32_t step, uint8_t index) {
    if (from < 0) from = (step == 2) ? (from & 1) : 0;
    if (to > SH2_LAST_COLUMN) to = SH2_LAST_COLUMN;
    if (from > to) return 0;
    if (step == 1) {
        std::memset(row + from, index, static_cast<size_t>(to - from + 1));
        return static_cast<int32_t>(to - from + 1);
    }
    for (int64_t x = from; x <= to; x += 2) row[x] = index;
    return static_cast<int32_t>((to - from) / 2 + 1);
}

// Crossed ends, plain: the pair loop never runs, so only an odd start and an
// even end are written.
static int32_t crossed_plain(uint8_t* row, int64_t s, int64_t e, uint8_t index) {
    int32_t n = 0;
    if (is_odd(s)) n += put_pixel(row, s, index);
    if (!is_odd(e)) n += put_pixel(row, e, index);
    return n;
}

// Crossed ends, dithered: no pairs either; an even end on an even line, and
// on an odd line with an odd start the pixel just below the rounded-up end.
static int32_t crossed_dithered(uint8_t* row, int64_t line, int64_t s, int64_t e, uint8_t index) {
    int32_t n = 0;
    int64_t rounded_end = is_odd(e) ? e + 1 : e;
    if (!is_odd(e) && !is_odd(line)) n += put_pixel(row, e, index);
    if (is_odd(s) && is_odd(line)) n += put_pixel(row, rounded_end - 1, index);
    return n;
}

int32_t draw_span(uint8_t* image, int32_t line, int32_t left_x, int32_t right_x,
                  uint8_t index, int32_t dithered) {
    if (line < view_top_line || line > view_bottom_line) return 0;
    if (line < 0 || line >= SH2_IMAGE_LINES) return 0;
    uint8_t* row = image + static_cast<int64_t>(line) * SH2_IMAGE_WIDTH;
    int64_t s = left_x;
    int64_t e = right_x;
    if (!dithered) {
        if (s <= e) return fill_run(row, s, e, 1, index);
        return crossed_plain(row, s, e, index);
    }
    if (s <= e) return fill_run(row, s + ((s + line) & 1), e, 2, index);
    return crossed_dithered(row, line, s, e, index);
}
