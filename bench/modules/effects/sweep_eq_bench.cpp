// The phaser, the wah and the equalisers, each alone in the engine's chain through its block entry at 48 kHz in
// stereo, with the module in its default channel mode (channels 1) and in stereo (channels 2); amp_01 runs in the same
// binary as the reference for ratios. The counter rt_factor is processing time over audio time. A full wah table
// rebuild is timed on its own.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/modules/module_bench_engine.h"
#include "bench/modules/stereo_sine_blocks.h"
#include "modules/effects/equaliser_bands.h"
#include "modules/product/module_creators.h"
#include "tests/support/headless_engine.h"

namespace {

using tmn::bench::kModuleBenchRate;

using Configure = std::function<void(qwxModuleCore&)>;

// The engine with one module, configured through its parameters before it is prepared.
class SweepEqBenchEngine : public tmn::test::HeadlessEngine {
public:
    SweepEqBenchEngine(const char* name, bool defaultChannelMode, const Configure& configure) {
        setChannels(2);
        setSampleRate(kModuleBenchRate);
        editableChain().push_back(tmn::moduleCreatorFor(name)(this));
        qwxModuleCore& module = *editableChain().back();
        if (defaultChannelMode) {
            module.resetChannelMode();
        }
        configure(module);
        module.prepare();
        prepareProcessing();
    }
    qwxModuleCore& module() { return *editableChain().back(); }
};

void sweepEqModule(benchmark::State& state, const char* name, const char* variant, const Configure& configure) {
    const int frames = static_cast<int>(state.range(0));
    const bool defaultMode = state.range(1) == 1;
    SweepEqBenchEngine engine(name, defaultMode, configure);
    tmn::bench::runStereoSineBlocks(state, engine, frames, kModuleBenchRate);
    state.SetLabel(std::string(name) + " " + variant + (defaultMode ? " default" : " stereo"));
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

void reference(benchmark::State& state) { tmn::bench::runModuleBench(state, "amp_01"); }

// One full rebuild of both 1000-row tables, as a set of the lower frequency does it.
void wahTableRebuild(benchmark::State& state) {
    SweepEqBenchEngine engine("wah", true, asDefault);
    float hz = 200.0f;
    for (auto _ : state) {
        hz = hz == 200.0f ? 201.0f : 200.0f;
        engine.module().setParameter(11, hz);
    }
}

}  // namespace

BENCHMARK(reference)->ArgsProduct({{64, 256}, {1, 2}})->ArgNames({"frames", "channels"});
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
