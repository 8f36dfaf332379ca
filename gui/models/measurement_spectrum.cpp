/*
 * Computes the analysers' windowed spectrum with one shared window and transform, and converts
 * magnitudes to levels.
 */
#include "gui/models/measurement_spectrum.h"

#include <cmath>

#include "dsp/foundation/analysis_window.h"
#include "gui/models/module_measurement_run.h"
#include "platform/fft_real.h"

namespace tmn {

namespace {

// The analysers' Hann window, made once.
const AnalysisWindow& measurementWindow() {
    // Static locals are built on first use, with initialisation the language makes thread-safe.
    static const AnalysisWindow window = [] {
        AnalysisWindow made;
        made.create(kMeasurementFftLength);
        return made;
    }();
    return window;
}

// The analysers' transform, made once.
FFTReal& measurementTransform() {
    static FFTReal transform(kMeasurementFftLength);
    return transform;
}

}  // namespace

std::vector<ComplexBin> windowedSpectrum(std::span<const float> signal) {
    if (static_cast<int>(signal.size()) != kMeasurementFftLength) return {};
    std::vector<float> values(kMeasurementFftLength);
    measurementWindow().apply(signal.data(), values.data());
    // The forward transform works in place; real parts come out in the first half and imaginary
    // parts from kMeasurementBins on.
    measurementTransform().forward(values.data(), values.data());
    std::vector<ComplexBin> bins(kMeasurementBins);
    bins[0].re = values[0];
    for (int i = 1; i < kMeasurementBins; ++i) {
        bins[i].re = values[i];
        // Negated to give the sign of the header's formula; the bin at half the transform length
        // is not kept.
        bins[i].im = -values[kMeasurementBins + i];
    }
    return bins;
}

float levelOfMagnitude(float magnitude) {
    return magnitude > 0.0f ? 8.656f * std::log(magnitude) : kMeasurementSilenceDb;
}

}  // namespace tmn
