// The engine running each level-dependent effect alone through its block entry at 48 kHz in stereo, with the module
// in its default mono channel mode and in stereo; amp_01 in the same run as the yardstick. The counter rt_factor is
// processing time over audio time. The noise gate, octave divider and auto swell runs, and their table and transform
// timings, are in gate_octave_swell_bench.cpp of the same binary.
#include <benchmark/benchmark.h>

#include "bench/modules/module_bench_engine.h"

namespace {

void engineWithDynamics(benchmark::State& state, const char* name) { tmn::bench::runModuleBench(state, name); }

BENCHMARK_CAPTURE(engineWithDynamics, amp_01, "amp_01")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithDynamics, compressor_simple, "compressor_simple")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithDynamics, limiter, "limiter")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithDynamics, compressor2, "compressor2")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithDynamics, compressor_tube, "compressor_tube")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
