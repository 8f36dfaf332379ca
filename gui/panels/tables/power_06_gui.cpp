/*
 * Specifies the sixth power-amp panel: Presence (199), output and Drive (23) knobs, in that order.
 * It uses the same six tweak rows as power_03 and power_04, with offsets into Power06PresetData.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/power_amps/power_06.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kPower06Controls[] = {
    ampKnob("IDS_PRESENCE", 199, "Presence"),
    ampOutputKnob(),
    ampKnob("IDS_DRIVE", 23, "Drive"),
};

constexpr TweakRow kPower06Tweaks[] = {
    tubeRow(1, "LTP (Positive input)", offsetof(Power06PresetData, positiveInput), 0),
    tubeRow(1, "LTP (Negative input)", offsetof(Power06PresetData, negativeInput), 0),
    tubeRow(2, "Output stage", offsetof(Power06PresetData, outputStage), 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Power06PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Power06PresetData, transformer)),
    topRow(TweakKind::FeedbackLoop, "Feedback loop (NFB)", offsetof(Power06PresetData, feedbackCoefficient)),
};

}  // namespace

const PanelSpec& power06GuiSpec() {
    // Greying stays at its default here, although the rectifier rule is DestroyedWhenPresent as in
    // power_03 to power_05. endColumn 3 is one above the output stage's column 2.
    static const PanelSpec spec{.moduleName = "power_06",
                                .className = "power_06_gui",
                                .resource = defaultResourceName("power_06"),
                                .background = defaultBackgroundName("power_06"),
                                .rectifier = RectifierRule::DestroyedWhenPresent,
                                .controls = kPower06Controls,
                                .tweaks = kPower06Tweaks,
                                .endColumn = 3};
    return spec;
}

}  // namespace tmn::panels
