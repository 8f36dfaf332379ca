#pragma once

#include <memory>
#include <string>

#include <wx/frame.h>

#include "engine/chain/module_registry_table.h"
#include "engine/module/module_core.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/panels/table_panel.h"
#include "gui/start_gui_layer.h"
#include "tests/gui/harness/editor_frame.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/product/test_product_engine.h"

namespace tmn::test {

// The product registry row of a module, or -1.
inline int registryRowOf(const char* name) {
    for (std::size_t k = 0; k < kModuleRegistryTable.size(); ++k)
        if (std::string(kModuleRegistryTable[k].name) == name) return static_cast<int>(k);
    return -1;
}

// One amplifier in the product engine's chain, its panel in a main panel built by createGUI in a frame of the
// editor size. Test binaries that use it link tmn_test_product.
class ShownAmp {
public:
    explicit ShownAmp(const char* moduleName) {
        startGuiLayer();
        bridge().serveEngine(engine.get());
        engine->insertModuleLast(registryRowOf(moduleName));
        frame = showEditorFrame(*engine);
        amp = engine->chainModules().at(0);
        panel = dynamic_cast<TablePanel*>(amp->getPanel());
    }
    ~ShownAmp() {
        engine->OnDestroyGUI();
        frame->Destroy();
        pumpUntilIdle();
        bridge().serveEngine(nullptr);
    }
    ShownAmp(const ShownAmp&) = delete;
    ShownAmp& operator=(const ShownAmp&) = delete;

    WxGuiBridge& bridge() { return dynamic_cast<WxGuiBridge&>(engine->getGuiBridge()); }
    float floatOf(int id) {
        float value = -100.0f;
        amp->getParameter(id, &value);
        return value;
    }
    bool switchOf(int id) {
        bool on = false;
        amp->getSwitchParameter(id, &on);
        return on;
    }

    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    wxFrame* frame = nullptr;
    qwxModuleCore* amp = nullptr;
    TablePanel* panel = nullptr;
};

}  // namespace tmn::test
