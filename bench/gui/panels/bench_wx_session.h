#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "engine/chain/module_registry_table.h"
#include "engine/module/module_core.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/module_panel.h"
#include "gui/chain/skin_resources.h"
#include "gui/start_gui_layer.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/temp_installation.h"

// What the panel benchmarks share: one wx session per process and an amplifier's face in a column.
namespace tmn::bench {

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

inline BenchWxSession& session() {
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
        for (std::size_t k = 0; k < tmn::kModuleRegistryTable.size(); ++k)
            if (std::string(tmn::kModuleRegistryTable[k].name) == moduleName)
                engine->insertModuleLast(static_cast<int>(k));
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

}  // namespace tmn::bench
