#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/gui/panels/bench_wx_session.h"

namespace {

using tmn::bench::BenchColumn;
using tmn::bench::session;

// The modules of the 29 effect, stomp-box and tool faces; the merger brings both branch markers.
const char* const kEffectFaceModules[] = {
    "fx_volume",
    "fx_01",
    "eq8",
    "fx_02",
    "reverb_2",
    "compressor2",
    "compressor_tube",
    "stereo_delay",
    "ped_screamer",
    "compressor_simple",
    "chorus",
    "ped_guvnor",
    "treblebooster",
    "ped_bwt03",
    "ped_bwt01",
    "wah",
    "fx_tremolo",
    "vibrato",
    "flanger",
    "fx_03",
    "delay",
    "delay2",
    "limiter",
    "fx_auto_swell",
    "fx_octapus",
    "utl_tube",
    "utl_tonestack",
    "utl_splitter_merge",
};

// Creating and setting up the panels of a chain that holds every effect face, one under the other in one column:
// per panel the resource load, the look-ups, the background, the buttons and the first refresh.
void setUpEveryEffectPanel(benchmark::State& state) {
    if (!session().started) {
        state.SkipWithError("no display");
        return;
    }
    auto engine = tmn::test::TestProductEngine::make();
    for (const char* name : kEffectFaceModules) engine->insertModuleLast(tmn::catalogueIndexOf(name));
    const std::vector<qwxModuleCore*> modules = engine->chainModules();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(750, 600));
    auto* column = new BenchColumn(frame);
    for (auto _ : state) {
        int y = 0;
        for (qwxModuleCore* module : modules) {
            auto* panel = dynamic_cast<qwxModulePanel*>(module->getGUI(column, {0, y}));
            if (panel && panel->setUpPanel()) y += panel->GetSize().GetHeight();
        }
        benchmark::DoNotOptimize(y);
        state.PauseTiming();
        for (qwxModuleCore* module : modules) module->destroyGUI();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(modules.size()) + " panels");
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(setUpEveryEffectPanel)->Unit(benchmark::kMillisecond);

}  // namespace
