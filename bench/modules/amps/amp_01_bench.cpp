// The engine running amp_01 through its block entry at 48 kHz in stereo, with amp_01 in its default mono channel
// mode and in stereo. The counter rt_factor is processing time over audio time.
#include <benchmark/benchmark.h>

#include "bench/modules/module_bench_engine.h"

namespace {

void engineWithAmp01(benchmark::State& state) { tmn::bench::runModuleBench(state, "amp_01"); }

BENCHMARK(engineWithAmp01)->ArgsProduct({{64, 256}, {1, 2}})->ArgNames({"frames", "channels"});

}  // namespace
