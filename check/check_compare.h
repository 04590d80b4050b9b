// The pixel comparisons of check mode, apart from the GL work: a read-back
// composite turned into the core's RGB565 form, line-by-line comparison with
// the core's frame, the palette index the SH2s drew at a pixel of the frame
// buffer on display, and the running statistics of the GPU check.
//
// RGB565 of a read-back pixel, rounded: red = (r x 31 + 127) / 255, green =
// (g x 63 + 127) / 255, blue = (b x 31 + 127) / 255 (integer division). The
// composite's pure red (255, 0, 0) is 0xF800, and (132, 130, 8) is
// (16 << 11) | (32 << 5) | 1 = 0x8401.
#pragma once
#include <cstdint>

constexpr int CHECK_COLUMNS = 320;       // console columns compared
constexpr int CHECK_ROWS = 240;          // rows of the core's frame buffer
constexpr int CHECK_3D_LINES = 224;      // lines of the SH2-fill and GPU images
constexpr double GPU_MATCH_LIMIT = 85.0; // percent; pictures below it are reported

// One RGBA8 pixel as RGB565, rounded as above.
uint16_t rgb565_rounded(const uint8_t *rgba);
// rows lines of CHECK_COLUMNS RGBA8 pixels read back bottom row first (as GL
// gives them) into out as RGB565, top row first.
void rgb565_from_readback(const uint8_t *rgba, int rows, uint16_t *out);

// Column of the first unequal pixel of two lines of CHECK_COLUMNS, or -1.
int line_first_difference(const uint16_t *a, const uint16_t *b);

// Where a comparison of whole pictures first differs.
struct check_difference_t {
    int lines;          // lines with at least one unequal pixel
    int first_line;     // the first of them, -1 when none
    int first_x;        // its first unequal column, -1 when none
};
// Compares line k of ours (CHECK_COLUMNS pixels a line, top first) with row
// core_visible_top + k of core_screen, for the core's visible lines (rows
// outside the 240-row buffer are never read).
check_difference_t compare_with_core(const uint16_t *ours);

// Palette index the SH2s drew at pixel x of 32X line `line` in the frame
// buffer on display: the line table word of the line is its start word, the
// pixel's word is start + x / 2 cut to 16 bits, and the pixel is the word's
// high byte for even x and its low byte for odd x.
uint8_t sh2_displayed_index(int line, int x);
// The CHECK_COLUMNS indexes of a whole line the same way (all 0 for a line
// outside the line table).
void sh2_displayed_line(int line, uint8_t *out);

// Statistics of the GPU check over a run. `lowest` starts at 100, its frame
// at -1.
struct gpu_results_t {
    int pictures;          // pictures compared (some pixel was compared)
    int below;             // of them, below GPU_MATCH_LIMIT percent
    double sum;            // sum of their percentages
    double lowest;
    int lowest_frame;
};
// The run's statistics; reset and changed only by check mode.
extern gpu_results_t gpu_results;
void gpu_results_reset(void);
// Adds a picture of frame whose comparison counted total pixels of which
// matching agreed. Nothing is added when total is 0. Returns the percentage
// (100 for none).
double gpu_results_add(int frame, int total, int matching);
