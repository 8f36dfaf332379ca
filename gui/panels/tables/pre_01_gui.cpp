/*
 * Specifies the first preamp panel: Bass, Middle and Treble on parameters 1 to 3, Gain on
 * parameter 0 and the shared output knob, plus a twelve-column tweak chain over Pre01PresetData.
 * The chain runs pre-shape filter, arrow, first triode, then arrow, gain picture, arrow. Two more
 * triodes follow in columns 7 and 8, then an arrow, the tonestack in 10, the post filter in 11 and
 * a closing arrow in 12.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/preamps/pre_01.h"

namespace tmn::panels {
namespace {

// Every other preamp panel binds its first gain knob to parameter 106; this one binds Gain to
// parameter 0.
constexpr ControlRow kPre01Controls[] = {
    ampKnob("IDS_EQ_BASS", 1, "Bass"),
    ampKnob("IDS_EQ_MID", 2, "Middle"),
    ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampKnob("IDS_GAIN", 0, "Gain"),
    ampOutputKnob(),
};

// The gain knob drives "Preamp Gain" (id 0). The pre-shape filter keeps frequency and overall gain editable.
constexpr TweakRow kPre01Tweaks[] = {
    filterRow(1, "Pre-shape filter", offsetof(Pre01PresetData, inputEqualiser), 1, 22),
    pictureRow(2, nullptr, "tweak_arrow_right.png"),
    tubeRow(3, "Triode", offsetof(Pre01PresetData, stage1), 1),
    pictureRow(4, nullptr, "tweak_arrow_right.png"),
    pictureRow(5, nullptr, "tweak_gain.png"),
    pictureRow(6, nullptr, "tweak_arrow_right.png"),
    tubeRow(7, "Triode", offsetof(Pre01PresetData, stage2), 1),
    tubeRow(8, "Triode", offsetof(Pre01PresetData, stage3), 1),
    pictureRow(9, nullptr, "tweak_arrow_right.png"),
    tonestackRow(10, offsetof(Pre01PresetData, tonestack)),
    filterRow(11, "Post filter", offsetof(Pre01PresetData, outputEqualiser), 1, 0),
    pictureRow(12, nullptr, "tweak_arrow_right.png"),
};

}  // namespace

const PanelSpec& pre01GuiSpec() {
    // endColumn 13 is one above the closing arrow's column 12. The rectifier rule is NotLookedUp
    // and greying keeps its default.
    static const PanelSpec spec{.moduleName = "pre_01",
                                .className = "pre_01_gui",
                                .resource = defaultResourceName("pre_01"),
                                .background = defaultBackgroundName("pre_01"),
                                .rectifier = RectifierRule::NotLookedUp,
                                .controls = kPre01Controls,
                                .tweaks = kPre01Tweaks,
                                .endColumn = 13};
    return spec;
}

}  // namespace tmn::panels
