/*
 * Describes the amp_09 panel as constant tables: three channel gain knobs, tone and tremolo knobs,
 * and tweak rows for three input channels whose Amp09PresetData records are reached by offsetof.
 * amp09GuiSpec joins the tables into one PanelSpec built on the first call. The top row holds only
 * the power supply and the output transformer.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/amps/amp_09.h"

namespace tmn::panels {
namespace {

// There is no Middle or Presence knob. The three gains take ids 106 to 108, and Tone Cut takes id
// 199, which the other amps give to Presence.
constexpr ControlRow kAmp09Controls[] = {
    ampKnob("IDS_GAIN1", 106, "Normal"),
    ampKnob("IDS_GAIN2", 107, "Tremolo"),
    ampKnob("IDS_GAIN3", 108, "Brilliant"),
    ampOutputKnob(),
    ampKnob("IDS_BASS", 1, "Bass"),
    ampKnob("IDS_TREBLE", 3, "Treble"),
    ampKnob("IDS_TONECUT", 199, "Tone Cut"),
    ampKnob("IDS_TREMOLO_SPEED", 167, "Speed"),
    ampKnob("IDS_TREMOLO_DEPTH", 166, "Depth"),
};

// Blank pictures keep the channel rows aligned: Brilliant, Tremolo, Normal from top to bottom. No feedback loop.
constexpr TweakRow kAmp09Tweaks[] = {
    tubeRow(1, "Brilliant channel", offsetof(Amp09PresetData, channel3In), 1),
    tubeRow(1, "Tremolo channel", offsetof(Amp09PresetData, channel2In), 1),
    tubeRow(1, "Normal channel", offsetof(Amp09PresetData, channel1), 1),
    tubeRow(2, "Brilliant channel", offsetof(Amp09PresetData, channel3Out), 1),
    tubeRow(2, "Tremolo channel", offsetof(Amp09PresetData, channel2Out), 1),
    pictureRow(2, nullptr, "tweak_nothing.png"),
    tonestackRow(3, offsetof(Amp09PresetData, tonestack)),
    tubeRow(3, "Tremolo channel", offsetof(Amp09PresetData, trebleStage), 1),
    pictureRow(3, nullptr, "tweak_nothing.png"),
    pictureRow(4, nullptr, "tweak_nothing.png"),
    tubeRow(4, "Tremolo channel", offsetof(Amp09PresetData, middleStage), 1),
    pictureRow(4, nullptr, "tweak_nothing.png"),
    pictureRow(5, nullptr, "tweak_arrow_right.png"),
    tubeRow(6, "LTP (Positive input)", offsetof(Amp09PresetData, positiveInput), 0),
    tubeRow(6, "LTP (Negative input)", offsetof(Amp09PresetData, negativeInput), 0),
    pictureRow(7, nullptr, "tweak_arrow_right.png"),
    tubeRow(8, "Output stage", offsetof(Amp09PresetData, outputStage), 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Amp09PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Amp09PresetData, transformer)),
};

}  // namespace

// Once the tweak_nothing pictures are counted, columns 1 to 4 each hold three rows. For example,
// column 4 is a blank, then the Tremolo middle stage, then a blank, so the Tremolo row stays in
// the middle slot.
const PanelSpec& amp09GuiSpec() {
    // endColumn 9 is one past the highest tweak column, 8.
    static const PanelSpec spec{.moduleName = "amp_09",
                                .className = "amp_09_gui",
                                .resource = defaultResourceName("amp_09"),
                                .background = defaultBackgroundName("amp_09"),
                                .enableButtonY = 60,
                                .greying = Greying::BaseThenRefresh,
                                .rectifier = RectifierRule::DestroyedWhenPresent,
                                .controls = kAmp09Controls,
                                .tweaks = kAmp09Tweaks,
                                .endColumn = 9};
    return spec;
}

}  // namespace tmn::panels
