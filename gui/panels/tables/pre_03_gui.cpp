#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/preamps/pre_03.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kPre03Controls[] = {
    ampKnob("IDS_EQ_BASS", 1, "Bass"),          ampKnob("IDS_EQ_MID", 2, "Middle"),
    ampKnob("IDS_EQ_TREBLE", 3, "Treble"),      ampKnob("IDS_GAIN1", 106, "Gain I"),
    ampKnob("IDS_GAIN2", 107, "Gain II"),       ampOutputKnob(),
    ampKnob("IDS_TREMOLO_DEPTH", 166, "Depth"), ampKnob("IDS_TREMOLO_SPEED", 167, "Speed"),
};

// Channel I's input stage (the later record) is registered above channel II's.
constexpr TweakRow kPre03Tweaks[] = {
    tubeRow(1, "Input stage (Channel I)", offsetof(Pre03PresetData, channelIInput), 1),
    tubeRow(1, "Input stage (Channel II)", offsetof(Pre03PresetData, channelIIInput), 1),
    tubeRow(2, "Triode", offsetof(Pre03PresetData, sumStage), 1),
    pictureRow(3, nullptr, "tweak_arrow_right.png"),
    tonestackRow(4, offsetof(Pre03PresetData, tonestack)),
};

}  // namespace

const PanelSpec& pre03GuiSpec() {
    // endColumn 5 is one above the tonestack's column 4. Greying uses BaseThenRefresh, which
    // pre_01, pre_02, pre_07 and pre_08 leave at the default.
    static const PanelSpec spec{.moduleName = "pre_03",
                                .className = "pre_03_gui",
                                .resource = defaultResourceName("pre_03"),
                                .background = defaultBackgroundName("pre_03"),
                                .greying = Greying::BaseThenRefresh,
                                .rectifier = RectifierRule::NotLookedUp,
                                .controls = kPre03Controls,
                                .tweaks = kPre03Tweaks,
                                .endColumn = 5};
    return spec;
}

}  // namespace tmn::panels
