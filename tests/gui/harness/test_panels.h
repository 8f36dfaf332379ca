#pragma once

#include <atomic>
#include <string>

#include <wx/event.h>

#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/genfilter_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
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

// A gain panel that registers one component of every kind, with records it owns: a picture in column 0, then a
// filter, a 12AX7 stage, a tone stack and a level without inverse, each in the next column, a raise of the counter
// after the last (an empty column), and all seven top-row operations.
class TestTweakPanel : public TestGainPanel {
public:
    using TestGainPanel::TestGainPanel;

    bool hasTweakComponents() override { return true; }
    bool registerTweakComponents(TweakRegistrar& registrar, int* columnCounter) override;

    GenfilterSettings filterSettings{};          // records and live objects the registrations point at
    qwxGenfilter filters[2];                     //
    TubeParameters tubeSettings = tubeRecord();  //
    qwxTube tube;                                //
    TonestackSettings tonestackSettings{};       //
    float levelDb = 0.0f;                        //
    std::atomic<float> gains[1]{};               //
    PowerSupplySettings supplySettings{};        //
    int transformerSize = 0;                     //
    float feedback = 0.0f;                       //

private:
    static TubeParameters tubeRecord();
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
