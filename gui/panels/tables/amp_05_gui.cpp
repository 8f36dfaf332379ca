/*
 * Static table of the amp_05 panel. It has six control rows with no clean switch, plus tweak rows
 * naming Amp05PresetData fields by offset: four tube stages in columns 1 to 4, the tone stack in
 * column 6, both inputs sharing column 8, the output stage in column 9, and two top rows.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/amps/amp_05.h"

namespace tmn::panels {
namespace {

// Row order fixes each row's field index in the panel.
constexpr ControlRow kAmp05Controls[] = {
    ampKnob("IDS_GAIN1", 106, "Gain"),
    ampKnob("IDS_EQ_BASS", 1, "Bass"),
    ampKnob("IDS_EQ_MID", 2, "Middle"),
    ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampOutputKnob(),
    ampKnob("IDS_DRIVE", 23, "Drive"),
};

// The positive half's record lies after the negative half's, yet it is registered first.
constexpr TweakRow kAmp05Tweaks[] = {
    tubeRow(1, "Input stage", offsetof(Amp05PresetData, inputStage), 1),
    tubeRow(2, "Triode", offsetof(Amp05PresetData, secondTriode), 1),
    tubeRow(3, "Triode", offsetof(Amp05PresetData, thirdStage), 1),
    tubeRow(4, "Triode", offsetof(Amp05PresetData, fourthStage), 1),
    pictureRow(5, nullptr, "tweak_arrow_right.png"),
    tonestackRow(6, offsetof(Amp05PresetData, tonestack)),
    pictureRow(7, nullptr, "tweak_arrow_right.png"),
    tubeRow(8, "LTP (Positive input)", offsetof(Amp05PresetData, positiveInput), 0),
    tubeRow(8, "LTP (Negative input)", offsetof(Amp05PresetData, negativeInput), 0),
    tubeRow(9, "Output stage", offsetof(Amp05PresetData, outputStage), 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Amp05PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Amp05PresetData, transformer)),
};

}  // namespace

// Built once on first call. The panel destroys its rectifier meter at creation when the skin has
// one, and endColumn is one more than the highest column the rows use, 9.
const PanelSpec& amp05GuiSpec() {
    static const PanelSpec spec{.moduleName = "amp_05",
                                .className = "amp_05_gui",
                                .resource = defaultResourceName("amp_05"),
                                .background = defaultBackgroundName("amp_05"),
                                .rectifier = RectifierRule::DestroyedWhenPresent,
                                .controls = kAmp05Controls,
                                .tweaks = kAmp05Tweaks,
                                .endColumn = 10};
    return spec;
}

}  // namespace tmn::panels
