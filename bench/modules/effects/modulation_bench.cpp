// The engine running each modulation effect alone through its block entry at 48 kHz in stereo, with the effect in
// its default mono channel mode and in stereo; amp_01 runs in the same binary as the yardstick. The counter
// rt_factor is processing time over audio time. The phaser, wah and equaliser runs are in sweep_eq_bench.cpp of the
// same binary.
#include <benchmark/benchmark.h>

#include "bench/modules/module_bench_engine.h"

namespace {

constexpr int kTubeModeId = 185;

// name: registry name; tube: the mode switch 185 where the module has one.
void engineWithModulation(benchmark::State& state, const char* name, bool tube) {
    tmn::bench::runModuleBench(
        state, name,
        [tube](qwxModuleCore& module) {
            bool on = false;
            if (module.getSwitchParameter(kTubeModeId, &on)) {
                module.setSwitchParameter(kTubeModeId, tube);
            }
        },
        tube ? "tube" : "plain");
}

BENCHMARK_CAPTURE(engineWithModulation, amp_01, "amp_01", false)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithModulation, chorus, "chorus", false)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithModulation, flanger, "flanger", false)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithModulation, vibrato_plain, "vibrato", false)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithModulation, vibrato_tube, "vibrato", true)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithModulation, fx_tremolo_plain, "fx_tremolo", false)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithModulation, fx_tremolo_tube, "fx_tremolo", true)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
