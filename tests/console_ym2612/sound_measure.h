// Measuring sound in the chips' tests: one bin of a discrete Fourier
// transform at any frequency, and the strongest frequency over a range found
// by scanning finely and then refining around the best.
#pragma once
#include <cmath>
#include <vector>

// Magnitude of the signal's component at cycles_per_sample (f / rate),
// normalised so a sine of amplitude A gives about A.
inline double dft_magnitude(const std::vector<double> &x, double cycles_per_sample) {
    const double turn = 2 * std::acos(-1.0) * cycles_per_sample;
    double re = 0, im = 0;
    for (size_t n = 0; n < x.size(); n++) {
        re += x[n] * std::cos(turn * n);
        im -= x[n] * std::sin(turn * n);
    }
    return 2 * std::hypot(re, im) / x.size();
}

// The frequency (in cycles a sample) with the largest magnitude between low
// and high, to about a hundredth of a percent.
inline double dft_peak(const std::vector<double> &x, double low, double high) {
    double best = low, best_mag = -1;
    for (double f = low; f <= high; f *= 1.002) {
        double m = dft_magnitude(x, f);
        if (m > best_mag) best_mag = m, best = f;
    }
    double step = best * 0.002;
    for (int round = 0; round < 4; round++) {
        double centre = best;
        for (int k = -10; k <= 10; k++) {
            double f = centre + k * step / 10;
            double m = dft_magnitude(x, f);
            if (m > best_mag) best_mag = m, best = f;
        }
        step /= 10;
    }
    return best;
}
