#include "gui/start_gui_layer.h"

#include <string>

#include "engine/bridge/panel_factory.h"
#include "engine/chain/module_registry_table.h"
#include "engine/module/module_core.h"
#include "gui/chain/module_panel.h"
#include "gui/hosting/wx_vst_host_ui.h"
#include "gui/panels/panel_registrations.h"
#include "modules/product/extra_module_rows.h"

namespace tmn {

namespace {

ModulePanel* makeBarePanel(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return new qwxModulePanel(owner, module, module ? module->getEngine() : nullptr, position);
}

void registerBarePanels() {
    PanelFactory& factory = PanelFactory::instance();
    for (const ModuleRegistryRow& row : kModuleRegistryTable) factory.registerCreator(row.name, makeBarePanel);
    for (const moduleCoreEntry& row : extraModuleRows()) factory.registerCreator(row.name, makeBarePanel);
}

}  // namespace

void startGuiLayer() {
    static const bool started = [] {
        registerBarePanels();
        panels::registerModulePanels();
        installWxVstHostUi();
        return true;
    }();
    (void)started;
}

}  // namespace tmn
