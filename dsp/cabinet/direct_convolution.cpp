/*
 * Holds a reversed impulse per channel and convolves each sample against a circular history of the
 * same length. Each output is two dot products over the two contiguous parts of the history and
 * then passes the output shelf. processBlock has no effect until prepare has held an impulse.
 */
#include "dsp/cabinet/direct_convolution.h"

#include "dsp/cabinet/cabinet_box.h"
#include "dsp/cabinet/dot_product.h"
#include "dsp/foundation/denormals.h"

namespace tmn {

void DirectConvolution::prepare(float sampleRate, std::span<const float> left, std::span<const float> right) {
    // Cleared first so that a rejected impulse leaves none of the old one; the shelf is still set
    // up.
    clearImpulse();
    configureFilter(shelf, sampleRate, qwxGenfilter::kLowShelf, kShelfHz, kShelfSlope, 0.0f);
    if (left.empty() || left.size() != right.size()) {
        return;
    }
    const std::span<const float> sources[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        // Reversed so that ascending history addresses meet the taps in the right order.
        impulses[c].assign(sources[c].rbegin(), sources[c].rend());
        flushDenormals(static_cast<int>(impulses[c].size()), impulses[c].data());
        histories[c].assign(impulses[c].size(), 0.0f);
    }
    impulseLength = static_cast<std::int32_t>(left.size());
}

void DirectConvolution::clearImpulse() noexcept {
    for (int c = 0; c < 2; ++c) {
        impulses[c] = {};
        histories[c] = {};
        positions[c] = 0;
    }
    impulseLength = 0;
}

void DirectConvolution::processBlock(float** buffers, int frames, int channels) noexcept {
    if (impulseLength == 0) {
        return;
    }
    const int used = channels < 2 ? channels : 2;
    const auto length = static_cast<std::size_t>(impulseLength);
    for (int c = 0; c < used; ++c) {
        float* buffer = buffers[c];
        const float* h = impulses[c].data();
        float* past = histories[c].data();
        auto w = static_cast<std::size_t>(positions[c]);
        for (int i = 0; i < frames; ++i) {
            past[w] = flushDenormal(buffer[i]);
            // The newest sample sits at w and the oldest at w + 1, so past[0..w] meets the last w
            // + 1 stored taps and the rest meets the first ones. Example, length 4, w = 1:
            // past[0..1] x h[2..3] plus past[2..3] x h[0..1]; past[1] meets h[3], the impulse's
            // first sample.
            const double y =
                dotProduct(past, h + (length - 1 - w), w + 1) + dotProduct(past + w + 1, h, length - 1 - w);
            w = w + 1 == length ? 0 : w + 1;
            buffer[i] = shelf.processSample(c, static_cast<float>(y));
        }
        positions[c] = static_cast<std::int32_t>(w);
    }
}

}  // namespace tmn
