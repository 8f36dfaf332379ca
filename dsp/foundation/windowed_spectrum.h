#pragma once

#include <vector>

#include "dsp/foundation/analysis_window.h"
#include "dsp/foundation/fft_bins.h"
#include "platform/fft_real.h"

namespace tmn {

// The spectrum of a Hann-windowed block of N samples: the window, the transform and its output all exist from
// construction, so transform never allocates. Construction on the GUI thread (a module's constructor); transform and
// bins on the one thread that analyses (the audio thread for the tuners).
class WindowedSpectrum {
public:
    // Allocates for a length that FFTReal supports; throws std::invalid_argument for any other.
    explicit WindowedSpectrum(int length);

    int length() const noexcept { return transformer.length(); }

    // Windows a copy of the length samples (left unchanged) and transforms it; answers the new bins.
    FftBins transform(const float* samples) noexcept;
    // The bins of the last transform (zeros before the first).
    FftBins bins() const noexcept { return {output.data(), transformer.length()}; }

private:
    AnalysisWindow window;      // Hann window of the length
    FFTReal transformer;        // forward real transform of the length
    std::vector<float> output;  // the windowed samples, then the transform in FFTReal's layout
};

}  // namespace tmn
