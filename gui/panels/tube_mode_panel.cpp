/*
 * Runs the panels that have a tube and a digital mode. A refresh reads every table row except the
 * mode switch in the frame's usual way. It then reads the mode once, sets the two buttons to
 * opposite states and hands the mode to a hook that subclasses can override.
 */
#include "gui/panels/tube_mode_panel.h"

#include <wx/xrc/xmlres.h>

#include "engine/module/module_core.h"
#include "gui/controls/push_button.h"

TubeModePanel::TubeModePanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                             const tmn::panels::PanelSpec& spec)
    : TablePanel(owner, module, engine, position, spec) {}

void TubeModePanel::refreshControls() {
    // The row of switch 185 is skipped here, so that row is handled only by the two-button code
    // below.
    for (size_t k = 0; k < spec().controls.size(); ++k)
        if (spec().controls[k].parameterId != kTubeModeId) refreshRow(k);
    // Starts as tube so that, if the read leaves it untouched, tube mode is shown.
    bool tube = true;
    getSwitchParameter(kTubeModeId, &tube);
    if (auto* button = dynamic_cast<qwxPushButton*>(FindWindow(wxXmlResource::GetXRCID("IDS_TUBE"))))
        button->setState(tube, false);
    if (auto* button = dynamic_cast<qwxPushButton*>(FindWindow(wxXmlResource::GetXRCID("IDS_DIGITAL"))))
        button->setState(!tube, false);
    showMode(tube);
}

void TubeModePanel::showMode(bool) {}

bool TubeModePanel::moduleEnabled() const {
    bool enabled = false;
    // Stays false if readShownModule never calls the lambda.
    readShownModule([&](qwxModuleCore& shown) { enabled = shown.isEnabled(); });
    return enabled;
}
