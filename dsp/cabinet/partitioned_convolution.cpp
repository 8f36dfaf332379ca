#include "dsp/cabinet/partitioned_convolution.h"

#include <algorithm>

#include "dsp/cabinet/cabinet_box.h"
#include "dsp/cabinet/head_convolution.h"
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
    headLength = std::min(kShortPartition, impulseLength);
    runOutput.assign(std::size_t(kShortPartition + PartitionSection::kSlack), 0.0);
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
        headTaps[c].assign(taps.begin(), taps.begin() + headLength);
        shortSections[c].prepare(taps, kShortPartition, shortEnd, shortTransform);
        if (longPartition > 0) {
            longSections[c].prepare(taps, longPartition, impulseLength, longTransform);
        }
    }
}

void PartitionedConvolution::clearImpulse() noexcept {
    for (int c = 0; c < 2; ++c) {
        impulses[c] = {};
        headTaps[c] = {};
        shortSections[c] = {};
        longSections[c] = {};
    }
    impulseLength = 0;
    longPartition = 0;
    headLength = 0;
}

std::span<const double> PartitionedConvolution::history(int channel) const noexcept {
    return shortSections[channel].currentPartition();
}

void PartitionedConvolution::processBlock(float** buffers, int frames, int channels) noexcept {
    if (impulseLength == 0) {
        return;
    }
    const int used = channels < 2 ? channels : 2;
    for (int c = 0; c < used; ++c) {
        convolveChannel(c, buffers[c], frames);
    }
    if (used == 2) {
        for (int i = 0; i < frames; ++i) {
            shelf.processStereoSample(buffers[0][i], buffers[1][i]);
        }
    } else if (used == 1) {
        for (int i = 0; i < frames; ++i) {
            buffers[0][i] = shelf.processSample(0, buffers[0][i]);
        }
    }
}

// Runs end where a short partition ends (so where a long one may); within a run the head sees every input at once.
void PartitionedConvolution::convolveChannel(int channel, float* samples, int frames) noexcept {
    PartitionSection& near = shortSections[channel];
    PartitionSection& far = longSections[channel];
    double* out = runOutput.data();
    for (int done = 0; done < frames;) {
        const int count = std::min(frames - done, near.room());
        double* inputs = near.next();
        for (int i = 0; i < count; ++i) {
            inputs[i] = double(flushDenormal(samples[done + i]));
        }
        convolveHead(headTaps[channel].data(), headLength, inputs, count, out);
        if (longPartition > 0) {
            std::copy(inputs, inputs + count, far.next());
            far.take(count, out, longTransform);
        }
        near.take(count, out, shortTransform);
        for (int i = 0; i < count; ++i) {
            samples[done + i] = static_cast<float>(out[i]);
        }
        done += count;
    }
}

}  // namespace tmn
