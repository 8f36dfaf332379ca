// The phaser, the wah and the equalisers, each alone in the engine's chain through its block entry at 48 kHz in
// stereo, with the module in its default channel mode (channels 1) and in stereo (channels 2); amp_01 runs in the same
// binary (modulation_bench.cpp) as the reference for ratios. The counter rt_factor is processing time over audio time.
// A full wah table rebuild is timed on its own.
#include <benchmark/benchmark.h>

#include "bench/modules/module_bench_engine.h"
#include "modules/effects/equaliser_bands.h"

namespace {

using tmn::bench::ModuleBenchSetup;

void sweepEqModule(benchmark::State& state, const char* name, const char* variant, const ModuleBenchSetup& setup) {
    tmn::bench::runModuleBench(state, name, setup, variant);
}

void asDefault(qwxModuleCore&) {}

void wahMode(qwxModuleCore& m, int mode) {
    m.setIntParameter(185, mode);
    m.setParameter(178, 5.0f);
}

void eightBiquadBands(qwxModuleCore& m) {
    float hz = 80.0f;
    for (const tmn::EqualiserBandIds& ids : tmn::kEqualiserBandIds) {
        m.setIntParameter(ids.type, 1);
        m.setParameter(ids.frequency, hz);
        hz *= 1.8f;
        m.setParameter(ids.gain, 4.0f);
        m.setSwitchParameter(ids.secondOrder, true);
        m.setSwitchParameter(ids.enable, true);
    }
}

void threeBands(qwxModuleCore& m) {
    for (int k = 0; k < 3; ++k) {
        const tmn::EqualiserBandIds& ids = tmn::kEqualiserBandIds[static_cast<std::size_t>(k)];
        m.setParameter(ids.gain, 4.0f);
        m.setSwitchParameter(ids.enable, true);
    }
}

// One full rebuild of both 1000-row tables, as a set of the lower frequency does it.
void wahTableRebuild(benchmark::State& state) {
    tmn::bench::ModuleBenchEngine engine("wah", true);
    float hz = 200.0f;
    for (auto _ : state) {
        hz = hz == 200.0f ? 201.0f : 200.0f;
        engine.module().setParameter(11, hz);
    }
}

}  // namespace

BENCHMARK_CAPTURE(sweepEqModule, fx_03, "fx_03", "sine sweep", asDefault)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(sweepEqModule, wah_mode0_overtones, "wah", "mode 0 overtones",
                  [](qwxModuleCore& m) { wahMode(m, 0); })
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(sweepEqModule, wah_mode3_overtones, "wah", "mode 3 overtones",
                  [](qwxModuleCore& m) { wahMode(m, 3); })
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(sweepEqModule, eq8_eight_biquads, "eq8", "eight biquad bands", eightBiquadBands)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(sweepEqModule, fx_01, "fx_01", "three bands", threeBands)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK(wahTableRebuild)->Unit(benchmark::kMicrosecond);
