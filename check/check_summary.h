// What check mode counts over a run and the lines it prints: the first
// difference of each kind as it is found, and the summary after the last
// frame. Example summary of a run over frames 0 to 9 with the 3D checks from
// frame 0, one composite line differing in frame 4:
//   composite vs core: 1 of 10 frames differ (1 lines)
//   HLE composite (SH2s' fill) vs core: 0 of 6 race frames differ
//   plane B as we draw it vs PicoDrive's MD layer: 0 of 6 race frames differ (first -1)
//   HLE (GPU) vs SH2s: 6 pictures, average 99.12%, lowest 97.50% (frame 8), 0 below 85%
#pragma once
#include "check/check_compare.h"

#include <cstdio>

// Counters local to one run.
struct check_counts_t {
    int frames;                // frames checked: N + 1
    int composite_frames;      // frames whose composite differs from the core's frame
    int composite_lines;       // lines that differ, over all frames
    int race_frames;           // frames given the 3D checks with a scene picture visible
    int hle_frames;            // race frames whose SH2-fill composite differs
    int plane_b_frames;        // race frames whose plane B differs
    int plane_b_first;         // the first of them, -1 for none
    int composite_reported;    // the first composite difference was printed
    int hle_reported;          // the first SH2-fill composite difference was printed
};
void check_counts_reset(check_counts_t *counts);

// Counts one frame's composite comparison; prints the run's first differing
// line "composite: first difference at frame %d line %d x %d\n".
void count_composite(FILE *out, check_counts_t *counts, int frame, check_difference_t d);
// The same for the SH2-fill composite of a race frame ("HLE composite: ...").
void count_hle_composite(FILE *out, check_counts_t *counts, int frame, check_difference_t d);
// Counts a race frame's plane B comparison (differs: 1 or 0).
void count_plane_b(check_counts_t *counts, int frame, int differs);
// Adds a GPU comparison of frame to gpu_results and prints the picture when it
// is below GPU_MATCH_LIMIT: "HLE: frame %d, %.2f%% of %d pixels\n".
void count_gpu(FILE *out, int frame, int total, int matching);

// The summary after the last frame: one line, and three more when the 3D
// checks ran (three_d not 0).
void print_check_summary(FILE *out, const check_counts_t *counts, int three_d);
