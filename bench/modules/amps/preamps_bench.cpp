// The engine running each preamplifier alone through its block entry at 48 kHz in stereo, in the module's default
// mono channel mode and in stereo, beside amp_01's run in the same binary. The counter rt_factor is processing time
// over audio time.
#include <benchmark/benchmark.h>

#include "bench/modules/module_bench_engine.h"

namespace {

void engineWithPreamp(benchmark::State& state, const char* registryName) {
    tmn::bench::runModuleBench(state, registryName);
}

BENCHMARK_CAPTURE(engineWithPreamp, pre_01, "pre_01")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPreamp, pre_02, "pre_02")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPreamp, pre_03, "pre_03")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPreamp, pre_04, "pre_04")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPreamp, pre_05, "pre_05")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPreamp, pre_06, "pre_06")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPreamp, pre_07, "pre_07")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPreamp, pre_08, "pre_08")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
