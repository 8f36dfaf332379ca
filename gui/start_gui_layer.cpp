/*
 * Performs the GUI's one-time start-up through a function-local static. It first registers bare
 * module panels for every catalogue row and extra row, then the panel registrations, then the
 * hosting windows and the tip hold.
 */
#include "gui/start_gui_layer.h"

#include <string>

#include "engine/bridge/panel_factory.h"
#include "engine/module/module_core.h"
#include "gui/chain/module_panel.h"
#include "gui/controls/tip_hold.h"
#include "gui/hosting/wx_vst_host_ui.h"
#include "gui/panels/panel_registrations.h"
#include "modules/product/extra_module_rows.h"
#include "modules/product/module_catalogue.h"

namespace tmn {

namespace {

ModulePanel* makeBarePanel(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    // A null module gets a null engine.
    return new qwxModulePanel(owner, module, module ? module->getEngine() : nullptr, position);
}

void registerBarePanels() {
    PanelFactory& factory = PanelFactory::instance();
    for (const ModuleCatalogueRow& row : moduleCatalogue()) factory.registerCreator(row.name, makeBarePanel);
    for (const moduleCoreEntry& row : extraModuleRows()) factory.registerCreator(row.name, makeBarePanel);
}

}  // namespace

void startGuiLayer() {
    // The lambda runs on the first call only, because the language guards the static's
    // initialisation; later calls just read the static.
    static const bool started = [] {
        registerBarePanels();
        panels::registerModulePanels();
        installWxVstHostUi();
        holdTipsUntilThePointerMoves();
        return true;
    }();
    (void)started;
}

}  // namespace tmn
