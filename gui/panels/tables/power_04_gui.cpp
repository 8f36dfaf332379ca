/*
 * Specifies the fourth power-amp panel: the output knob and Drive on parameter 23, with no
 * Presence knob, and the same tweak shape as power_03. The tweak rows take offsets into
 * Power04PresetData. Both LTP inputs are stacked in column 1 and the output stage sits in column
 * 2, followed by column-free supply, transformer and feedback-loop rows.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/power_amps/power_04.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kPower04Controls[] = {
    ampOutputKnob(),
    ampKnob("IDS_DRIVE", 23, "Drive"),
};

// Matches power_03's list row for row; only the data struct differs. Because offsetof is evaluated
// at compile time, moving a field in Power04PresetData updates these offsets on the next build.
constexpr TweakRow kPower04Tweaks[] = {
    tubeRow(1, "LTP (Positive input)", offsetof(Power04PresetData, positiveInput), 0),
    tubeRow(1, "LTP (Negative input)", offsetof(Power04PresetData, negativeInput), 0),
    tubeRow(2, "Output stage", offsetof(Power04PresetData, outputStage), 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Power04PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Power04PresetData, transformer)),
    topRow(TweakKind::FeedbackLoop, "Feedback loop (NFB)", offsetof(Power04PresetData, feedbackCoefficient)),
};

}  // namespace

const PanelSpec& power04GuiSpec() {
    // endColumn 3 is one above the output stage's column 2.
    static const PanelSpec spec{.moduleName = "power_04",
                                .className = "power_04_gui",
                                .resource = defaultResourceName("power_04"),
                                .background = defaultBackgroundName("power_04"),
                                .greying = Greying::BaseThenRefresh,
                                .rectifier = RectifierRule::DestroyedWhenPresent,
                                .controls = kPower04Controls,
                                .tweaks = kPower04Tweaks,
                                .endColumn = 3};
    return spec;
}

}  // namespace tmn::panels
