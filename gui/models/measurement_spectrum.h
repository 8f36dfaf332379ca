#pragma once

#include <span>
#include <vector>

#include "gui/models/bode_flogger.h"

namespace tmn {

// Length of the analysers' transform and of their measured signal.
inline constexpr int kMeasurementFftLength = 8192;
// Bins the analysers plot: the first half of the transform.
inline constexpr int kMeasurementBins = kMeasurementFftLength / 2;

// The Hann-windowed transform of kMeasurementFftLength samples: bins 0..kMeasurementBins - 1 with the imaginary part
// of X(k) = sum of x(n) e^(-j 2 pi n k / N) (0 for bin 0). The window and the transform are made once per process.
// Other lengths give no bins. GUI thread.
std::vector<ComplexBin> windowedSpectrum(std::span<const float> signal);

// 8.656 x ln(magnitude), the silence value for 0.
float levelOfMagnitude(float magnitude);

}  // namespace tmn
