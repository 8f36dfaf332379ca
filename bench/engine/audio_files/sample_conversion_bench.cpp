// convertSamples between the kinds the reader and writer use, stereo, in ns per sample ("per_sample").

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/audio_files/sample_conversion.h"

namespace {

// Fills frames times two samples of the source kind, sizes the output for the destination kind,
// then times one convertSamples call over the whole buffer per iteration.
void convert(benchmark::State& state, int32_t source, int32_t destination) {
    constexpr int kChannels = 2;
    const auto frames = static_cast<int64_t>(state.range(0));
    const auto samples = static_cast<std::size_t>(frames * kChannels);
    std::vector<uint8_t> in(samples * static_cast<std::size_t>(sampleKindBytes(source)));
    // The byte pattern i * 37 gives varied integer samples.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 37);
    // For a float source the raw bytes are replaced by values stepping 0.01 from -1.0 to 0.99, so
    // every input is a finite number in that range.
    if (source == tmn::sample_kind::kFloat32) {
        auto* floats = reinterpret_cast<float*>(in.data());
        for (std::size_t i = 0; i < samples; ++i) floats[i] = static_cast<float>(i % 200) * 0.01f - 1.0f;
    }
    std::vector<uint8_t> out(samples * static_cast<std::size_t>(sampleKindBytes(destination)));
    const qwxDitherSamples descriptor(source, destination);
    for (auto _ : state) {
        benchmark::DoNotOptimize(convertSamples(out.data(), in.data(), kChannels, frames, descriptor));
        // Makes the writes into out count as observed, so the conversion is not dropped.
        benchmark::ClobberMemory();
    }
    // An inverted iteration-invariant rate gives seconds per sample; at 4096 frames each iteration
    // counts 8192 samples.
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(samples), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Int16ToFloat(benchmark::State& state) { convert(state, tmn::sample_kind::kInt16, tmn::sample_kind::kFloat32); }
void Int24ToFloat(benchmark::State& state) { convert(state, tmn::sample_kind::kInt24, tmn::sample_kind::kFloat32); }
void FloatToInt16(benchmark::State& state) { convert(state, tmn::sample_kind::kFloat32, tmn::sample_kind::kInt16); }

BENCHMARK(Int16ToFloat)->Arg(4096);
BENCHMARK(Int24ToFloat)->Arg(4096);
BENCHMARK(FloatToInt16)->Arg(4096);

}  // namespace
