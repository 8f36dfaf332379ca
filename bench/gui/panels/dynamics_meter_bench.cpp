#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/gui/panels/bench_wx_session.h"
#include "gui/panels/dynamics_panel.h"

namespace {

using tmn::bench::BenchAmpFace;
using tmn::bench::session;

// One tick of compressor2's meter timer while the compressor reduces the gain: a locked read of parameter 120, the
// meter's new value and its immediate repaint, and the timer re-armed. The figure alternates between two
// compression settings (set outside the timing), so that every tick draws a new value.
void dynamicsMeterTick(benchmark::State& state) {
    if (!session().started) {
        state.SkipWithError("no display");
        return;
    }
    BenchAmpFace face("compressor2");
    auto* panel = dynamic_cast<DynamicsPanel*>(face.panel());
    if (!panel || !panel->meter()) {
        state.SkipWithError("no meter");
        return;
    }
    face.frame->Show();
    face.amp->setParameter(111, -36.0f);
    std::vector<float> tone(4800);
    for (std::size_t n = 0; n < tone.size(); ++n) tone[n] = 0.1f * std::sin(0.0628f * static_cast<float>(n));
    float* channels[] = {tone.data()};
    face.amp->OnProcess(channels, static_cast<int>(tone.size()), 1);
    bool steep = false;
    for (auto _ : state) {
        state.PauseTiming();
        steep = !steep;
        face.amp->setParameter(110, steep ? 2.0f : 1.5f);
        state.ResumeTiming();
        panel->meterTick();
    }
}
BENCHMARK(dynamicsMeterTick)->Unit(benchmark::kMicrosecond);

}  // namespace
