/*
 * Times the analysers' measurement cores (THD, frequency response, impulse response render and
 * scope) against a module whose OnProcess does nothing, on a headless engine at 48 kHz. Each
 * benchmark builds its own engine and module once, then repeats one measurement call per
 * iteration. The results go through DoNotOptimize so the work is kept.
 */
#include <benchmark/benchmark.h>

#include "gui/models/frequency_response_measurement.h"
#include "gui/models/impulse_response_render.h"
#include "gui/models/scope_measurement.h"
#include "gui/models/thd_measurement.h"
#include "tests/support/headless_engine.h"

namespace {

// A module that passes its input unchanged.
class BenchPassThrough : public qwxModuleCore {
public:
    using qwxModuleCore::qwxModuleCore;
    ModulePanel* OnCreateGUI(MainPanel*, PanelPosition) override { return nullptr; }
    // Leaving the buffers untouched makes the module a pass-through.
    void OnProcess(float**, int, int) noexcept override {}
    void OnSetPreset(const void*, int) override {}
    int OnGetPresetSize() override { return 0; }
    std::vector<std::uint8_t> OnGetPreset() override { return {}; }
    std::string OnGetName() override { return "bench_pass"; }
};

// An engine at 48 kHz with one pass-through module outside its chain.
struct BenchAnalysed {
    BenchAnalysed() { engine.setSampleRate(48000.0f); }
    // Declared before module, so it is constructed first and outlives the module, which is built
    // with its address.
    tmn::test::HeadlessEngine engine;
    BenchPassThrough module{&engine};
};

void BM_ThdMeasurement(benchmark::State& state) {
    BenchAnalysed analysed;
    // Default THD settings on every call.
    for (auto _ : state) benchmark::DoNotOptimize(tmn::measureThd(analysed.module, tmn::ThdSettings{}));
}
BENCHMARK(BM_ThdMeasurement)->Unit(benchmark::kMillisecond);

void BM_FrequencyResponseMeasurement(benchmark::State& state) {
    BenchAnalysed analysed;
    for (auto _ : state) {
        // The frequency view of the response.
        benchmark::DoNotOptimize(tmn::measureFrequencyResponse(analysed.module, tmn::ResponseView::frequency));
    }
}
BENCHMARK(BM_FrequencyResponseMeasurement)->Unit(benchmark::kMillisecond);

void BM_ImpulseResponseRender(benchmark::State& state) {
    BenchAnalysed analysed;
    for (auto _ : state) benchmark::DoNotOptimize(tmn::renderImpulseResponse(analysed.module));
}
BENCHMARK(BM_ImpulseResponseRender)->Unit(benchmark::kMillisecond);

void BM_ScopeMeasurement588(benchmark::State& state) {
    BenchAnalysed analysed;
    // 48000 / 400 x 4.9 = 588 samples.
    const tmn::ScopeSettings settings{.frequency = 400.0f, .levelDb = 0.0f, .periods = 4.9f};
    for (auto _ : state) benchmark::DoNotOptimize(tmn::measureScope(analysed.module, settings));
}
BENCHMARK(BM_ScopeMeasurement588)->Unit(benchmark::kMillisecond);

}  // namespace
