#include <benchmark/benchmark.h>
#include <wx/xrc/xmlres.h>

#include "bench/gui/panels/bench_wx_session.h"
#include "gui/panels/utl_fanalyzer_gui.h"
#include "gui/panels/utl_multi_tuner_gui.h"
#include "gui/panels/utl_tuner_gui.h"
#include "tests/support/render_measure.h"

namespace {

using tmn::bench::BenchAmpFace;
using tmn::bench::session;

constexpr float kInstrumentBenchRate = 48000.0f;

// An instrument's panel over its prepared module, shown, after three seconds of a sine at the frequency.
template <class Panel>
struct PlayedInstrument {
    PlayedInstrument(const char* name, float frequency) : face(name) {
        face.engine->setSampleRate(kInstrumentBenchRate);
        panel = dynamic_cast<Panel*>(face.panel());
        face.frame->Show();
        const std::vector<float> tone =
            tmn::test::sine(frequency, kInstrumentBenchRate, 3 * static_cast<int>(kInstrumentBenchRate), 0.5f);
        tmn::test::renderEngine(*face.engine, {tone, tone}, 256);
    }

    BenchAmpFace face;
    Panel* panel = nullptr;
};

// One display tick of the chromatic tuner's panel on a played A: three locked reads, the scale's fade, needle and
// name, the strobe's fade, name and bars, and both repaints.
void tickTunerPanel(benchmark::State& state) {
    if (!session().started) {
        state.SkipWithError("no display");
        return;
    }
    PlayedInstrument<utl_tuner_gui> tuner("utl_tuner", 440.0f);
    for (auto _ : state) tuner.panel->onDisplayTick();
    tuner.panel->displayTimer().Stop();
}
BENCHMARK(tickTunerPanel)->Unit(benchmark::kMicrosecond);

// One display tick of the six-string tuner's panel on a played A: twelve locked reads, six strobes and six cents
// texts.
void tickMultiTunerPanel(benchmark::State& state) {
    if (!session().started) {
        state.SkipWithError("no display");
        return;
    }
    PlayedInstrument<utl_multi_tuner_gui> tuner("utl_multi_tuner", 110.0f);
    for (auto _ : state) tuner.panel->onDisplayTick();
    tuner.panel->displayTimer().Stop();
}
BENCHMARK(tickMultiTunerPanel)->Unit(benchmark::kMicrosecond);

// One analysis tick of the analyser's panel and the graph's repaint: the samples fetched under the lock, windowed and
// transformed, 512 levels, the curve set, and the graph plotted.
void tickAnalyserPanel(benchmark::State& state) {
    if (!session().started) {
        state.SkipWithError("no display");
        return;
    }
    PlayedInstrument<utl_fanalyzer_gui> analyser("utl_fanalyzer", 440.0f);
    wxWindow* graph = analyser.panel->FindWindow(wxXmlResource::GetXRCID("IDS_GRAPH"));
    if (!graph || !analyser.panel->analysis()) {
        state.SkipWithError("no graph");
        return;
    }
    for (auto _ : state) {
        analyser.panel->onAnalysisTick();
        graph->Update();
    }
    if (analyser.panel->analysis()->shown().empty()) state.SkipWithError("the module did not analyse");
    analyser.panel->analysisTimer().Stop();
}
BENCHMARK(tickAnalyserPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
