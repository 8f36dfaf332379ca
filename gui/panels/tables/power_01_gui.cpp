/*
 * Gives the first power-amp panel its spec: a Drive knob on parameter 23 plus the shared output
 * knob, and a tweak list. Its tube and filter rows carry a column number and an offsetof byte
 * offset into Power01PresetData, which is how each row names the record it edits. The gain picture
 * fills column 2 between the input stage and the second triode, and the two Character filters take
 * columns 5 and 6. The supply and transformer rows come from topRow and take no column.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/power_amps/power_01.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kPower01Controls[] = {
    ampKnob("IDS_DRIVE", 23, "Drive"),
    ampOutputKnob(),
};

// The character filter before the transformer comes first. No feedback loop.
constexpr TweakRow kPower01Tweaks[] = {
    tubeRow(1, "Input stage", offsetof(Power01PresetData, inputStage), 1),
    pictureRow(2, nullptr, "tweak_gain.png"),
    tubeRow(3, "Triode", offsetof(Power01PresetData, secondTriode), 1),
    tubeRow(4, "Output stage", offsetof(Power01PresetData, outputStage), 0),
    filterRow(5, "Character", offsetof(Power01PresetData, beforeTransformer), 1, 0),
    filterRow(6, "Character", offsetof(Power01PresetData, afterTransformer), 1, 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Power01PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Power01PresetData, transformer)),
};

}  // namespace

const PanelSpec& power01GuiSpec() {
    // endColumn 7 is one above the highest tweak column used, the second Character filter's 6.
    // Greying keeps its default here, unlike power_03 to power_05.
    static const PanelSpec spec{.moduleName = "power_01",
                                .className = "power_01_gui",
                                .resource = defaultResourceName("power_01"),
                                .background = defaultBackgroundName("power_01"),
                                .rectifier = RectifierRule::NotLookedUp,
                                .controls = kPower01Controls,
                                .tweaks = kPower01Tweaks,
                                .endColumn = 7};
    return spec;
}

}  // namespace tmn::panels
