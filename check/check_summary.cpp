// Check mode's counters and lines (see check_summary.h).
#include "check/check_summary.h"

// Value-initialises every counter to zero first; plane_b_first then becomes -1, so the summary
// prints "first -1" when no race frame's plane B differed.
void check_counts_reset(check_counts_t *counts)
{
    *counts = check_counts_t{};
    counts->plane_b_first = -1;
}

void count_composite(FILE *out, check_counts_t *counts, int frame, check_difference_t d)
{
    // A frame whose composite matched is not counted at all, so composite_frames counts only
    // differing frames, and dump turns any of them into exit status 1.
    if (d.lines == 0)
        return;
    counts->composite_frames++;
    counts->composite_lines += d.lines;
    // Only the run's first differing frame is printed; later ones are only added to the counts.
    if (counts->composite_reported)
        return;
    counts->composite_reported = 1;
    fprintf(out, "composite: first difference at frame %d line %d x %d\n", frame, d.first_line, d.first_x);
}

void count_hle_composite(FILE *out, check_counts_t *counts, int frame, check_difference_t d)
{
    // Counted before the test, so race_frames counts every race frame, and the summary uses it as
    // the denominator of both the HLE composite and plane B lines.
    counts->race_frames++;
    if (d.lines == 0)
        return;
    counts->hle_frames++;
    if (counts->hle_reported)
        return;
    counts->hle_reported = 1;
    fprintf(out, "HLE composite: first difference at frame %d line %d x %d\n", frame, d.first_line, d.first_x);
}

void count_plane_b(check_counts_t *counts, int frame, int differs)
{
    if (!differs)
        return;
    // A zero plane_b_frames means this is the run's first differing frame, so its number is kept.
    if (counts->plane_b_frames == 0)
        counts->plane_b_first = frame;
    counts->plane_b_frames++;
}

void count_gpu(FILE *out, int frame, int total, int matching)
{
    // With total 0, gpu_results_add adds nothing and returns 100, which is never below the limit,
    // so such a picture is neither counted nor printed.
    double percentage = gpu_results_add(frame, total, matching);
    if (percentage < GPU_MATCH_LIMIT)
        fprintf(out, "HLE: frame %d, %.2f%% of %d pixels\n", frame, percentage, total);
}

void print_check_summary(FILE *out, const check_counts_t *counts, int three_d)
{
    fprintf(out, "composite vs core: %d of %d frames differ (%d lines)\n", counts->composite_frames,
            counts->frames, counts->composite_lines);
    if (!three_d)
        return;
    fprintf(out, "HLE composite (SH2s' fill) vs core: %d of %d race frames differ\n", counts->hle_frames,
            counts->race_frames);
    fprintf(out, "plane B as we draw it vs PicoDrive's MD layer: %d of %d race frames differ (first %d)\n",
            counts->plane_b_frames, counts->race_frames, counts->plane_b_first);
    const gpu_results_t &g = gpu_results;
    // Two pictures at 98 and 100 give a sum of 198 and an average of 99.00; with no pictures the
    // average shows as 100.
    double average = g.pictures > 0 ? g.sum / g.pictures : 100.0;
    fprintf(out, "HLE (GPU) vs SH2s: %d pictures, average %.2f%%, lowest %.2f%% (frame %d), %d below %.0f%%\n",
            g.pictures, average, g.lowest, g.lowest_frame, g.below, GPU_MATCH_LIMIT);
}
