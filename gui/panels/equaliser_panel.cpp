/*
 * Reads and greys the equaliser faces band by band. The table's rows come in groups of
 * kEqualiserRowsPerBand, one group per band, and each role sits at a fixed offset within its
 * group. refreshControls walks the groups and refreshBand reads and greys each one. afterRowSent
 * keeps a type knob's tip naming the type it has just sent.
 */
#include "gui/panels/equaliser_panel.h"

#include "dsp/foundation/genfilter.h"
#include "engine/module/module_core.h"
#include "gui/controls/control.h"
#include "gui/controls/push_button.h"
#include "gui/panels/tables/equaliser_rows.h"

using tmn::panels::EqualiserRole;

namespace {

// A role's enum value is its offset in the group: for a band whose group starts at row 6, a role
// of value 2 is row 8.
size_t bandRowIndex(size_t first, EqualiserRole role) { return first + static_cast<size_t>(role); }

// The type's name as the knob's tip, shown as it is.
void nameTypeInTip(qwxControl& knob, int type) {
    knob.setTipMode(qwxControl::TipMode::Literal);
    knob.setToolTipFormat(wxString::FromUTF8(qwxGenfilter::typeName(type)), false);
}

}  // namespace

EqualiserPanel::EqualiserPanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine,
                               PanelPosition position, const tmn::panels::PanelSpec& spec)
    : TablePanel(owner, module, engine, position, spec) {}

void EqualiserPanel::refreshControls() {
    qwxModuleCore* core = module();
    const bool moduleOn = core && core->isEnabled();
    // Only whole groups are read, so trailing rows short of a full band are never refreshed.
    for (size_t first = 0; first + tmn::panels::kEqualiserRowsPerBand <= spec().controls.size();
         first += tmn::panels::kEqualiserRowsPerBand)
        refreshBand(first, moduleOn);
}

// The order of the reads: the band switch, frequency, gain and Q, the type, the order switch.
void EqualiserPanel::refreshBand(size_t first, bool moduleOn) {
    const size_t enableRow = bandRowIndex(first, EqualiserRole::Enable);
    refreshRow(enableRow);
    bool bandOn = false;
    // The switch is read back from the module before the greying uses it; a missing control, or
    // one that is not a button, counts as off and greys the band.
    if (auto* enable = dynamic_cast<qwxPushButton*>(field(enableRow))) bandOn = enable->state();
    for (EqualiserRole role : {EqualiserRole::Frequency, EqualiserRole::Gain, EqualiserRole::Q})
        refreshRow(bandRowIndex(first, role));
    const size_t typeRow = bandRowIndex(first, EqualiserRole::Type);
    if (auto* knob = dynamic_cast<qwxControl*>(field(typeRow))) {
        // The knob's own type is the fallback if getIntParameter leaves it unwritten. The type row
        // is read here rather than through refreshRow so its tip can be renamed.
        int type = knob->getIntValue();
        getIntParameter(spec().controls[typeRow].parameterId, &type);
        knob->setValue(type);
        nameTypeInTip(*knob, type);
    }
    refreshRow(bandRowIndex(first, EqualiserRole::Order));
    const bool usable = tmn::panels::equaliserBandUsable(bandOn, moduleOn);
    for (EqualiserRole role :
         {EqualiserRole::Frequency, EqualiserRole::Gain, EqualiserRole::Q, EqualiserRole::Type, EqualiserRole::Order})
        if (wxWindow* control = field(bandRowIndex(first, role)); control && control->IsThisEnabled() != usable)
            control->Enable(usable);
}

// Greying re-reads every band's values, not just the enabled states.
void EqualiserPanel::updateOwnGreying() { refreshControls(); }

// After a type knob has sent its type, its tip names that type and follows the knob at once.
void EqualiserPanel::afterRowSent(const tmn::panels::ControlRow& row, wxWindow* control) {
    // The index comes from the row's address, so row must be an element of spec().controls.
    const size_t index = static_cast<size_t>(&row - spec().controls.data());
    if (tmn::panels::equaliserRowPlace(index).role != EqualiserRole::Type) return;
    auto* knob = dynamic_cast<qwxControl*>(control);
    if (!knob) return;
    nameTypeInTip(*knob, knob->getIntValue());
    knob->showValueTip();
}
