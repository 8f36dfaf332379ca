#pragma once

#include <string>

#include <wx/event.h>

#include "engine/bridge/scoped_panel_creator.h"
#include "engine/module/module_core.h"
#include "gui/chain/module_panel.h"

class qwxKnob;

namespace tmn::test {

// The panel of the "test_gain" module: its background and one knob, "IDS_TEST_GAIN", bound to the factor (id 0).
class TestGainPanel : public qwxModulePanel {
public:
    static constexpr int kFactorId = 0;
    using qwxModulePanel::qwxModulePanel;

    std::string backgroundImageName() override { return "test_gain_background.jpg"; }
    bool OnCreatePanelAndControls() override;
    void refreshControls() override;
    qwxKnob* knob() const { return gainKnob; }

private:
    void onKnob(wxScrollEvent& event);

    qwxKnob* gainKnob = nullptr;  // child window from the resource
};

// The panel of the splitter modules: the empty panel's picture and resource, no controls of its own.
class SplitterTestPanel : public qwxModulePanel {
public:
    using qwxModulePanel::qwxModulePanel;

    std::string backgroundImageName() override { return "empty_below.jpg"; }
    bool OnCreatePanelAndControls() override;
};

// Makes panels of class Panel for a registry name while it lives.
template <typename Panel>
ScopedPanelCreator installTestPanel(const std::string& registryName) {
    return ScopedPanelCreator(registryName, [](qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
        return new Panel(owner, module, module ? module->getEngine() : nullptr, position);
    });
}

}  // namespace tmn::test
