// The engine running amp_09 and amp_10 alone through its block entry at 48 kHz in stereo, in their default mono
// channel mode and in stereo, beside amp_01's cases of the same binary. The counter rt_factor is processing time over
// audio time.
#include <benchmark/benchmark.h>

#include "bench/modules/module_bench_engine.h"

namespace {

void engineWithAmp0910(benchmark::State& state, const char* registryName) {
    tmn::bench::runModuleBench(state, registryName);
}

BENCHMARK_CAPTURE(engineWithAmp0910, amp_09, "amp_09")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithAmp0910, amp_10, "amp_10")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
