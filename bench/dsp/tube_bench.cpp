/*
 * Times five qwxTube processing steps on a plucked, harmonic test signal. The triode steps use
 * 12AX7 defaults and the output-stage steps use EL84 defaults. runTube holds the shared setup: it
 * loads the type defaults, prepares the tube at 44.1 kHz, builds the signal once, then steps
 * through it one 512-sample block per iteration. Each benchmark only supplies the type, the input
 * level and a lambda that makes one call.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "dsp/valve/tube.h"

namespace {

// Together these give a 512 × 64 = 32768-sample signal, of which runTube plays one 512-sample
// block per iteration.
constexpr int kTubeFrames = 512;
constexpr int kBlocks = 64;
constexpr float kRate = 44100.0f;

// Plucked notes: a few decaying harmonics of a low string, re-plucked every 16 blocks, at a peak of about amplitude.
std::vector<float> guitarLikeSignal(float amplitude) {
    // The signal is built once per benchmark, before timing starts.
    std::vector<float> signal(static_cast<std::size_t>(kTubeFrames) * kBlocks);
    const float fundamentals[] = {82.4f, 110.0f, 146.8f, 196.0f};
    for (std::size_t i = 0; i < signal.size(); ++i) {
        // A note lasts 512 × 16 = 8192 samples, about 0.19 s at 44.1 kHz, so 32768 samples hold
        // exactly four notes.
        const std::size_t note = i / (kTubeFrames * 16);
        const float t = static_cast<float>(i % (kTubeFrames * 16)) / kRate;
        // The modulo cycles the four fundamentals; with four notes, each fundamental is used
        // exactly once.
        const float f = fundamentals[note % 4];
        float v = 0.0f;
        for (int h = 1; h <= 6; ++h) {
            // Harmonic h has a level of 1/h and decays as exp(−3ht), so upper harmonics start
            // quieter and fade faster than the fundamental.
            v += std::sin(6.2831853f * f * h * t) * std::exp(-3.0f * h * t) / static_cast<float>(h);
        }
        signal[i] = 0.6f * amplitude * v;
    }
    return signal;
}

template <typename Step>
void runTube(benchmark::State& state, int32_t type, float amplitude, Step step) {
    TubeParameters record;
    // The type's defaults fill the parameter record, and prepare is then given that record.
    qwxTube::loadTypeDefaults(&record, type);
    qwxTube tube;
    tube.prepare(kRate, &record);
    const std::vector<float> input = guitarLikeSignal(amplitude);
    std::vector<float> output(kTubeFrames);
    std::size_t offset = 0;
    for (auto _ : state) {
        const float* block = input.data() + offset;
        for (int i = 0; i < kTubeFrames; ++i) {
            output[static_cast<std::size_t>(i)] = step(tube, block[i]);
        }
        // The offset steps by 512 and wraps at 32768, an exact multiple, so a block never runs
        // past the end and the 64 blocks repeat in order.
        offset = (offset + kTubeFrames) % input.size();
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTubeFrames,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ns per sample of each step: triode steps on a type-1 stage, output steps on a type-8 stage.
void BM_Tube_Triode(benchmark::State& state) {
    runTube(state, kTube12AX7Syl, 1.0f, [](qwxTube& t, float x) { return t.processTriode(x, 0); });
}

void BM_Tube_TriodeSag(benchmark::State& state) {
    runTube(state, kTube12AX7Syl, 1.0f, [](qwxTube& t, float x) { return t.processTriodeSag(x, 0.8f, 0); });
}

void BM_Tube_Oversampled(benchmark::State& state) {
    runTube(state, kTube12AX7Syl, 1.0f, [](qwxTube& t, float x) { return t.processOversampled(0, x, 0.8f); });
}

void BM_Tube_PushPull(benchmark::State& state) {
    // The push-pull step receives x and −x as its two inputs, and the input is at 20 times the
    // triode level.
    runTube(state, kTubeEL84, 20.0f, [](qwxTube& t, float x) { return t.processPushPull(x, -x, 0.8f, 0); });
}

void BM_Tube_ScreenSag(benchmark::State& state) {
    runTube(state, kTubeEL84, 20.0f, [](qwxTube& t, float x) { return t.processScreenSag(x, 0.8f, 0); });
}

BENCHMARK(BM_Tube_Triode);
BENCHMARK(BM_Tube_TriodeSag);
BENCHMARK(BM_Tube_Oversampled);
BENCHMARK(BM_Tube_PushPull);
BENCHMARK(BM_Tube_ScreenSag);

}  // namespace
