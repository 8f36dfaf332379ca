// The engine running the noise gate, the octave divider and the auto swell alone through its block entry at 48 kHz in
// stereo, each in its default mono channel mode and in stereo; amp_01 runs beside them in dynamics_bench.cpp. Outside
// the rt_factor runs: the octave divider's block that carries its 8192-point transform, and the noise gate's
// four-table rebuild after a set of a cut, both in microseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/modules/module_bench_engine.h"
#include "modules/effects/fx_noisegate.h"
#include "modules/effects/fx_octapus.h"

namespace {

using tmn::bench::ModuleBenchEngine;

void levelEffectInEngine(benchmark::State& state, const char* name) { tmn::bench::runModuleBench(state, name); }

BENCHMARK_CAPTURE(levelEffectInEngine, fx_noisegate, "fx_noisegate")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(levelEffectInEngine, fx_octapus, "fx_octapus")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(levelEffectInEngine, fx_auto_swell, "fx_auto_swell")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});

// The mono block of 64 frames that fills the analysis buffer and runs the pitch search; the blocks before it are
// not timed.
void octapusTransformBlock(benchmark::State& state) {
    constexpr int kFrames = 64;
    ModuleBenchEngine engine("fx_octapus", true);
    qwxModuleCore* module = engine.getModuleAt(0);
    std::vector<float> samples(kFrames);
    float* channels[1] = {samples.data()};
    long position = 0;
    const auto fill = [&] {
        for (int i = 0; i < kFrames; ++i, ++position) {
            samples[std::size_t(i)] = 0.3f * std::sin(6.2831853f * 220.0f * float(position % 48000) / 48000.0f);
        }
    };
    for (auto _ : state) {
        for (int block = 0; block < fx_octapus::kAnalysisLength / kFrames - 1; ++block) {
            fill();
            module->OnProcess(channels, kFrames, 1);
        }
        fill();
        const auto start = std::chrono::steady_clock::now();
        module->OnProcess(channels, kFrames, 1);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(samples.data());
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}
BENCHMARK(octapusTransformBlock)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A set of band 2's cut rebuilds all four gate tables (4000 filter designs) on the calling thread.
void noisegateTableRebuild(benchmark::State& state) {
    ModuleBenchEngine engine("fx_noisegate", true);
    qwxModuleCore* module = engine.getModuleAt(0);
    float cut = -24.0f;
    for (auto _ : state) {
        cut = cut < 0.0f ? 6.0f : -24.0f;
        module->setParameter(fx_noisegate::kCut2Id, cut);
    }
}
BENCHMARK(noisegateTableRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
