#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace tmn::test {

// A series of values at increasing times (seconds).
struct TimedSeries {
    std::vector<double> times;
    std::vector<double> values;
};

// The instantaneous frequency of a tone from the intervals between its rising zero crossings (linearly
// interpolated), each placed at the later crossing; samples before skip are ignored.
inline TimedSeries zeroCrossingFrequency(std::span<const float> signal, float sampleRate, int skip) {
    TimedSeries out;
    double previous = -1.0;
    for (std::size_t i = static_cast<std::size_t>(std::max(skip, 1)); i < signal.size(); ++i) {
        const double a = signal[i - 1];
        const double b = signal[i];
        if (a < 0.0 && b >= 0.0) {
            const double t = (static_cast<double>(i - 1) + a / (a - b)) / sampleRate;
            if (previous >= 0.0) {
                out.times.push_back(t);
                out.values.push_back(1.0 / (t - previous));
            }
            previous = t;
        }
    }
    return out;
}

// The mean period (seconds) of a slowly oscillating series: the spacing of its rising crossings through the middle
// of its range, with a hysteresis of a tenth of the range; 0 with fewer than two crossings.
inline double oscillationPeriod(const TimedSeries& series) {
    if (series.values.size() < 2) {
        return 0.0;
    }
    const auto [low, high] = std::minmax_element(series.values.begin(), series.values.end());
    const double middle = 0.5 * (*low + *high);
    const double hysteresis = 0.1 * (*high - *low);
    std::vector<double> crossings;
    bool armed = false;
    for (std::size_t i = 1; i < series.values.size(); ++i) {
        const double a = series.values[i - 1] - middle;
        const double b = series.values[i] - middle;
        armed = armed || a < -hysteresis;
        if (armed && a < 0.0 && b >= 0.0) {
            const double f = a / (a - b);
            crossings.push_back(series.times[i - 1] + f * (series.times[i] - series.times[i - 1]));
            armed = false;
        }
    }
    if (crossings.size() < 2) {
        return 0.0;
    }
    return (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
}

// The largest minus the smallest value of a series.
inline double seriesSpan(const TimedSeries& series) {
    if (series.values.empty()) {
        return 0.0;
    }
    const auto [low, high] = std::minmax_element(series.values.begin(), series.values.end());
    return *high - *low;
}

}  // namespace tmn::test
