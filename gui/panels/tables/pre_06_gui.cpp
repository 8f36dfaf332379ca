#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/preamps/pre_06.h"

namespace tmn::panels {
namespace {

// The tone knobs use the resources IDS_BASS, IDS_MID and IDS_TREBLE rather than the IDS_EQ_ names
// the other preamp panels use.
constexpr ControlRow kPre06Controls[] = {
    ampKnob("IDS_BASS", 1, "Bass"),      ampKnob("IDS_MID", 2, "Middle"),      ampKnob("IDS_TREBLE", 3, "Treble"),
    ampKnob("IDS_GAIN1", 106, "Gain I"), ampKnob("IDS_GAIN2", 107, "Gain II"), ampOutputKnob(),
};

// The headroom level sets the clipper's output gain and its inverse the input gain; the feedback level has no inverse.
constexpr TweakRow kPre06Tweaks[] = {
    tubeRow(1, "Triode", offsetof(Pre06PresetData, stage1), 1),
    tubeRow(2, "Triode", offsetof(Pre06PresetData, stage2), 1),
    levelRow(3, "Clipping diode headroom. Greater value = less clipping.", offsetof(Pre06PresetData, headroom)),
    pictureRow(4, "Diode clipping circuit", "tweak_jcm900diodes.png"),
    levelRow(5, "Diode negative feedback.", offsetof(Pre06PresetData, feedback)),
    tubeRow(6, "Triode", offsetof(Pre06PresetData, stage3), 1),
    tonestackRow(7, offsetof(Pre06PresetData, tonestack)),
};

}  // namespace

const PanelSpec& pre06GuiSpec() {
    // endColumn 8 is one above the tonestack's column 7.
    static const PanelSpec spec{.moduleName = "pre_06",
                                .className = "pre_06_gui",
                                .resource = defaultResourceName("pre_06"),
                                .background = defaultBackgroundName("pre_06"),
                                .greying = Greying::BaseThenRefresh,
                                .rectifier = RectifierRule::NotLookedUp,
                                .controls = kPre06Controls,
                                .tweaks = kPre06Tweaks,
                                .endColumn = 8};
    return spec;
}

}  // namespace tmn::panels
