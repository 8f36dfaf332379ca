/*
 * Specifies the fifth power-amp panel: Presence on parameter 199, a knob captioned Master on
 * parameter 23, and the output knob, with tweaks over Power05PresetData. An arrow picture takes
 * column 2, which pushes the output stage to column 3. In power_03 and power_04 the output stage
 * sits in column 2.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/power_amps/power_05.h"

namespace tmn::panels {
namespace {

// Parameter 23 is the one the other power panels label Drive; only the resource and caption differ
// here.
constexpr ControlRow kPower05Controls[] = {
    ampKnob("IDS_PRESENCE", 199, "Presence"),
    ampKnob("IDS_MASTER", 23, "Master"),
    ampOutputKnob(),
};

// "IDS_MASTER" drives "Power amp drive" (id 23).
constexpr TweakRow kPower05Tweaks[] = {
    tubeRow(1, "LTP (Positive input)", offsetof(Power05PresetData, positiveInput), 0),
    tubeRow(1, "LTP (Negative input)", offsetof(Power05PresetData, negativeInput), 0),
    pictureRow(2, nullptr, "tweak_arrow_right.png"),
    tubeRow(3, "Output stage", offsetof(Power05PresetData, outputStage), 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Power05PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Power05PresetData, transformer)),
    topRow(TweakKind::FeedbackLoop, "Feedback loop (NFB)", offsetof(Power05PresetData, feedbackCoefficient)),
};

}  // namespace

const PanelSpec& power05GuiSpec() {
    // endColumn 4 follows from the arrow shifting the output stage one column right, to 3.
    static const PanelSpec spec{.moduleName = "power_05",
                                .className = "power_05_gui",
                                .resource = defaultResourceName("power_05"),
                                .background = defaultBackgroundName("power_05"),
                                .greying = Greying::BaseThenRefresh,
                                .rectifier = RectifierRule::DestroyedWhenPresent,
                                .controls = kPower05Controls,
                                .tweaks = kPower05Tweaks,
                                .endColumn = 4};
    return spec;
}

}  // namespace tmn::panels
