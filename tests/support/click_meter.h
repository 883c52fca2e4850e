#pragma once
// Measures of the mixed sound a listener hears as clicks.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace nova::testing {

// The largest difference between neighbouring samples.
inline float LargestStep(const std::vector<float>& s) {
    float largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    return largest;
}

// The loudest sample above `freq` Hz (an eighth-order Butterworth high-pass). The effects are
// recorded at 22050 Hz and so hold nothing above 11 kHz; at a 44.1 kHz output, whatever lies
// above 16 kHz comes from a step in the mix: a cut, or a wave started away from zero.
inline float LoudestAbove(const std::vector<float>& s, double freq, int rate) {
    struct Section {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double operator()(double x) {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            return y;
        }
    };
    auto section = [&](double q) {
        const double w = 2 * std::numbers::pi * freq / rate, c = std::cos(w), a = std::sin(w) / (2 * q), a0 = 1 + a;
        return Section{(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - a) / a0};
    };
    Section a = section(0.5098), b = section(0.6013), c = section(0.9000), d = section(2.5629);
    float loudest = 0;
    for (float v : s) loudest = std::max(loudest, static_cast<float>(std::fabs(d(c(b(a(v)))))));
    return loudest;
}

}  // namespace nova::testing
