#pragma once

#include "engine/bridge/panel_factory.h"
#include "engine/module/module_core.h"

namespace tmn::panels {

// Registers Panel as the factory's creator for the module's registry name, replacing the bare panel.
template <class Panel>
void registerPanelClass(const char* moduleName) {
    PanelFactory::instance().registerCreator(
        moduleName, [](qwxModuleCore* module, MainPanel* owner, PanelPosition position) -> ModulePanel* {
            return new Panel(owner, module, module ? module->getEngine() : nullptr, position);
        });
}

void registerAmp01Gui();
void registerAmp03Gui();
void registerAmp04Gui();
void registerAmp05Gui();
void registerAmp06Gui();
void registerSpeaker01Gui();
void registerConvolverGui();
void registerFxNoisegateGui();

// Plug-in host.
void registerVsthostGui();

// Resolves every table's resource ids, then registers every panel class. Once, at the GUI layer's start, before any
// panel exists; GUI thread.
void registerModulePanels();

}  // namespace tmn::panels
