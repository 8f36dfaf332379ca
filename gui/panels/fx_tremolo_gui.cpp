#include <wx/xrc/xmlres.h>

#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tube_mode_panel.h"

// The face of fx_tremolo: speed, depth, the two half-wave speeds and the mode. In tube mode the half-wave speeds do
// nothing, so their knobs are greyed: by the mode buttons at once, and after every greying through the refresh.
class fx_tremolo_gui : public TubeModePanel {
public:
    fx_tremolo_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TubeModePanel(owner, module, engine, position, tmn::panels::fxTremoloGuiSpec()) {}

    // The frame's set-up; then the mode buttons' own handlers are bound after the frame's, so they run first: they
    // grey or enable the half-wave speeds and let the frame's handler send the mode.
    bool OnCreatePanelAndControls() override {
        const bool loaded = TubeModePanel::OnCreatePanelAndControls();
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent& event) { beforeModeSent(event, true); },
            wxXmlResource::GetXRCID("IDS_TUBE"));
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent& event) { beforeModeSent(event, false); },
            wxXmlResource::GetXRCID("IDS_DIGITAL"));
        return loaded;
    }

protected:
    void showMode(bool tube) override { enableHalfWaveSpeeds(moduleEnabled() && !tube); }

private:
    void beforeModeSent(wxCommandEvent& event, bool tube) {
        enableHalfWaveSpeeds(!tube && moduleEnabled());
        event.Skip();
    }
    void enableHalfWaveSpeeds(bool usable) {
        for (const char* resource : {"IDS_UP", "IDS_DOWN"})
            if (wxWindow* knob = FindWindow(wxXmlResource::GetXRCID(resource)); knob && knob->IsThisEnabled() != usable)
                knob->Enable(usable);
    }
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<fx_tremolo_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<fx_tremolo_gui>(module, owner, position);
}

}  // namespace tmn::panels
