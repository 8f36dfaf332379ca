#include "dsp/cabinet/partitioned_convolution.h"

#include <algorithm>

#include "dsp/cabinet/cabinet_box.h"
#include "dsp/cabinet/dot_product.h"
#include "dsp/foundation/denormals.h"

namespace tmn {

int PartitionedConvolution::longPartitionFor(std::int32_t impulseLength) noexcept {
    if (impulseLength <= 4096) {
        return 0;
    }
    return impulseLength <= 16384 ? 512 : 1024;
}

void PartitionedConvolution::prepare(float sampleRate, std::span<const float> left, std::span<const float> right) {
    clearImpulse();
    configureFilter(shelf, sampleRate, qwxGenfilter::kLowShelf, kShelfHz, kShelfSlope, 0.0f);
    if (left.empty() || left.size() != right.size()) {
        return;
    }
    impulseLength = static_cast<std::int32_t>(left.size());
    longPartition = longPartitionFor(impulseLength);
    const int shortEnd = longPartition > 0 ? longPartition : impulseLength;
    shortTransform.prepare(kShortPartition);
    if (longPartition > 0) {
        longTransform.prepare(longPartition);
    }
    const std::span<const float> sources[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        std::vector<float> taps(sources[c].begin(), sources[c].end());
        flushDenormals(impulseLength, taps.data());
        impulses[c].assign(taps.rbegin(), taps.rend());
        shortSections[c].prepare(taps, kShortPartition, shortEnd, shortTransform);
        if (longPartition > 0) {
            longSections[c].prepare(taps, longPartition, impulseLength, longTransform);
        }
    }
}

void PartitionedConvolution::clearImpulse() noexcept {
    for (int c = 0; c < 2; ++c) {
        impulses[c] = {};
        shortSections[c] = {};
        longSections[c] = {};
    }
    impulseLength = 0;
    longPartition = 0;
}

std::span<const float> PartitionedConvolution::history(int channel) const noexcept {
    return shortSections[channel].currentPartition();
}

// The channels run side by side, sample by sample, so that their independent steps overlap.
void PartitionedConvolution::processBlock(float** buffers, int frames, int channels) noexcept {
    if (impulseLength == 0) {
        return;
    }
    const int used = channels < 2 ? channels : 2;
    const int headLength = std::min(kShortPartition, impulseLength);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < used; ++c) {
            const float x = flushDenormal(buffers[c][i]);
            double y = 0.0;
            if (longPartition > 0) {
                y = longSections[c].push(x, longTransform);
            }
            y += shortSections[c].push(x, shortTransform);
            // The head reads the last inputs, the newest included.
            y += dotProduct(shortSections[c].recentInputs(headLength),
                            impulses[c].data() + (impulseLength - headLength), static_cast<std::size_t>(headLength));
            buffers[c][i] = shelf.processSample(c, static_cast<float>(y));
        }
    }
}

}  // namespace tmn
