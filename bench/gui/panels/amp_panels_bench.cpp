#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "engine/module/module_core.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/module_panel.h"
#include "gui/chain/skin_resources.h"
#include "gui/start_gui_layer.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/temp_installation.h"

namespace {

// wx started once for the process, a temporary installation whose skins are the generated ones, the GUI layer
// started and the resource file loaded.
struct BenchWxSession {
    BenchWxSession() {
        static int argc = 1;
        static char name[] = "gui_panels_bench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        started = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
        if (!started) return;
        wxImage::AddHandler(new wxPNGHandler);
        wxImage::AddHandler(new wxJPEGHandler);
        installation.useAsProcessFolders();
        std::error_code ignored;
        std::filesystem::create_directory_symlink(TMN_SKIN_FOLDER, installation.file("skins"), ignored);
        tmn::installWxGuiBridgeFactory();
        tmn::startGuiLayer();
        started = tmn::loadSkinResourcesOnce();
    }
    tmn::test::TempInstallation installation;
    bool started = false;
};

BenchWxSession& session() {
    static BenchWxSession instance;
    return instance;
}

// The window panels are created in.
class BenchColumn : public wxPanel, public MainPanel {
public:
    explicit BenchColumn(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(750, 600)) {}
};

// One amplifier in a product engine, and a frame with a column to show its panel in.
struct BenchAmpFace {
    explicit BenchAmpFace(const char* moduleName) {
        engine->insertModuleLast(tmn::catalogueIndexOf(moduleName));
        amp = engine->chainModules().at(0);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(750, 600));
        column = new BenchColumn(frame);
    }
    ~BenchAmpFace() {
        amp->destroyGUI();
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    qwxModulePanel* panel() {
        auto* shown = dynamic_cast<qwxModulePanel*>(amp->getGUI(column, {0, 0}));
        shown->setUpPanel();
        return shown;
    }

    std::unique_ptr<tmn::test::TestProductEngine> engine = tmn::test::TestProductEngine::make();
    qwxModuleCore* amp = nullptr;
    wxFrame* frame = nullptr;
    BenchColumn* column = nullptr;
};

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
