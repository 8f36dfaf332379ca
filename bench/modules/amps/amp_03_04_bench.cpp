// The engine running amp_03 and amp_04 alone through its block entry at 48 kHz in stereo, in their default mono
// channel mode and in stereo, beside amp_01's cases of the same binary. The counter rt_factor is processing time over
// audio time.
#include <benchmark/benchmark.h>

#include "bench/modules/module_bench_engine.h"

namespace {

void engineWithAmp0304(benchmark::State& state, const char* registryName) {
    tmn::bench::runModuleBench(state, registryName);
}

BENCHMARK_CAPTURE(engineWithAmp0304, amp_03, "amp_03")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithAmp0304, amp_04, "amp_04")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
