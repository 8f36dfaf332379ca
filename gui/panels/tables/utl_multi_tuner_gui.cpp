/*
 * Describes the six-string tuner's face. stringRow builds thirty rows, five per string, and they
 * are followed by the reference-pitch knob from 415 to 465 Hz, a mute switch and a noise action
 * button. The table is laid out five controls per row.
 */
#include "gui/panels/tables/instrument_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/tools/utl_multi_tuner.h"

namespace tmn::panels {
namespace {

// One row per string, low E first: step down, the target's name, step up, the strobe and the cents; then the
// reference pitch and the switches.
constexpr ControlRow stringRow(int part, int string) {
    // part selects the row's control, and string indexes the per-string resource tables. The table
    // below uses strings 0 to 5, so each of those tables must hold at least six entries.
    switch (part) {
    case 0:
        // The step buttons carry id -1 and no caption; only their picture types differ.
        return actionButton(kStringStepDown[string], -1, "", kStepDownButtonType, false);
    case 1:
        // The note name starts as "-" in a text 44 wide.
        return drawnText(kStringNoteNames[string], "-", 44, false);
    case 2:
        return actionButton(kStringStepUp[string], -1, "", kStepUpButtonType, false);
    case 3:
        // Every string's strobe uses the same picture file, 300 by 26.
        return drawnBitmap(kStringStrobes[string], "utl_multi_tuner_strobe.png", "", 300, 26);
    // Any part other than 0 to 3 gives the cents text, 48 wide, which starts empty and, unlike the
    // note name, is passed true.
    default:
        return drawnText(kStringCents[string], "", 48, true);
    }
}

// Ordered string by string, with parts 0 to 4 within each, so entry 5*s+p is part p of string s.
// For example, string 2's strobe (part 3) is entry 13.
constexpr ControlRow kUtlMultiTunerControls[] = {
    stringRow(0, 0),
    stringRow(1, 0),
    stringRow(2, 0),
    stringRow(3, 0),
    stringRow(4, 0),
    stringRow(0, 1),
    stringRow(1, 1),
    stringRow(2, 1),
    stringRow(3, 1),
    stringRow(4, 1),
    stringRow(0, 2),
    stringRow(1, 2),
    stringRow(2, 2),
    stringRow(3, 2),
    stringRow(4, 2),
    stringRow(0, 3),
    stringRow(1, 3),
    stringRow(2, 3),
    stringRow(3, 3),
    stringRow(4, 3),
    stringRow(0, 4),
    stringRow(1, 4),
    stringRow(2, 4),
    stringRow(3, 4),
    stringRow(4, 4),
    stringRow(0, 5),
    stringRow(1, 5),
    stringRow(2, 5),
    stringRow(3, 5),
    stringRow(4, 5),
    toolKnob("IDS_A", utl_multi_tuner::kReferenceId, "A (Hz)", 415.0f, 465.0f, "A = %.0f Hz"),
    toolButton("IDS_SILENCE", Binding::Switch, utl_multi_tuner::kMuteId, "Mute"),
    actionButton("IDS_NOISE", utl_multi_tuner::kUnhandledSwitchId, "Noise", kToolButtonType, false),
};

}  // namespace

// Built once and shared. Its controlsPerRow of 5 equals the number of parts stringRow gives each
// string.
const PanelSpec& utlMultiTunerGuiSpec() {
    static const PanelSpec spec{.moduleName = "utl_multi_tuner",
                                .className = "utl_multi_tuner_gui",
                                .resource = defaultResourceName("utl_multi_tuner"),
                                .background = defaultBackgroundName("utl_multi_tuner"),
                                .controls = kUtlMultiTunerControls,
                                .tweaks = {},
                                .endColumn = 0,
                                .controlsPerRow = 5};
    return spec;
}

}  // namespace tmn::panels
