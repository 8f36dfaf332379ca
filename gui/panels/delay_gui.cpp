/*
 * Implements the delay panel that delay and delay2 share. After the table frame creates the
 * controls, the tap button is set to stay pressed until release and the controls for taps the
 * module lacks are removed. Each refresh resets the tap button. Tweak registration swaps in filter
 * rows and an end column that fit the shown module's tap count. When no delay module is shown,
 * tapCount falls back to half the spec's tweak rows.
 */
#include "gui/panels/delay_gui.h"

#include <cstring>

#include <wx/xrc/xmlres.h>

#include "gui/controls/push_button.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/delay_taps.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/tweak_rows.h"

namespace {

// Used both to find the button and to recognise its dialog row.
constexpr const char* kTapButton = "IDS_TAP";

// A press of the tap button lasts until the mouse button is released.
constexpr int kTapPressPeriod = -1;

qwxPushButton* tapButtonOf(const wxWindow& panel) {
    return dynamic_cast<qwxPushButton*>(panel.FindWindow(wxXmlResource::GetXRCID(kTapButton)));
}

}  // namespace

// Passes delay's own spec; delay2 supplies its spec through the second constructor.
delay_gui::delay_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
    : delay_gui(owner, module, engine, position, tmn::panels::delayGuiSpec()) {}

delay_gui::delay_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                     const tmn::panels::PanelSpec& spec)
    : TablePanel(owner, module, engine, position, spec) {}

bool delay_gui::OnCreatePanelAndControls() {
    const bool loaded = TablePanel::OnCreatePanelAndControls();
    if (qwxPushButton* tap = tapButtonOf(*this)) tap->setPressPeriod(kTapPressPeriod);
    // Removal comes before Layout, so the controls that remain are arranged without the removed
    // ones.
    for (const char* resource : tmn::panels::removedTapControls(tapCount())) removeControl(resource);
    Layout();
    return loaded;
}

void delay_gui::refreshControls() {
    TablePanel::refreshControls();
    if (qwxPushButton* tap = tapButtonOf(*this)) tap->setState(false, false);
}

bool delay_gui::registerTweakComponents(tmn::TweakRegistrar& registrar, int* columnCounter) {
    // Works on a copy, so the panel's own spec stays unchanged; only the tweak rows and end column
    // depend on the tap count.
    tmn::panels::PanelSpec taps = spec();
    taps.tweaks = tmn::panels::tapFilterRows(tapCount());
    taps.endColumn = tmn::panels::tapEndColumn(tapCount());
    tmn::panels::registerTweakRows(taps, module(), registrar, columnCounter);
    return true;
}

void delay_gui::onDialogRow(const tmn::panels::ControlRow& row) {
    // Dialog rows other than the tap button do nothing.
    if (std::strcmp(row.resource, kTapButton) == 0) setSwitchParameter(kTapTempoId, true);
}

int delay_gui::tapCount() const {
    // Fallback when the shown module is not a delay: for example, 8 tweak rows give 4 taps. A
    // shown delay replaces it with its own count.
    int taps = static_cast<int>(spec().tweaks.size() / 2);
    readShownModule([&](qwxModuleCore& shown) {
        if (auto* echo = dynamic_cast<delay*>(&shown)) taps = echo->tapCount();
    });
    return taps;
}

namespace tmn::panels {

template <>
ModulePanel* newPanel<delay_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<delay_gui>(module, owner, position);
}

}  // namespace tmn::panels
