/*
 * Builds the second power-amp panel's spec: Drive on parameter 23, the shared output knob and a
 * Clean switch on parameter 121, with a tweak list addressed by offsets into Power02PresetData.
 * Column 1 stacks the Clean and Normal filter records. Columns 3 to 5 hold only pictures (arrow,
 * gain, arrow) between the input triode and the second triode, and the Shape filter closes the
 * chain in column 8.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/power_amps/power_02.h"

namespace tmn::panels {
namespace {

// Drive uses the same parameter 23 as power_01's Drive knob, and only this power panel adds a
// switch.
constexpr ControlRow kPower02Controls[] = {
    ampKnob("IDS_DRIVE", 23, "Drive"),
    ampOutputKnob(),
    ampSwitch("IDS_CLEAN", 121, "Clean"),
};

// The supply before the transformer, though its record lies later. No feedback loop.
constexpr TweakRow kPower02Tweaks[] = {
    filterRow(1, "\"Clean\" filter", offsetof(Power02PresetData, clean), 1, 0),
    filterRow(1, "\"Normal\" filter", offsetof(Power02PresetData, normal), 1, 0),
    tubeRow(2, "Input Triode", offsetof(Power02PresetData, inputTriode), 1),
    pictureRow(3, nullptr, "tweak_arrow_right.png"),
    pictureRow(4, nullptr, "tweak_gain.png"),
    pictureRow(5, nullptr, "tweak_arrow_right.png"),
    tubeRow(6, "Triode", offsetof(Power02PresetData, secondTriode), 1),
    tubeRow(7, "Push-Pull Pentodes", offsetof(Power02PresetData, outputStage), 0),
    filterRow(8, "Shape", offsetof(Power02PresetData, shape), 1, 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Power02PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Power02PresetData, transformer)),
};

}  // namespace

const PanelSpec& power02GuiSpec() {
    // endColumn 9 is one above the Shape filter's column 8. The rectifier rule is NotLookedUp, as
    // in power_01, while power_03 to power_06 use DestroyedWhenPresent.
    static const PanelSpec spec{.moduleName = "power_02",
                                .className = "power_02_gui",
                                .resource = defaultResourceName("power_02"),
                                .background = defaultBackgroundName("power_02"),
                                .rectifier = RectifierRule::NotLookedUp,
                                .controls = kPower02Controls,
                                .tweaks = kPower02Tweaks,
                                .endColumn = 9};
    return spec;
}

}  // namespace tmn::panels
