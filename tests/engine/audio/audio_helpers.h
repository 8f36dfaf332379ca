#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/test_engine.h"

namespace tmn::test {

// A test signal that keeps |x| >= 1e-3, so the denormal noise rounds away and every block passes the gate.
inline std::vector<float> testSignal(int values, float amplitude = 0.5f) {
    std::vector<float> signal(values);
    for (int i = 0; i < values; ++i) {
        float x = amplitude * static_cast<float>(std::sin(0.0137 * i) * std::cos(0.00071 * i + 0.3));
        if (std::fabs(x) < 1e-3f) x = x < 0.0f ? -1e-3f : 1e-3f;
        signal[i] = x;
    }
    return signal;
}

// Runs an interleaved signal through processInterleaved in blocks of the given frames; answers the output.
inline std::vector<float> runInterleaved(qwxGenericNative& engine, std::vector<float> samples, int blockFrames,
                                         int channels) {
    const int frames = static_cast<int>(samples.size()) / channels;
    for (int done = 0; done < frames; done += blockFrames) {
        const int n = std::min(blockFrames, frames - done);
        engine.processInterleaved(samples.data() + static_cast<std::ptrdiff_t>(done) * channels, n, channels);
    }
    return samples;
}

// Runs planar channels through OnProcessBlock in one call; the channels are processed in place.
inline void runBlock(qwxGenericNative& engine, std::vector<float>& left, std::vector<float>* right) {
    float* channels[2] = {left.data(), right ? right->data() : nullptr};
    engine.OnProcessBlock(channels, static_cast<int>(left.size()), right ? 2 : 1);
}

// The values a fresh engine fades: the output stays faded for the first 19999 values.
inline constexpr int kFadedOutputValues = 19999;

}  // namespace tmn::test
