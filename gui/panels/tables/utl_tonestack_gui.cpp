/*
 * Describes the tone stack tool's face: bass, middle and treble knobs with one-decimal tips, and a
 * Circuit editor button. Its one tweak row is a tone stack on the toneStack member of the module's
 * preset data.
 */
#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/button_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/tools/utl_tonestack.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kUtlTonestackControls[] = {
    valueKnob("IDS_BASS", utl_tonestack::kBassId, "Bass", kSmallKnobType, "%.1f"),
    valueKnob("IDS_MID", utl_tonestack::kMiddleId, "Middle", kSmallKnobType, "%.1f"),
    valueKnob("IDS_TREBLE", utl_tonestack::kTrebleId, "Treble", kSmallKnobType, "%.1f"),
    editorButton("IDS_TONESTACK", "Circuit"),
};

// offsetof gives the member's byte position within UtlTonestackPresetData. addRow uses that
// position to look up the record, and it leaves the row out when the module has no such record.
constexpr TweakRow kUtlTonestackTweaks[] = {
    tonestackRow(1, static_cast<int>(offsetof(UtlTonestackPresetData, toneStack))),
};

}  // namespace

// Built once and shared. After its one column row, the tweak counter is set to the end column, 2.
const PanelSpec& utlTonestackGuiSpec() {
    static const PanelSpec spec{.moduleName = "utl_tonestack",
                                .className = "utl_tonestack_gui",
                                .resource = defaultResourceName("utl_tonestack"),
                                .background = defaultBackgroundName("utl_tonestack"),
                                .controls = kUtlTonestackControls,
                                .tweaks = kUtlTonestackTweaks,
                                .endColumn = 2};
    return spec;
}

}  // namespace tmn::panels
