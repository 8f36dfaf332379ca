// The effect's audio entry as a host calls it: an empty chain, 48 kHz stereo, a non-silent input.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/plugin/bench_installation.h"
#include "plugin/vst_wrapper.h"

namespace {

constexpr double kRate = 48000.0;

intptr_t benchHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// A writable installation folder for the engine, so that no missing-folder message is shown.
void useScratchInstallation() { static const tmn::bench::BenchInstallation installation({}, ""); }

void BM_ProcessReplacingEmptyChain(benchmark::State& state) {
    useScratchInstallation();
    const int frames = static_cast<int>(state.range(0));
    AEffect* effect = tmn::createPluginEffect(benchHost);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    effect->dispatcher(effect, effSetBlockSize, 0, frames, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::vector<float> in[2] = {std::vector<float>(frames), std::vector<float>(frames)};
    std::vector<float> out[2] = {std::vector<float>(frames), std::vector<float>(frames)};
    for (int i = 0; i < frames; ++i) in[0][i] = in[1][i] = static_cast<float>(0.5 * std::sin(0.0287 * i));
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (int warm = 0; warm < 20000 / frames + 2; ++warm) effect->processReplacing(effect, inputs, outputs, frames);
    for (auto _ : state) {
        effect->processReplacing(effect, inputs, outputs, frames);
        benchmark::DoNotOptimize(out[0].data());
        benchmark::ClobberMemory();
    }
    // Real-time factor: seconds of audio per second of processing.
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames / kRate, benchmark::Counter::kIsRate);
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}
BENCHMARK(BM_ProcessReplacingEmptyChain)->Arg(64)->Arg(256);

}  // namespace
