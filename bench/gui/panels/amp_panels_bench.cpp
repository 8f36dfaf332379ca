#include <benchmark/benchmark.h>

#include "bench/gui/panels/bench_wx_session.h"

namespace {

using tmn::bench::BenchAmpFace;
using tmn::bench::session;

const char* const kBenchAmps[] = {"amp_01", "amp_03", "amp_04", "amp_05", "amp_06"};

// Creating an amplifier's panel through its module and setting it up: the resource load, the look-ups, the
// background, the buttons and the first refresh.
void createAndSetUpAmpPanel(benchmark::State& state) {
    if (!session().started) {
        state.SkipWithError("no display");
        return;
    }
    const char* name = kBenchAmps[state.range(0)];
    state.SetLabel(name);
    BenchAmpFace face(name);
    for (auto _ : state) {
        benchmark::DoNotOptimize(face.panel());
        face.amp->destroyGUI();
    }
}
BENCHMARK(createAndSetUpAmpPanel)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// One refreshControls of amp_06's panel: ten locked reads and ten knob updates.
void refreshAmp06Panel(benchmark::State& state) {
    if (!session().started) {
        state.SkipWithError("no display");
        return;
    }
    BenchAmpFace face("amp_06");
    qwxModulePanel* panel = face.panel();
    for (auto _ : state) panel->refreshControls();
}
BENCHMARK(refreshAmp06Panel)->Unit(benchmark::kMicrosecond);

}  // namespace
