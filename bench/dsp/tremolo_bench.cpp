/*
 * Times one channel of qwxTremolo at 48 kHz in multiply mode and in valve mode, with both speed
 * fields set. The channels are synced at the start of every 512-sample block, and the result is
 * reported per sample.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/amp_blocks/tremolo.h"
#include "platform/stored_switch.h"

namespace {

// ns per sample of one channel through the tremolo; state.range(0) = 1 runs valve mode, 0 multiply mode.
void BM_Tremolo(benchmark::State& state) {
    // Any nonzero argument selects valve mode, which is stored as tmn::kSwitchOn.
    const bool valveMode = state.range(0) != 0;
    state.SetLabel(valveMode ? "valve" : "multiply");
    constexpr int kFrames = 512;
    TremoloSettings settings{};
    settings.rate = 5.0f;
    settings.depth = 7.0f;
    settings.speedA = 1.0f;
    settings.speedB = 2.0f;
    settings.valveMode = valveMode ? tmn::kSwitchOn : 0;
    qwxTremolo tremolo;
    tremolo.prepare(&settings, 48000.0f);
    std::vector<float> input(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        // At 0.0457 rad per sample and 48 kHz the tone is about 349 Hz (0.0457 × 48000 / 2π ≈
        // 349.1), with a peak of 0.5.
        input[static_cast<std::size_t>(i)] = 0.5f * std::sin(0.0457f * static_cast<float>(i));
    }
    std::vector<float> output(kFrames);
    for (auto _ : state) {
        // The sync call sits inside the timed loop before each block, so its cost is included in
        // the per-sample figure.
        tremolo.syncChannels(1);
        for (int i = 0; i < kFrames; ++i) {
            // Only channel 0 is processed, which matches the argument given to the sync call.
            output[static_cast<std::size_t>(i)] = tremolo.processSample(input[static_cast<std::size_t>(i)], 0);
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Tremolo)->Arg(0)->Arg(1);

}  // namespace
