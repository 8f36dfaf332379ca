/*
 * Times lookups in qwxAutoLut tables built from tanh curves: one table with a single row, and one
 * with two rows mixed per sample. Both benchmarks read the same 256-sample sweep and report time
 * per sample through reportPerSample. Each table is built and scaled before the timed loop, so the
 * timed loop holds only the lookups and the stores to output.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/foundation/auto_lut.h"

namespace {

// Frames per timed pass; the sweep length and the per-sample counter both use it, so changing it
// keeps the two in step.
constexpr int kFrames = 256;

class Saturation : public qwxLutTransferFunction {
public:
    float transfer(float x) const override { return std::tanh(0.3f * x); }
};

class SaggedSaturation : public qwxLutTransferFunction {
public:
    float transfer(float x) const override { return 0.8f * std::tanh(0.25f * x); }
};

// Inputs sweep the table's range and a little beyond it, so both extrapolation branches are taken.
std::vector<float> sweep() {
    std::vector<float> input(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        // At 0.029 rad per sample the sine peaks near i = 54 at 11, past the built range of ±10,
        // and 255 samples cover about 7.4 rad, more than one full cycle.
        input[std::size_t(i)] = 11.0f * std::sin(0.029f * static_cast<float>(i));
    }
    return input;
}

void reportPerSample(benchmark::State& state) {
    // Counts iterations × kFrames samples as a rate and inverts it, which gives time per sample
    // rather than samples per second.
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ns per sample of a single-row 2048-entry lookup.
void BM_LutLookup2048(benchmark::State& state) {
    qwxAutoLut<2048> lut;
    lut.build(-10.0f, 10.0f, Saturation());
    lut.scale(1.0f);
    const std::vector<float> input = sweep();
    std::vector<float> output(kFrames);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            output[std::size_t(i)] = lut.lookup(input[std::size_t(i)]);
        }
        // Together with ClobberMemory, this keeps the compiler from dropping the stores to output
        // as unused.
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state);
}

BENCHMARK(BM_LutLookup2048)->Name("BM_LutLookup/2048_single_row");

// ns per sample of a two-row 4096-entry lookup blended by a supply state, as the valve stage does.
void BM_LutLookup4096Blend(benchmark::State& state) {
    qwxAutoLut<4096> lut;
    lut.build(0, -10.0f, 10.0f, Saturation());
    lut.build(1, -10.0f, 10.0f, SaggedSaturation());
    lut.scale(1, 1.0f);
    const std::vector<float> input = sweep();
    std::vector<float> output(kFrames);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            const float x = input[std::size_t(i)];
            // Sag climbs across the block from 0.5 at i = 0 to about 0.898 at i = 255, so row 1's
            // weight grows while row 0 gets 1 − sag.
            const float sag = 0.5f + 0.4f * static_cast<float>(i) / kFrames;
            output[std::size_t(i)] = (1.0f - sag) * lut.lookup(x, 0) + sag * lut.lookup(x, 1);
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state);
}

BENCHMARK(BM_LutLookup4096Blend)->Name("BM_LutLookup/4096_two_row_blend");

}  // namespace
