/*
 * Drives a step function with a sine and discards a settling stretch, then correlates the output
 * with sine and cosine to get its gain at that frequency.
 */
#include "tests/dsp/amp_blocks/signal_measure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tmn::test {

double measuredGain(const std::function<float(float)>& step, double frequency, double sampleRate, double amplitude) {
    const double period = sampleRate / frequency;
    // At 48000 Hz and 1000 Hz: period 48, settle max(24000, 960) = 24000, measure 480 samples.
    const int settle = static_cast<int>(std::max(sampleRate * 0.5, period * 20.0));
    const int measure = static_cast<int>(std::lround(period * 10.0));
    const double increment = 2.0 * std::numbers::pi * frequency / sampleRate;
    double sine = 0.0;
    double cosine = 0.0;
    for (int i = 0; i < settle + measure; ++i) {
        const double phase = increment * i;
        const double y = step(static_cast<float>(amplitude * std::sin(phase)));
        if (i >= settle) {
            sine += y * std::sin(phase);
            cosine += y * std::cos(phase);
        }
    }
    return 2.0 * std::hypot(sine, cosine) / measure / amplitude;
}

}  // namespace tmn::test
