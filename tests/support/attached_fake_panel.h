#pragma once

#include <string>

#include "engine/bridge/panel_factory.h"
#include "engine/module/module_core.h"

namespace tmn::test {

// A stand-in panel attached to a module through the panel factory, as the GUI would attach its real one: the
// constructor registers a creator under the module's registry name and asks the module for its panel (getGUI); the
// destructor detaches the panel (destroyGUI) and removes the creator. For modules that only work with a panel
// (the tuners). Test or benchmark thread, which plays the GUI thread; the module must outlive the attachment.
class AttachedFakePanel {
public:
    explicit AttachedFakePanel(qwxModuleCore& module) : module(module), name(module.OnGetName()) {
        PanelFactory::instance().registerCreator(
            name, [this](qwxModuleCore*, MainPanel*, PanelPosition) { return static_cast<ModulePanel*>(&panel); });
        module.getGUI(nullptr, {});
    }
    ~AttachedFakePanel() {
        module.destroyGUI();
        PanelFactory::instance().unregisterCreator(name);
    }
    AttachedFakePanel(const AttachedFakePanel&) = delete;
    AttachedFakePanel& operator=(const AttachedFakePanel&) = delete;

private:
    class FakePanel : public ModulePanel {};

    qwxModuleCore& module;  // the module whose panel this is
    std::string name;       // the registry name the creator is registered under
    FakePanel panel;        // the panel the creator hands out
};

}  // namespace tmn::test
