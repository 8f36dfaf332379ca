#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/generic_native.h"

namespace tmn::bench {

// Runs a 220 Hz sine at 0.3 through the engine's block entry in stereo blocks of the given frames at the given rate,
// and sets the counter rt_factor: processing time over audio time.
inline void runStereoSineBlocks(benchmark::State& state, qwxGenericNative& engine, int frames, float rate) {
    const auto size = static_cast<std::size_t>(frames);
    std::vector<float> left(size), right(size), source(size);
    for (std::size_t i = 0; i < size; ++i) {
        source[i] = 0.3f * std::sin(6.2831853f * 220.0f * static_cast<float>(i) / rate);
    }
    float* channels[2] = {left.data(), right.data()};
    for (auto _ : state) {
        left = source;
        right = source;
        engine.OnProcessBlock(channels, frames, 2);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["rt_factor"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames / rate,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace tmn::bench
