#include "tests/dsp/amp_blocks/signal_measure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tmn::test {

double measuredGain(const std::function<float(float)>& step, double frequency, double sampleRate, double amplitude)
{
    const double period = sampleRate / frequency;
    const int settle = static_cast<int>(std::max(sampleRate * 0.5, period * 20.0));
    const int measure = static_cast<int>(period * 10.0);
    double phase = 0.0;
    const double increment = 2.0 * std::numbers::pi * frequency / sampleRate;
    double peak = 0.0;
    for (int i = 0; i < settle + measure; ++i) {
        const float y = step(static_cast<float>(amplitude * std::sin(phase)));
        phase += increment;
        if (i >= settle) {
            peak = std::max(peak, std::fabs(static_cast<double>(y)));
        }
    }
    return peak / amplitude;
}

}  // namespace tmn::test
