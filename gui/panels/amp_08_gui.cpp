/*
 * Implements amp_08's panel. The table frame builds and refreshes the controls. refreshControls
 * then reads the channel switch and the module's enabled flag, and enableRow looks up each
 * affected row by resource name in the table spec and sets its control.
 */
#include "gui/panels/amp_08_gui.h"

#include <cstring>

#include "engine/module/module_core.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"
#include "platform/locks.h"

namespace {

// Parameter id of the channel switch that refreshControls reads; true selects the guitar channel.
constexpr int kGuitarChannelId = 4;

}  // namespace

amp_08_gui::amp_08_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
    : TablePanel(owner, module, engine, position, tmn::panels::amp08GuiSpec()) {}

void amp_08_gui::refreshControls() {
    // Runs first so that the channel rule below is applied after the frame's own enabling, and the
    // frame does not overwrite it.
    TablePanel::refreshControls();
    bool guitar = false;
    getSwitchParameter(kGuitarChannelId, &guitar);
    const bool enabled = moduleEnabled();
    // A row is on only while the module is enabled and its channel is selected. For example, with
    // the bass channel on an enabled module, IDS_DEEP is on and IDS_BRIGHT and IDS_EQ_MID are
    // greyed.
    enableRow("IDS_DEEP", enabled && !guitar);
    enableRow("IDS_BRIGHT", enabled && guitar);
    enableRow("IDS_EQ_MID", enabled && guitar);
}

void amp_08_gui::enableRow(const char* resource, bool enabled) {
    for (size_t row = 0; row < spec().controls.size(); ++row) {
        if (std::strcmp(spec().controls[row].resource, resource) != 0) continue;
        // Enable is called only when the state actually changes. Only the first row with the
        // resource is handled, because the loop returns right after it.
        if (wxWindow* control = field(row); control && control->IsThisEnabled() != enabled) control->Enable(enabled);
        return;
    }
}

// The lock only keeps the module alive across the read; the flag itself is a relaxed atomic.
bool amp_08_gui::moduleEnabled() const {
    const std::unique_lock<std::recursive_mutex> lock = lockEngine();
    const qwxModuleCore* shown = module();
    return shown && shown->isEnabled();
}

namespace tmn::panels {

template <>
ModulePanel* newPanel<amp_08_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<amp_08_gui>(module, owner, position);
}

}  // namespace tmn::panels
