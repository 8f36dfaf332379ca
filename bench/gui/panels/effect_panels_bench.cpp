#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/gui/panels/bench_wx_session.h"

namespace {

using tmn::bench::BenchColumn;
using tmn::bench::session;

// The effect, stomp-box and tool modules whose faces the effect families give, in the chooser's order of families.
const char* const kBenchEffectFaces[] = {
    "eq8",
    "fx_01",
    "fx_02",
    "reverb_2",
    "fx_volume",
    "compressor2",
    "compressor_tube",
    "compressor_simple",
    "limiter",
    "ped_bwt01",
    "ped_bwt03",
    "ped_guvnor",
    "ped_screamer",
    "treblebooster",
    "chorus",
    "fx_tremolo",
    "vibrato",
    "wah",
    "flanger",
    "fx_03",
    "fx_auto_swell",
    "fx_octapus",
    "delay",
    "delay2",
    "stereo_delay",
    "utl_splitter_a",
    "utl_splitter_merge",
    "utl_tube",
    "utl_tonestack",
};

// Every one of those modules that has a face, in one product engine, and a frame with a column for their panels.
struct BenchEffectColumn {
    BenchEffectColumn() {
        for (const char* name : kBenchEffectFaces) {
            const tmn::ModuleCatalogueRow* row = tmn::findCatalogueRow(name);
            if (!row || !row->hasFace) continue;
            engine->insertModuleLast(tmn::catalogueIndexOf(name));
        }
        modules = engine->chainModules();
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(750, 600));
        column = new BenchColumn(frame);
    }
    ~BenchEffectColumn() {
        destroyPanels();
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    // Each module's panel created and set up below the one before it.
    void setUpPanels() {
        int y = 0;
        for (qwxModuleCore* module : modules) {
            auto* panel = dynamic_cast<qwxModulePanel*>(module->getGUI(column, {0, y}));
            panel->setUpPanel();
            y += panel->GetSize().GetHeight();
        }
    }
    void destroyPanels() {
        for (qwxModuleCore* module : modules) module->destroyGUI();
    }

    std::unique_ptr<tmn::test::TestProductEngine> engine = tmn::test::TestProductEngine::make();
    std::vector<qwxModuleCore*> modules;
    wxFrame* frame = nullptr;
    BenchColumn* column = nullptr;
};

// Creating and setting up the panels of every effect face in one column (compare createAndSetUpAmpPanel/0, amp_01's
// panel alone, in the same run); the label gives the number of panels.
void setUpEffectPanelsColumn(benchmark::State& state) {
    if (!session().started) {
        state.SkipWithError("no display");
        return;
    }
    BenchEffectColumn faces;
    state.SetLabel(std::to_string(faces.modules.size()) + " panels");
    for (auto _ : state) {
        faces.setUpPanels();
        state.PauseTiming();
        faces.destroyPanels();
        wxTheApp->ProcessPendingEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(setUpEffectPanelsColumn)->Unit(benchmark::kMillisecond);

}  // namespace
