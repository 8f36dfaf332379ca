/*
 * Times one forward FFTReal transform at sizes 1024 and 8192 and reports the cost per input
 * sample. This lets the two sizes be compared directly.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/fft_real.h"

namespace {

// ns per input sample of one forward real transform of the analysers' sizes.
void BM_FFTReal(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FFTReal fft(n);
    std::vector<float> input(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Two tones at unrelated rates keep the input from being a trivial pattern. The same
        // buffer is transformed on every iteration.
        input[std::size_t(i)] = std::sin(0.37f * static_cast<float>(i)) + 0.25f * std::cos(0.011f * float(i));
    }
    std::vector<float> output(static_cast<std::size_t>(n));
    for (auto _ : state) {
        fft.forward(input.data(), output.data());
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    // Dividing by n rather than by transforms lets 1024 and 8192 be compared, with the n log n
    // growth showing as a rise per sample.
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FFTReal)->Arg(1024)->Arg(8192);

}  // namespace
