/*
 * Static table of the amp_03 panel. It has eight control rows including the clean switch, plus
 * tweak rows in columns 1 to 8 and three top rows that name Amp03PresetData fields by offset,
 * gathered into a spec.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/amps/amp_03.h"

namespace tmn::panels {
namespace {

// Row order fixes each row's field index in the panel.
constexpr ControlRow kAmp03Controls[] = {
    ampKnob("IDS_GAIN1", 106, "Gain"),        ampKnob("IDS_EQ_BASS", 1, "Bass"),
    ampKnob("IDS_EQ_MID", 2, "Middle"),       ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampKnob("IDS_PRESENCE", 199, "Presence"), ampOutputKnob(),
    ampKnob("IDS_DRIVE", 23, "Drive"),        ampCleanSwitch(),
};

// The positive and negative inputs share column 7, positive first; the three top rows are given no
// column.
constexpr TweakRow kAmp03Tweaks[] = {
    tubeRow(1, "Input stage", offsetof(Amp03PresetData, inputStage), 1),
    tubeRow(2, "Triode", offsetof(Amp03PresetData, secondTriode), 1),
    tubeRow(3, "Triode", offsetof(Amp03PresetData, thirdTriode), 1),
    pictureRow(4, nullptr, "tweak_arrow_right.png"),
    tonestackRow(5, offsetof(Amp03PresetData, tonestack)),
    pictureRow(6, nullptr, "tweak_arrow_right.png"),
    tubeRow(7, "LTP (Positive input)", offsetof(Amp03PresetData, positiveInput), 0),
    tubeRow(7, "LTP (Negative input)", offsetof(Amp03PresetData, negativeInput), 0),
    tubeRow(8, "Output stage", offsetof(Amp03PresetData, outputStage), 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Amp03PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Amp03PresetData, transformer)),
    topRow(TweakKind::FeedbackLoop, "Feedback loop (NFB)", offsetof(Amp03PresetData, feedbackAmount)),
};

}  // namespace

// Built once on first call. The rectifier meter is destroyed at creation when present, and
// endColumn is one more than the last column, 8.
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
