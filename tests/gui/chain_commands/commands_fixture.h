#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/xrc/xmlres.h>

#include "engine/module/module_core.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/main_panel.h"
#include "gui/chain/module_panel.h"
#include "gui/controls/compose.h"
#include "tests/gui/harness/editor_frame.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/test_panels.h"
#include "tests/support/product/test_product_engine.h"

namespace tmn::test {

// Three "test_gain" modules in a product engine, shown in a frame of the editor size.
class ChainCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge().serveEngine(engine.get());
        for (int k = 0; k < 3; ++k) engine->insertModuleLast(TestProductEngine::kGainRow);
        frame = showEditorFrame(*engine);
        column = bridge().mainPanel();
    }
    void TearDown() override {
        engine->OnDestroyGUI();
        frame->Destroy();
        pumpUntilIdle();
        bridge().serveEngine(nullptr);
    }

    WxGuiBridge& bridge() { return dynamic_cast<WxGuiBridge&>(engine->getGuiBridge()); }
    std::vector<qwxModuleCore*> modules() const { return engine->chainModules(); }
    qwxModulePanel* panelAt(int position) {
        return dynamic_cast<qwxModulePanel*>(engine->chainModules().at(static_cast<std::size_t>(position))->getPanel());
    }
    // Sends a menu command to a panel, as the face menu does with the chosen item.
    void menuCommand(qwxModulePanel& panel, const char* id) {
        wxCommandEvent command(wxEVT_MENU, wxXmlResource::GetXRCID(id));
        panel.ProcessWindowEvent(command);
    }
    // Waits for the chain to hold that many modules and the column to show it.
    void waitForChain(std::size_t size) {
        ASSERT_TRUE(pumpUntil([&] { return modules().size() == size; }));
        waitForColumn();
    }
    // Waits for the column to show the chain as it is now.
    void waitForColumn() {
        ASSERT_TRUE(pumpUntil([&] {
            const std::vector<wxWindow*> panels = column->columnPanels();
            const std::vector<qwxModuleCore*> chain = modules();
            if (panels.size() < chain.size() + 2) return false;
            for (std::size_t k = 0; k < chain.size(); ++k)
                if (panels[k + 1] != dynamic_cast<wxWindow*>(chain[k]->getPanel())) return false;
            return true;
        }));
    }

    ScopedPanelCreator gainCreator = installTestPanel<TestGainPanel>("test_gain");
    ScopedPanelCreator splitterACreator = installTestPanel<SplitterTestPanel>("utl_splitter_a");
    ScopedPanelCreator splitterBCreator = installTestPanel<SplitterTestPanel>("utl_splitter_b");
    ScopedPanelCreator mergeCreator = installTestPanel<SplitterTestPanel>("utl_splitter_merge");
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    wxFrame* frame = nullptr;
    TMNGUI* column = nullptr;
};

// Answers the next chooser by pressing the "Select" of a registry row once it shows, optionally after a category
// button, recording what it showed.
struct ChooserScript {
    int category = -1;  // a category button to press first; -1 none
    int select = -1;    // the registry row to select; -1 closes without a choice
};

}  // namespace tmn::test
