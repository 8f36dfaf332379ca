#pragma once

#include "engine/bridge/panel_factory.h"
#include "engine/module/module_core.h"
#include "gui/panels/tables/panel_spec.h"

namespace tmn::panels {

// Makes a panel of a class face (a TMN_CLASS_FACE row of the module catalogue). The class's own file defines it for
// its class, usually as `return makePanelOf<Panel>(module, owner, position);`. GUI thread.
template <class Panel>
ModulePanel* newPanel(qwxModuleCore* module, MainPanel* owner, PanelPosition position);

// A new panel of a class, made as every module panel is made: for its module's engine, at the position.
template <class Panel>
ModulePanel* makePanelOf(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return new Panel(owner, module, module ? module->getEngine() : nullptr, position);
}

// Registers the table's face with the factory for the table's module, replacing the bare panel: a TablePanel that
// runs the table, or for a class face the panels newPanel<Panel> makes.
void registerTableFace(const PanelSpec& spec);
template <class Panel>
void registerClassFace(const PanelSpec& spec) {
    PanelFactory::instance().registerCreator(spec.moduleName, &newPanel<Panel>);
}

// Resolves every table's resource ids, then registers the face of every catalogue row that has one. Once, at the GUI
// layer's start, before any panel exists; GUI thread.
void registerModulePanels();

}  // namespace tmn::panels
