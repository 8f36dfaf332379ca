#include "dsp/time_cores/attack_detector.h"

#include <cmath>

void AttackDetector::prepare(float sampleRate) {
    // The filter state is cleared after the retune so no old state passes through the new
    // coefficients.
    highPass.setHighPass(sampleRate, 50.0f, 0.5f);
    highPass.clearState();
    // At 48000 Hz the peak window is 4800 samples. A NaN, negative or huge product gives a length
    // of 0.
    const double window = std::trunc(static_cast<double>(sampleRate) * 0.1);
    const int32_t length = window > 0.0 && window < 1e7 ? static_cast<int32_t>(window) : 0;
    peaks[0].resize(length);
    peaks[1].resize(length);
    diffint.setup(sampleRate, 220.0f, 8000.0f);
}
