#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kAmp03Controls[] = {
    ampKnob("IDS_GAIN1", 106, "Gain"),        ampKnob("IDS_EQ_BASS", 1, "Bass"),
    ampKnob("IDS_EQ_MID", 2, "Middle"),       ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampKnob("IDS_PRESENCE", 199, "Presence"), ampOutputKnob(),
    ampKnob("IDS_DRIVE", 23, "Drive"),        ampCleanSwitch(),
};

constexpr TweakRow kAmp03Tweaks[] = {
    tubeRow(1, "Input stage", 8, 1),
    tubeRow(2, "Triode", 188, 1),
    tubeRow(3, "Triode", 368, 1),
    pictureRow(4, nullptr, "tweak_arrow_right.png"),
    tonestackRow(5, 1088),
    pictureRow(6, nullptr, "tweak_arrow_right.png"),
    tubeRow(7, "LTP (Positive input)", 548, 0),
    tubeRow(7, "LTP (Negative input)", 728, 0),
    tubeRow(8, "Output stage", 908, 0),
    topRow(TweakKind::PowerSupply, "Power supply", 1240),
    topRow(TweakKind::OutputTransformer, "Output transformer", 1320),
    topRow(TweakKind::FeedbackLoop, "Feedback loop (NFB)", 1396),
};

}  // namespace

const PanelSpec& amp03GuiSpec() {
    static const PanelSpec spec{.moduleName = "amp_03",
                                .className = "amp_03_gui",
                                .resource = defaultResourceName("amp_03"),
                                .background = defaultBackgroundName("amp_03"),
                                .rectifier = RectifierRule::DestroyedWhenPresent,
                                .controls = kAmp03Controls,
                                .tweaks = kAmp03Tweaks,
                                .endColumn = 9};
    return spec;
}

}  // namespace tmn::panels
