/*
 * Times one channel of qwxTransformer at 48 kHz, with the size word taken from the benchmark
 * argument. The input is a fixed 512-sample sine, and the result is reported per sample.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/amp_blocks/transformer.h"

namespace {

// ns per sample of one channel through the output transformer; state.range(0) is the size word (0 = bypassed).
void BM_Transformer(benchmark::State& state) {
    // The size word is taken directly from the argument, 3 or 0 as registered below.
    const TransformerSettings settings{static_cast<int32_t>(state.range(0))};
    // The label handles only 0 and other values; any other registered argument would still show
    // "size 3".
    state.SetLabel(settings.size == 0 ? "bypassed" : "size 3");
    constexpr int kFrames = 512;
    qwxTransformer transformer;
    transformer.prepare(&settings, 48000.0f, false);
    std::vector<float> input(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        // At 0.0131 rad per sample and 48 kHz this is about 100 Hz (0.0131 × 48000 / 2π ≈ 100.1),
        // peaking at 0.8.
        input[static_cast<std::size_t>(i)] = 0.8f * std::sin(0.0131f * static_cast<float>(i));
    }
    std::vector<float> output(kFrames);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            const float x = input[static_cast<std::size_t>(i)];
            // Every sample goes to channel 0, with the same constant third argument.
            output[static_cast<std::size_t>(i)] = transformer.processSample(x, 0, 30.0f);
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Transformer)->Arg(3)->Arg(0);

}  // namespace
