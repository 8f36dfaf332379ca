/*
 * Specifies the third power-amp panel: output, Drive (parameter 23) and Presence (parameter 199)
 * knobs, and a short tweak list over Power03PresetData. The two LTP input records share column 1
 * and the output stage sits alone in column 2. Supply, transformer and a feedback-loop row on
 * feedbackCoefficient follow without columns.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/power_amps/power_03.h"

namespace tmn::panels {
namespace {

// The output knob comes first in this table, ahead of Drive; power_01 and power_02 list Drive
// first.
constexpr ControlRow kPower03Controls[] = {
    ampOutputKnob(),
    ampKnob("IDS_DRIVE", 23, "Drive"),
    ampKnob("IDS_PRESENCE", 199, "Presence"),
};

constexpr TweakRow kPower03Tweaks[] = {
    tubeRow(1, "LTP (Positive input)", offsetof(Power03PresetData, positiveInput), 0),
    tubeRow(1, "LTP (Negative input)", offsetof(Power03PresetData, negativeInput), 0),
    tubeRow(2, "Output stage", offsetof(Power03PresetData, outputStage), 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Power03PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Power03PresetData, transformer)),
    topRow(TweakKind::FeedbackLoop, "Feedback loop (NFB)", offsetof(Power03PresetData, feedbackCoefficient)),
};

}  // namespace

const PanelSpec& power03GuiSpec() {
    // Greying uses BaseThenRefresh and the rectifier rule is DestroyedWhenPresent, the same pair
    // as power_04 and power_05. endColumn 3 is one above the output stage's column 2.
    static const PanelSpec spec{.moduleName = "power_03",
                                .className = "power_03_gui",
                                .resource = defaultResourceName("power_03"),
                                .background = defaultBackgroundName("power_03"),
                                .greying = Greying::BaseThenRefresh,
                                .rectifier = RectifierRule::DestroyedWhenPresent,
                                .controls = kPower03Controls,
                                .tweaks = kPower03Tweaks,
                                .endColumn = 3};
    return spec;
}

}  // namespace tmn::panels
