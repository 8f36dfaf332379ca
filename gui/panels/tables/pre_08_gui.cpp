/*
 * Specifies a four-triode preamp panel laid out like pre_07, with a Presence knob on parameter 199
 * added before Gain (106). Its tweaks take offsets into Pre08PresetData and caption the tonestack
 * Tonestack (Red).
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/preamps/pre_08.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kPre08Controls[] = {
    ampKnob("IDS_EQ_BASS", 1, "Bass"),        ampKnob("IDS_EQ_MID", 2, "Middle"), ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampKnob("IDS_PRESENCE", 199, "Presence"), ampKnob("IDS_GAIN1", 106, "Gain"),  ampOutputKnob(),
};

// Uses the same columns as pre_07: four tubes in 1 to 4, an arrow in 5 and the tonestack in 6.
constexpr TweakRow kPre08Tweaks[] = {
    tubeRow(1, "Input stage", offsetof(Pre08PresetData, stage1), 1),
    tubeRow(2, "Triode", offsetof(Pre08PresetData, stage2), 1),
    tubeRow(3, "Triode", offsetof(Pre08PresetData, stage3), 1),
    tubeRow(4, "Triode", offsetof(Pre08PresetData, stage4), 1),
    pictureRow(5, nullptr, "tweak_arrow_right.png"),
    tonestackRow(6, "Tonestack (Red)", offsetof(Pre08PresetData, tonestack)),
};

}  // namespace

const PanelSpec& pre08GuiSpec() {
    // endColumn 7 is one above the tonestack's column 6.
    static const PanelSpec spec{.moduleName = "pre_08",
                                .className = "pre_08_gui",
                                .resource = defaultResourceName("pre_08"),
                                .background = defaultBackgroundName("pre_08"),
                                .rectifier = RectifierRule::NotLookedUp,
                                .controls = kPre08Controls,
                                .tweaks = kPre08Tweaks,
                                .endColumn = 7};
    return spec;
}

}  // namespace tmn::panels
