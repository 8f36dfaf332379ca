// The tuners measure only with a panel: each runs alone in the engine with a fake panel attached, through the block
// entry at 48 kHz in stereo, in its default mono channel mode and in stereo; the counter rt_factor is processing time
// over audio time. Apart from those runs, the block that carries one spectrum analysis is timed alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/modules/module_bench_engine.h"
#include "modules/tools/utl_multi_tuner.h"
#include "modules/tools/utl_tuner.h"
#include "tests/support/attached_fake_panel.h"

namespace {

using tmn::bench::kModuleBenchRate;
using tmn::bench::ModuleBenchEngine;
using tmn::test::AttachedFakePanel;

// range(0) frames per block, range(1) 1 for the default (mono) channel mode or 2 for stereo.
void engineWithTuner(benchmark::State& state, const char* registryName) {
    const int frames = static_cast<int>(state.range(0));
    const bool defaultMode = state.range(1) == 1;
    ModuleBenchEngine engine(registryName, defaultMode);
    const AttachedFakePanel panel(*engine.getModuleAt(0));
    tmn::bench::runStereoSineBlocks(state, engine, frames, kModuleBenchRate);
    state.SetLabel(std::string(registryName) + (defaultMode ? " mono" : " stereo"));
}

// The input samples since preparation after which the first analysis past the done samples has run.
std::int64_t nextAnalysisEnd(qwxModuleCore& module, std::int64_t done) {
    if (auto* multi = dynamic_cast<utl_multi_tuner*>(&module)) {
        const std::int64_t first = std::int64_t{utl_multi_tuner::kAnalysisLength} * multi->decimation();
        const std::int64_t hop = std::int64_t{multi->hop()} * multi->decimation();
        return done < first ? first : first + ((done - first) / hop + 1) * hop;
    }
    return (done / utl_tuner::kAnalysisLength + 1) * utl_tuner::kAnalysisLength;
}

// Only the block that carries an analysis is timed; the blocks before it run with the timer paused.
void analysisBlock(benchmark::State& state, const char* registryName) {
    const int frames = static_cast<int>(state.range(0));
    ModuleBenchEngine engine(registryName, true);
    qwxModuleCore& module = *engine.getModuleAt(0);
    const AttachedFakePanel panel(module);
    std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size());
    float* channels[2] = {left.data(), right.data()};
    std::int64_t done = 0;
    const auto process = [&] {
        for (int i = 0; i < frames; ++i) {
            const double phase = 6.283185307179586 * 220.0 * static_cast<double>(done + i) / kModuleBenchRate;
            left[std::size_t(i)] = right[std::size_t(i)] = static_cast<float>(0.3 * std::sin(phase));
        }
        engine.OnProcessBlock(channels, frames, 2);
        done += frames;
    };
    for (auto _ : state) {
        state.PauseTiming();
        const std::int64_t end = nextAnalysisEnd(module, done);
        while (done + frames < end) {
            process();
        }
        state.ResumeTiming();
        process();
        benchmark::DoNotOptimize(left.data());
    }
    state.SetLabel(std::string(registryName) + " analysis block");
}

BENCHMARK_CAPTURE(engineWithTuner, utl_tuner, "utl_tuner")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithTuner, utl_multi_tuner, "utl_multi_tuner")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(analysisBlock, utl_tuner, "utl_tuner")->Arg(64)->ArgName("frames")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(analysisBlock, utl_multi_tuner, "utl_multi_tuner")
    ->Arg(64)
    ->ArgName("frames")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
