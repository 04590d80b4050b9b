// Pacing of the emulated console against the display, as plain functions over
// numbers so that every decision can be checked without a display.
//
// The console runs at 59.9227 frames a second. A display within 0.8 % of that
// (or of twice it) is locked to: one emulated frame per refresh, or one every
// second refresh, with the console run at the display's own rate (the sound
// is stretched to match). Any other display is paced by elapsed time.
// Example: 60.00 Hz -> "1 frame per vsync" at 60.000 fps; 120 Hz -> "1 frame
// every 2 vsyncs" at 60.000 fps; 144 Hz -> "time-based" at 59.923 fps.
//
// The vsync count is derived from elapsed time, not from counting swaps: a
// refresh that took three periods moves it by three, so three frames are due
// at the next refresh. The origin of that count is nudged by 1 % of each
// rounding error, so it follows the display's true rate without one late
// swap moving it much.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr double CONSOLE_FRAME_RATE = 59.92274340431231;   // NTSC Mega Drive
constexpr double PACING_TOLERANCE = 0.008 * CONSOLE_FRAME_RATE;
constexpr int MAX_FRAMES_PER_REFRESH = 4;    // the rest of a longer backlog is dropped
constexpr int REFRESH_MEASURE_SWAPS = 40;
constexpr int WARM_UP_REFRESHES = 61;        // left out of the statistics
constexpr double MISSED_REFRESH_FACTOR = 1.5;
constexpr double VSYNC_ORIGIN_CORRECTION = 0.01;

struct pacing_t {
    const char *name;            // "1 frame per vsync", "1 frame every 2 vsyncs", "time-based"
    int vsyncs_per_frame;        // 1, 2, or 0 for time-based
    double emulation_rate;       // frames a second the console is run at
};

pacing_t pacing_choose(double display_hz);

// Refresh rate from REFRESH_MEASURE_SWAPS swap times: 1 / the median of the
// intervals. times is left unchanged. Intervals too short to measure count
// as one microsecond, so the rate stays finite.
double refresh_rate_from_swaps(const double *times, int count);

// Refresh counts are 64-bit: a display whose swaps do not wait can count
// millions of refreshes a second, and a 32-bit count would overflow in an
// afternoon.
// Frames due at this refresh in a vsync-locked mode (k = 1 or 2); advances the
// schedule and drops a backlog beyond MAX_FRAMES_PER_REFRESH.
int frames_locked(int64_t *schedule, int64_t vsync_count, int k);
// Frames due in the time-based mode; the interval is added to the credit,
// each frame takes a frame period off it, and a backlog is dropped.
int frames_timed(double *credit, double last_interval, double frame_period);
// Position of the displayed moment between emulated frames, 0 to 1.
double pacing_fraction(const pacing_t &pacing, double credit, int64_t schedule, int64_t vsync_count);
// After a swap at time t: moves the origin by 1 % of the rounding error and
// raises the count to the refreshes elapsed (it never decreases).
void vsync_update(double t, double refresh_period, double *origin, int64_t *count);

// Whether the drawn 3D picture counts as a new game picture for the title's
// game rate, by the `smooth` setting; last is the counter's memory (-1 at
// start).
int count_3d_picture(int smooth_setting, double fraction, int emulated_frames, int race_pictures,
                     double *last);

// Timing statistics of the refreshes after the warm-up.
struct pace_stats_t {
    double emulate_sum, emulate_max;
    double draw_sum, draw_max;
    double swap_sum, swap_max;
    double interval_sum, interval_square_sum, interval_max;
    int missed;
    int missed_after[3];         // by frames run at that refresh: 0, 1, 2 or more
};

// Adds one refresh: phase times and the interval in seconds.
void pace_stats_add(pace_stats_t *stats, double emulate, double draw, double swap, double interval,
                    double missed_threshold, int frames);
// The two exit lines (the second ends in a newline too) over the measured
// refreshes (refreshes - WARM_UP_REFRESHES), times in milliseconds.
// Returns the length written, cut to size.
int pace_stats_format(const pace_stats_t *stats, long refreshes, long frames_emulated, char *out, size_t size);
