// The filter editor's update of two live filters, beside amp_01's 64-frame stereo block at 48 kHz as the reference
// of the same run: compare the ratio, not the times, on a shared machine.
#include <benchmark/benchmark.h>

#include <array>
#include <mutex>

#include "bench/modules/module_bench_engine.h"
#include "dsp/foundation/genfilter.h"
#include "gui/models/genfilter_editor_model.h"

namespace {

// One frequency step of the filter editor: the new coefficients computed in a local copy of each filter, then copied
// under the engine lock into the two live filters, whose state stays.
void BM_FilterEditorUpdateOfTwoFilters(benchmark::State& state) {
    GenfilterSettings record{120.0f, 6.0f, 0.3f, -8.0f, qwxGenfilter::kLowShelf, {}};
    std::array<qwxGenfilter, 2> filters;
    for (qwxGenfilter& filter : filters) filter.applySettingsAt(tmn::bench::kModuleBenchRate, &record);
    std::recursive_mutex engineLock;  // uncontended, as an engine's lock is between blocks
    tmn::GenfilterEditorModel model(engineLock, &record, 0, filters.data(), 2);
    bool high = false;
    for (auto _ : state) {
        high = !high;
        record.frequency = high ? 2400.0f : 120.0f;
        model.sliderMoved(tmn::GenfilterControl::Frequency);
        benchmark::DoNotOptimize(filters[1].rawB0());
    }
    state.counters["updates"] = model.liveUpdates();
}
BENCHMARK(BM_FilterEditorUpdateOfTwoFilters)->Unit(benchmark::kMicrosecond);

// The reference: amp_01 in stereo through the engine's block entry, 64 frames at 48 kHz.
void BM_FilterEditorReferenceAmp01Block(benchmark::State& state) { tmn::bench::runModuleBench(state, "amp_01"); }
BENCHMARK(BM_FilterEditorReferenceAmp01Block)->Args({64, 2})->Unit(benchmark::kMicrosecond);

}  // namespace
