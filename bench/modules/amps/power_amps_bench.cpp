// The engine running each power amplifier alone through its block entry at 48 kHz in stereo, in its default mono
// channel mode and in stereo, beside amp_01's cases of the same binary. The counter rt_factor is processing time over
// audio time.
#include <benchmark/benchmark.h>

#include "bench/modules/module_bench_engine.h"

namespace {

void engineWithPowerAmp(benchmark::State& state, const char* registryName) {
    tmn::bench::runModuleBench(state, registryName);
}

BENCHMARK_CAPTURE(engineWithPowerAmp, power_01, "power_01")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPowerAmp, power_02, "power_02")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPowerAmp, power_03, "power_03")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPowerAmp, power_04, "power_04")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPowerAmp, power_05, "power_05")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPowerAmp, power_06, "power_06")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
