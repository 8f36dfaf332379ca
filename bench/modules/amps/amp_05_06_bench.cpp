// The engine running amp_05 and amp_06 alone through its block entry at 48 kHz in stereo, each in its default mono
// channel mode and in stereo, beside amp_01's cases of the same binary. The counter rt_factor is processing time over
// audio time.
#include <benchmark/benchmark.h>

#include "bench/modules/module_bench_engine.h"

namespace {

void engineWithAmp0506(benchmark::State& state, const char* registryName) {
    tmn::bench::runModuleBench(state, registryName);
}

BENCHMARK_CAPTURE(engineWithAmp0506, amp_05, "amp_05")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithAmp0506, amp_06, "amp_06")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
