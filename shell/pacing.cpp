// Pacing decisions and timing statistics.
#include "shell/pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Floor for the median interval, so repeated or out-of-order timestamps cannot cause a division by
// zero or a negative rate.
static constexpr double SHORTEST_INTERVAL = 1e-6;
// Added before the floor, so a quotient meant to be whole but computed just under it still counts
// as that whole number.
static constexpr double SMOOTH_STEP_EPSILON = 0.000000001;

pacing_t pacing_choose(double display_hz)
{
    // The console rate is matched within PACING_TOLERANCE at the display rate, then at half of it.
    // Anything else is paced by elapsed time at the console rate. Example: a display at twice the
    // console rate gives 2 vsyncs per frame and an emulation rate of display_hz / 2.
    if (std::fabs(display_hz - CONSOLE_FRAME_RATE) < PACING_TOLERANCE)
        return {"1 frame per vsync", 1, display_hz};
    if (std::fabs(display_hz / 2 - CONSOLE_FRAME_RATE) < PACING_TOLERANCE)
        return {"1 frame every 2 vsyncs", 2, display_hz / 2};
    return {"time-based", 0, CONSOLE_FRAME_RATE};
}

double refresh_rate_from_swaps(const double *times, int count)
{
    double intervals[REFRESH_MEASURE_SWAPS];
    int n = 0;
    // Each interval is the gap between consecutive swap times, so count times give count - 1
    // intervals, capped at the array size.
    for (int i = 1; i < count && n < REFRESH_MEASURE_SWAPS; i++)
        intervals[n++] = times[i] - times[i - 1];
    // Fewer than two times give no interval, and the console rate is assumed.
    if (n == 0)
        return CONSOLE_FRAME_RATE;
    std::sort(intervals, intervals + n);
    // 39 intervals: the 20th smallest is the median.
    double median = std::max(intervals[n / 2], SHORTEST_INTERVAL);
    // Example: a median of 0.016 s gives 62.5 Hz. For an even n, n / 2 takes the upper of the two
    // middle values.
    return 1.0 / median;
}

int frames_locked(int64_t *schedule, int64_t vsync_count, int k)
{
    // schedule holds the vsync number at which the next frame is due; before that vsync, no frame
    // runs.
    if (*schedule > vsync_count)
        return 0;
    int n = 0;
    // Example with k = 2: schedule 10 and vsync_count 15 step to 12, 14 and 16, returning 3 if
    // MAX_FRAMES_PER_REFRESH allows that many.
    do {
        *schedule += k;
        n++;
    } while (*schedule <= vsync_count && n < MAX_FRAMES_PER_REFRESH);
    // Still behind after the cap: the backlog is dropped and the next frame falls due k vsyncs
    // from now.
    if (*schedule <= vsync_count)
        *schedule = vsync_count + k;
    return n;
}

// credit holds elapsed seconds not yet spent on frames. Example: with a period of 1/60, a credit
// of 0.005 plus an interval of 0.02 gives 0.025, one frame, and about 0.0083 left over.
int frames_timed(double *credit, double last_interval, double frame_period)
{
    *credit += last_interval;
    int n = 0;
    while (*credit >= frame_period && n < MAX_FRAMES_PER_REFRESH) {
        *credit -= frame_period;
        n++;
    }
    // As with the locked schedule, a backlog left by the cap is discarded rather than carried
    // over.
    if (*credit >= frame_period)
        *credit = 0;
    return n;
}

double pacing_fraction(const pacing_t &pacing, double credit, int64_t schedule, int64_t vsync_count)
{
    double f;
    // The share of the next frame period already elapsed. Time-based, it is rate × credit (60 ×
    // 0.0083 ≈ 0.5). Locked, it is one minus the vsyncs left divided by k (k = 2 with one left
    // gives 0.5).
    if (pacing.vsyncs_per_frame == 0)
        f = pacing.emulation_rate * credit;
    else
        f = 1.0 - static_cast<double>(schedule - vsync_count) / pacing.vsyncs_per_frame;
    return std::clamp(f, 0.0, 1.0);
}

void vsync_update(double t, double refresh_period, double *origin, int64_t *count)
{
    // x counts refresh periods since origin, and x - n is the phase error. Only the
    // VSYNC_ORIGIN_CORRECTION share of that error moves the origin, so single late or early
    // timestamps shift it a little while a steady drift is followed.
    double x = (t - *origin) / refresh_period;
    double n = std::round(x);   // halves away from zero
    *origin += (x - n) * refresh_period * VSYNC_ORIGIN_CORRECTION;
    // count only grows, so an early timestamp never moves it back.
    if (n > static_cast<double>(*count))
        *count = static_cast<int64_t>(n);
}

// Game pictures per emulated frame for smooth 2, 3 and 4: the in-between
// pictures come at 40, 60 and 30 a second.
static double smooth_step(int smooth_setting)
{
    switch (smooth_setting) {
    case 2: return 1.5;
    case 3: return 1.0;
    case 4: return 2.0;
    default: return 0.0;
    }
}

int count_3d_picture(int smooth_setting, double fraction, int emulated_frames, int race_pictures,
                     double *last)
{
    double value;
    if (smooth_setting == 0) {
        // With smooth 0 the race's own picture count decides, and a new picture is reported when
        // that count changes.
        value = race_pictures;
    } else {
        double d = smooth_step(smooth_setting);
        // This covers smooth 1 and any other value outside 2 to 4.
        if (d == 0.0)
            return 1;   // at the display's rate every drawn picture is new
        // Numbers the in-between picture that the current emulated time falls in; a new one is
        // reported only when the number changes. Example with d = 1.5: 3 frames plus a fraction of
        // 0.5 gives floor(2.33) = 2, the same as at 3.0, so 0 is returned. At 4.5 the result is 3,
        // and 1 is returned.
        value = std::floor((fraction + emulated_frames) / d + SMOOTH_STEP_EPSILON);
    }
    if (value == *last)
        return 0;
    *last = value;
    return 1;
}

void pace_stats_add(pace_stats_t *s, double emulate, double draw, double swap, double interval,
                    double missed_threshold, int frames)
{
    // Intervals at or over the threshold count as missed, bucketed by the frames emulated in that
    // refresh: 0, 1, or 2 and more.
    if (interval >= missed_threshold) {
        s->missed++;
        s->missed_after[std::min(frames, 2)]++;
    }
    s->emulate_sum += emulate;
    s->emulate_max = std::max(s->emulate_max, emulate);
    s->draw_sum += draw;
    s->draw_max = std::max(s->draw_max, draw);
    s->swap_sum += swap;
    s->swap_max = std::max(s->swap_max, swap);
    s->interval_sum += interval;
    // The sum of squares lets pace_stats_format derive the standard deviation without keeping the
    // samples.
    s->interval_square_sum += interval * interval;
    s->interval_max = std::max(s->interval_max, interval);
}

int pace_stats_format(const pace_stats_t *s, long refreshes, long frames_emulated, char *out, size_t size)
{
    // Means divide by the refreshes minus WARM_UP_REFRESHES, while the printed vsync count is the
    // full refreshes.
    double n = static_cast<double>(refreshes - WARM_UP_REFRESHES);
    if (n < 1)
        n = 1;   // nothing measured: sums are 0, so every mean prints 0
    const double ms = 1000.0;
    double mean = s->interval_sum / n;
    // Variance is the mean square minus the squared mean. Rounding can push it slightly below
    // zero, so it is clamped before the square root.
    double variance = std::max(0.0, s->interval_square_sum / n - mean * mean);
    int written = snprintf(
        out, size,
        "%ld vsyncs, %ld frames emulated; vsync interval %.3f ms (sd %.3f, worst %.3f), %d missed vsyncs\n"
        "per vsync: emulate %.3f ms (worst %.3f), draw %.3f ms (worst %.3f), swap %.3f ms (worst %.3f); "
        "missed after 0/1/2+ frames emulated: %d/%d/%d\n",
        refreshes, frames_emulated, mean * ms, std::sqrt(variance) * ms, s->interval_max * ms, s->missed,
        s->emulate_sum / n * ms, s->emulate_max * ms, s->draw_sum / n * ms, s->draw_max * ms,
        s->swap_sum / n * ms, s->swap_max * ms, s->missed_after[0], s->missed_after[1], s->missed_after[2]);
    // A formatting error returns 0. Text cut off at size returns the length actually stored, size
    // - 1.
    if (written < 0)
        return 0;
    return written < static_cast<int>(size) ? written : static_cast<int>(size) - 1;
}
