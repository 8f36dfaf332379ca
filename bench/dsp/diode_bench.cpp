/*
 * Times qwxDiode::clip on a fixed sine of 512 samples, with the clipper set to the type 1 defaults
 * and normalising on. The result is reported in nanoseconds per sample.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/amp_blocks/diode.h"
#include "platform/stored_switch.h"

namespace {

// ns per sample of the diode clipper (type 1, normalised) on a driven sine.
void BM_Diode(benchmark::State& state) {
    constexpr int kFrames = 512;
    DiodeSettings settings{};
    // Type defaults are loaded first, and normalise is then set on top of them. prepare therefore
    // sees both changes.
    qwxDiode::setTypeDefaults(1, &settings);
    settings.normalise = tmn::kSwitchOn;
    qwxDiode diode;
    diode.prepare(&settings);
    std::vector<float> input(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        // At 0.05 rad per sample one period is about 126 samples, so 512 frames hold about four
        // cycles, each swinging to ±8.
        input[static_cast<std::size_t>(i)] = 8.0f * std::sin(0.05f * static_cast<float>(i));
    }
    std::vector<float> output(kFrames);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            output[static_cast<std::size_t>(i)] = diode.clip(input[static_cast<std::size_t>(i)]);
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    // Total samples are iterations × 512, so inverting that rate gives time per clipped sample.
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Diode);

}  // namespace
