// Power of one frequency over a block of samples (Goertzel), for the pitch checks of the show tests.
#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

inline double tone_power(const std::vector<double>& x, size_t from, size_t n, double freq, double rate) {
    const double w = 2.0 * M_PI * freq / rate, c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + n; ++i) {
        const double s0 = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}
