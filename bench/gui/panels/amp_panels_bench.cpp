#include <iterator>

#include <benchmark/benchmark.h>

#include "bench/gui/panels/bench_wx_session.h"
#include "gui/chain/main_panel.h"

namespace {

using tmn::bench::BenchAmpFace;
using tmn::bench::session;

// amp_01 first: the reference the other faces are measured against.
const char* const kBenchAmps[] = {
    "amp_01", "amp_03",   "amp_04",   "amp_05",   "amp_06",   "amp_07",   "amp_08",   "amp_09",
    "amp_10", "pre_01",   "pre_02",   "pre_03",   "pre_04",   "pre_05",   "pre_06",   "pre_07",
    "pre_08", "power_01", "power_02", "power_03", "power_04", "power_05", "power_06",
};
constexpr int kBenchAmpCount = static_cast<int>(std::size(kBenchAmps));
// The chain whose column is built at once: every amplifier-side face that has no other reference.
const char* const kAmpSideChain[] = {"amp_07",   "amp_08",   "amp_09",   "amp_10",   "pre_01",   "pre_02",
                                     "pre_03",   "pre_04",   "pre_05",   "pre_06",   "pre_07",   "pre_08",
                                     "power_01", "power_02", "power_03", "power_04", "power_05", "power_06"};

// Creating an amplifier's panel through its module and setting it up: the resource load, the look-ups, the
// background, the buttons and the first refresh. One set-up before timing loads the skin files every face shares.
void createAndSetUpAmpPanel(benchmark::State& state) {
    if (!session().started) {
        state.SkipWithError("no display");
        return;
    }
    const char* name = kBenchAmps[state.range(0)];
    state.SetLabel(name);
    BenchAmpFace face(name);
    face.panel();
    face.amp->destroyGUI();
    for (auto _ : state) {
        benchmark::DoNotOptimize(face.panel());
        face.amp->destroyGUI();
    }
}
BENCHMARK(createAndSetUpAmpPanel)->DenseRange(0, kBenchAmpCount - 1)->Unit(benchmark::kMillisecond);

// Creates the engine's main panel in the frame and builds its column now: the header, every module's panel set up.
void buildColumn(qwxGenericNative& engine, wxFrame& frame) {
    if (auto* column = dynamic_cast<TMNGUI*>(engine.createGUI(&frame))) column->refreshModuleConfiguration(true);
}

// The main panel's column for a chain of the eighteen amplifier-side modules: the header, every module's panel set
// up, and the column torn down again.
void buildAmpSideColumn(benchmark::State& state) {
    if (!session().started) {
        state.SkipWithError("no display");
        return;
    }
    auto engine = tmn::test::TestProductEngine::make();
    auto& bridge = dynamic_cast<tmn::WxGuiBridge&>(engine->getGuiBridge());
    bridge.serveEngine(engine.get());
    for (const char* name : kAmpSideChain) engine->insertModuleLast(tmn::catalogueIndexOf(name));
    int width = 0;
    int height = 0;
    engine->OnGetEditorSize(width, height);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(width, height));
    buildColumn(*engine, *frame);
    for (qwxModuleCore* module : engine->chainModules()) {
        auto* panel = dynamic_cast<qwxModulePanel*>(module->getPanel());
        if (!panel || !panel->isSetUp()) state.SkipWithError("a panel of the chain was not set up");
    }
    engine->OnDestroyGUI();
    for (auto _ : state) {
        buildColumn(*engine, *frame);
        engine->OnDestroyGUI();
    }
    state.counters["panels"] = static_cast<double>(std::size(kAmpSideChain));
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    bridge.serveEngine(nullptr);
}
BENCHMARK(buildAmpSideColumn)->Unit(benchmark::kMillisecond);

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
