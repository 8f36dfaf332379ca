/*
 * Windows a block into the preallocated output and transforms it there, so the returned bins view
 * that buffer.
 */
#include "dsp/foundation/windowed_spectrum.h"

namespace tmn {

WindowedSpectrum::WindowedSpectrum(int length) : transformer(length), output(static_cast<std::size_t>(length), 0.0f) {
    window.create(length);
}

FftBins WindowedSpectrum::transform(const float* samples) noexcept {
    window.apply(samples, output.data());
    // The transform runs in place: output is both source and destination.
    transformer.forward(output.data(), output.data());
    return bins();
}

}  // namespace tmn
