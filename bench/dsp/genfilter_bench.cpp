#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/foundation/genfilter.h"

namespace {

constexpr int kFilterFrames = 256;

std::vector<float> testTone() {
    std::vector<float> input(kFilterFrames);
    for (int i = 0; i < kFilterFrames; ++i) {
        input[static_cast<std::size_t>(i)] = 0.5f * std::sin(0.031f * static_cast<float>(i));
    }
    return input;
}

void reportFilterPerSample(benchmark::State& state) {
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFilterFrames,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs one step over the test tone in 256-frame blocks and reports ns per sample.
template <typename Step>
void runSteps(benchmark::State& state, Step step) {
    const std::vector<float> input = testTone();
    std::vector<float> output(kFilterFrames);
    for (auto _ : state) {
        for (int i = 0; i < kFilterFrames; ++i) {
            output[std::size_t(i)] = step(input[std::size_t(i)]);
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    reportFilterPerSample(state);
}

// ns per sample of one biquad step (peaking band at 48 kHz), unflushed and flushed.
void BM_Biquad(benchmark::State& state) {
    qwxGenfilter filter;
    filter.setPeaking(48000.0f, 1200.0f, 6.0f, 0.9f);
    if (state.range(0) != 0) {
        runSteps(state, [&filter](float x) { return filter.processSampleFlushed(0, x); });
    } else {
        runSteps(state, [&filter](float x) { return filter.processSample(0, x); });
    }
}

BENCHMARK(BM_Biquad)->Arg(0)->Arg(1)->ArgName("flushed");

// ns per sample of one first-order step (low-pass companion at 48 kHz), flushed and unflushed.
void BM_FirstOrder(benchmark::State& state) {
    qwxGenfilter filter;
    filter.setLowPass(48000.0f, 3000.0f, 0.7f);
    if (state.range(0) != 0) {
        runSteps(state, [&filter](float x) { return filter.processFirstOrder(0, x); });
    } else {
        runSteps(state, [&filter](float x) { return filter.processFirstOrderUnflushed(0, x); });
    }
}

BENCHMARK(BM_FirstOrder)->Arg(1)->Arg(0)->ArgName("flushed");

}  // namespace
