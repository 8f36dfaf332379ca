/*
 * Builds one module of a test product engine inside a shown editor frame, and tears it down again.
 * The constructor starts the GUI layer, points the wx bridge at the engine, inserts a registry row
 * last, shows the frame, and then searches the chain by name for the module. The accessors read
 * parameters through that module pointer and return the fallback when it is null or does not
 * answer. The destructor works in reverse: it destroys the GUI and the frame, pumps events, and
 * only then detaches the bridge.
 */
#include "tests/gui/harness/shown_module.h"

#include <gtest/gtest.h>

#include "engine/module/module_core.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/module_panel.h"
#include "gui/panels/table_panel.h"
#include "gui/start_gui_layer.h"
#include "tests/gui/harness/editor_frame.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {

int registryRowOf(const qwxGenericNative& engine, const std::string& name) {
    const std::vector<moduleCoreEntry>& registry = engine.getModuleRegistry();
    // Linear search, so with duplicate names the first matching row wins.
    for (std::size_t row = 0; row < registry.size(); ++row)
        if (registry[row].name == name) return static_cast<int>(row);
    return -1;
}

ShownModule::ShownModule(const std::string& name, const std::string& inserted) {
    startGuiLayer();
    bridge().serveEngine(engine.get());
    const int row = registryRowOf(*engine, inserted.empty() ? name : inserted);
    EXPECT_GE(row, 0) << (inserted.empty() ? name : inserted) << " is not in the registry";
    // With no row, insertion is skipped, and the chain search below then fails its expectation
    // instead of crashing.
    if (row >= 0) engine->insertModuleLast(row);
    frame = showEditorFrame(*engine);
    // Later matches overwrite earlier ones, so the last chain module with the name is kept.
    for (qwxModuleCore* candidate : engine->chainModules())
        if (candidate->OnGetName() == name) module = candidate;
    EXPECT_NE(module, nullptr) << name << " is not in the chain";
}

ShownModule::~ShownModule() {
    engine->OnDestroyGUI();
    frame->Destroy();
    // Pending events from the destruction run here, while the bridge still serves the engine.
    pumpUntilIdle();
    bridge().serveEngine(nullptr);
}

WxGuiBridge& ShownModule::bridge() { return dynamic_cast<WxGuiBridge&>(engine->getGuiBridge()); }

qwxModulePanel* ShownModule::panel() const {
    return module ? dynamic_cast<qwxModulePanel*>(module->getPanel()) : nullptr;
}

TablePanel* ShownModule::tablePanel() const { return dynamic_cast<TablePanel*>(panel()); }

float ShownModule::floatOf(int id, float fallback) {
    float value = fallback;
    if (module) module->getParameter(id, &value);
    return value;
}

int ShownModule::intOf(int id, int fallback) {
    int value = fallback;
    if (module) module->getIntParameter(id, &value);
    return value;
}

bool ShownModule::switchOf(int id, bool fallback) {
    bool on = fallback;
    if (module) module->getSwitchParameter(id, &on);
    return on;
}

}  // namespace tmn::test
