/*
 * Specifies the second panel over BrightPotPreampData: the same tube and tonestack records as
 * pre_04, but with a Middle knob on parameter 2 and a Bright switch on parameter 20 instead of
 * Deep. Both panels take offsets from one struct, so a change to that struct moves both tweak
 * lists together.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/preamps/bright_pot_preamp.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kPre05Controls[] = {
    ampKnob("IDS_EQ_BASS", 1, "Bass"),
    ampKnob("IDS_EQ_MID", 2, "Middle"),
    ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampKnob("IDS_GAIN1", 106, "Gain"),
    ampOutputKnob(),
    ampSwitch("IDS_BRIGHT", 20, "Bright"),
};

// The list ends with the second triode, without a closing arrow.
constexpr TweakRow kPre05Tweaks[] = {
    tubeRow(1, "Input stage", offsetof(BrightPotPreampData, stage1), 1),
    tonestackRow(2, offsetof(BrightPotPreampData, tonestack)),
    tubeRow(3, "Triode", offsetof(BrightPotPreampData, stage2), 1),
};

}  // namespace

const PanelSpec& pre05GuiSpec() {
    // With no closing arrow the last tweak column is 3, one below endColumn 4.
    static const PanelSpec spec{.moduleName = "pre_05",
                                .className = "pre_05_gui",
                                .resource = defaultResourceName("pre_05"),
                                .background = defaultBackgroundName("pre_05"),
                                .greying = Greying::BaseThenRefresh,
                                .rectifier = RectifierRule::NotLookedUp,
                                .controls = kPre05Controls,
                                .tweaks = kPre05Tweaks,
                                .endColumn = 4};
    return spec;
}

}  // namespace tmn::panels
