/*
 * Times one channel of qwxTonestack for each model in tmn::kTonestackModels, with bass, middle and
 * treble all at 5. Each run is labelled with the model's name. The input is a fixed 512-sample sum
 * of four sines at 48 kHz, and results are reported per sample.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_models.h"

namespace {

// A guitar-like test signal: a decaying chord of harmonics.
std::vector<float> guitarLikeBlock(int frames, float rate) {
    std::vector<float> block(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / rate;
        // Four partials at 110, 220.5, 331 and 1250 Hz with amplitudes halving from 0.4 to 0.05.
        // Since 0.4 + 0.2 + 0.1 + 0.05 = 0.75, the sum never exceeds 0.75 in magnitude.
        block[static_cast<std::size_t>(i)] =
            0.4f * std::sin(6.2831853f * 110.0f * t) + 0.2f * std::sin(6.2831853f * 220.5f * t) +
            0.1f * std::sin(6.2831853f * 331.0f * t) + 0.05f * std::sin(6.2831853f * 1250.0f * t);
    }
    return block;
}

// ns per sample of one channel through the tone stack of the model at list index state.range(0).
void BM_Tonestack(benchmark::State& state) {
    // The index runs 0 to 10 from DenseRange below, so the model list must hold at least 11
    // entries.
    const TonestackModel& model = tmn::kTonestackModels[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(model.name));
    constexpr int kFrames = 512;
    constexpr float kRate = 48000.0f;
    TonestackSettings settings{};
    settings.bass = 5.0f;
    settings.middle = 5.0f;
    settings.treble = 5.0f;
    // The settings pick the model through its id field, while the list index only chooses which
    // entry to read.
    settings.model = model.id;
    qwxTonestack stack;
    stack.prepare(&settings, kRate);
    const std::vector<float> input = guitarLikeBlock(kFrames, kRate);
    std::vector<float> output(kFrames);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            // Only channel 0 is driven, so the figure is for a single channel.
            output[static_cast<std::size_t>(i)] = stack.processSample(0, input[static_cast<std::size_t>(i)]);
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Tonestack)->DenseRange(0, 10);

}  // namespace
