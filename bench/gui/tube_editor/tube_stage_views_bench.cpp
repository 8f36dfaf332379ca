#include <benchmark/benchmark.h>

#include "dsp/valve/tube.h"
#include "gui/models/tube_stage_views.h"

namespace {

constexpr float kTubeBenchRate = 88200.0f;

// "Bode..." from the button: a private triode stage built, 49152 samples run, one 8192-point transform.
void BM_TubeBodeFromButton(benchmark::State& state) {
    TubeParameters record;
    qwxTube::loadTypeDefaults(&record, kTube12AX7Syl);
    for (auto _ : state) {
        qwxTube stage;
        stage.prepare(kTubeBenchRate, &record);
        qwxBodeFlogger flogger(tmn::kTubeBodeLength);
        tmn::runTubeBode(stage, flogger, false);
        benchmark::DoNotOptimize(flogger.computeResponse());
    }
}
BENCHMARK(BM_TubeBodeFromButton)->Unit(benchmark::kMillisecond);

// The transfer plot's data from a private stage built from the record.
void BM_TubeTransferPlotData(benchmark::State& state) {
    TubeParameters record;
    qwxTube::loadTypeDefaults(&record, kTube12AX7Syl);
    for (auto _ : state) {
        qwxTube stage;
        stage.prepare(kTubeBenchRate, &record);
        benchmark::DoNotOptimize(tmn::buildTubeTransferPlot(stage));
    }
}
BENCHMARK(BM_TubeTransferPlotData)->Unit(benchmark::kMillisecond);

}  // namespace
