/*
 * Specifies a four-triode preamp panel: tone knobs on 1 to 3, Gain on 106 and the output knob. The
 * tweak chain over Pre07PresetData runs the input stage and three triodes in columns 1 to 4, then
 * an arrow in 5. The tonestack in 6 uses the captioned tonestackRow overload, titled Tonestack
 * (Orange).
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/preamps/pre_07.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kPre07Controls[] = {
    ampKnob("IDS_EQ_BASS", 1, "Bass"),
    ampKnob("IDS_EQ_MID", 2, "Middle"),
    ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampKnob("IDS_GAIN1", 106, "Gain"),
    ampOutputKnob(),
};

constexpr TweakRow kPre07Tweaks[] = {
    tubeRow(1, "Input stage", offsetof(Pre07PresetData, stage1), 1),
    tubeRow(2, "Triode", offsetof(Pre07PresetData, stage2), 1),
    tubeRow(3, "Triode", offsetof(Pre07PresetData, stage3), 1),
    tubeRow(4, "Triode", offsetof(Pre07PresetData, stage4), 1),
    pictureRow(5, nullptr, "tweak_arrow_right.png"),
    tonestackRow(6, "Tonestack (Orange)", offsetof(Pre07PresetData, tonestack)),
};

}  // namespace

const PanelSpec& pre07GuiSpec() {
    // endColumn 7 is one above the tonestack's column 6, and greying keeps its default.
    static const PanelSpec spec{.moduleName = "pre_07",
                                .className = "pre_07_gui",
                                .resource = defaultResourceName("pre_07"),
                                .background = defaultBackgroundName("pre_07"),
                                .rectifier = RectifierRule::NotLookedUp,
                                .controls = kPre07Controls,
                                .tweaks = kPre07Tweaks,
                                .endColumn = 7};
    return spec;
}

}  // namespace tmn::panels
