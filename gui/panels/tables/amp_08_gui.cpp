/*
 * Describes the amp_08 panel as constant tables: six knobs and three switches, and tweak rows that
 * pair a bass-channel and a guitar-channel record in each of the first three columns. Bass-channel
 * rows read the normal* records of Amp08PresetData and guitar-channel rows the clean* records. The
 * two column-3 rows share the label Triode and differ only in record. amp08GuiSpec joins the
 * tables into one PanelSpec built on the first call.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/amps/amp_08.h"

namespace tmn::panels {
namespace {

// Only the channel switch passes a group (0) and true; Deep (id 19) and Bright (id 20) call
// ampSwitch with three arguments. The channel switch sits on id 4, the same id ampCleanSwitch
// binds.
constexpr ControlRow kAmp08Controls[] = {
    ampKnob("IDS_GAIN1", 106, "Gain"),
    ampKnob("IDS_EQ_BASS", 1, "Bass"),
    ampKnob("IDS_EQ_MID", 2, "Middle"),
    ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampOutputKnob(),
    ampKnob("IDS_DRIVE", 23, "Drive"),
    ampSwitch("IDS_CHANNEL", 4, "Guitar", 0, true),
    ampSwitch("IDS_DEEP", 19, "Deep"),
    ampSwitch("IDS_BRIGHT", 20, "Bright"),
};

// "IDS_CHANNEL" on runs the guitar channel, off the bass channel.
constexpr TweakRow kAmp08Tweaks[] = {
    tubeRow(1, "Input stage (Bass Channel)", offsetof(Amp08PresetData, normalFirstStage), 1),
    tubeRow(1, "Input stage (Guitar Channel)", offsetof(Amp08PresetData, cleanFirstStage), 1),
    tonestackRow(2, "Tonestack (Bass Channel)", offsetof(Amp08PresetData, normalTonestack)),
    tonestackRow(2, "Tonestack (Guitar Channel)", offsetof(Amp08PresetData, cleanTonestack)),
    tubeRow(3, "Triode", offsetof(Amp08PresetData, normalSecondStage), 1),
    tubeRow(3, "Triode", offsetof(Amp08PresetData, cleanSecondStage), 1),
    pictureRow(4, nullptr, "tweak_arrow_right.png"),
    tubeRow(5, "LTP (Positive input)", offsetof(Amp08PresetData, positiveInput), 0),
    tubeRow(5, "LTP (Negative input)", offsetof(Amp08PresetData, negativeInput), 0),
    tubeRow(6, "Output stage", offsetof(Amp08PresetData, outputStage), 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Amp08PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Amp08PresetData, transformer)),
    topRow(TweakKind::FeedbackLoop, "Feedback loop (NFB)", offsetof(Amp08PresetData, feedbackCoefficient)),
};

}  // namespace

const PanelSpec& amp08GuiSpec() {
    // enableButtonY is 22 here. endColumn 7 is one past the highest tweak column, 6.
    static const PanelSpec spec{.moduleName = "amp_08",
                                .className = "amp_08_gui",
                                .resource = defaultResourceName("amp_08"),
                                .background = defaultBackgroundName("amp_08"),
                                .enableButtonY = 22,
                                .greying = Greying::BaseThenRefresh,
                                .rectifier = RectifierRule::DestroyedWhenPresent,
                                .controls = kAmp08Controls,
                                .tweaks = kAmp08Tweaks,
                                .endColumn = 7};
    return spec;
}

}  // namespace tmn::panels
