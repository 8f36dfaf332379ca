/*
 * Describes the amp_07 panel as constant tables: seven knobs plus five channel-type buttons, and
 * tweak rows that reach Amp07PresetData records by offsetof. The tweaks include separate Clean
 * stages and separate Orange and Red tonestacks. amp07GuiSpec joins the tables into one PanelSpec
 * built on the first call.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/amps/amp_07.h"

namespace tmn::panels {
namespace {

// The five channel types light one at a time; the module keeps the type, so each press re-reads the panel.
constexpr int kAmp07TypeGroup = 1;

// Every type button goes through here, so all five share group kAmp07TypeGroup and pass true to
// ampSwitch. A further type needs only one more call with its own resource and id.
constexpr ControlRow ampTypeButton(const char* resource, int id, const char* caption) {
    return ampSwitch(resource, id, caption, kAmp07TypeGroup, true);
}

// The type buttons use ids 180 to 183 and then 198, so an id cannot be worked out from a button's
// place in the list.
constexpr ControlRow kAmp07Controls[] = {
    ampKnob("IDS_GAIN1", 106, "Gain"),         ampKnob("IDS_EQ_BASS", 1, "Bass"),
    ampKnob("IDS_EQ_MID", 2, "Middle"),        ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampKnob("IDS_PRESENCE", 199, "Presence"),  ampOutputKnob(),
    ampKnob("IDS_DRIVE", 23, "Drive"),         ampTypeButton("IDS_OR_NORM", 180, "Normal"),
    ampTypeButton("IDS_OR_CLN", 181, "Clean"), ampTypeButton("IDS_OR_MOD", 182, "Modern"),
    ampTypeButton("IDS_RED_NORM", 183, "Red"), ampTypeButton("IDS_RED_VINT", 198, "Vintage"),
};

// Columns 1, 2 and 4 each stack a normal stage over its Clean twin, column 6 stacks the Orange
// tonestack over the Red, and column 8 holds both LTP inputs. Columns 5 and 7 hold only arrows.
constexpr TweakRow kAmp07Tweaks[] = {
    tubeRow(1, "Input stage", offsetof(Amp07PresetData, firstStage), 1),
    tubeRow(1, "Input stage (Clean)", offsetof(Amp07PresetData, firstStageClean), 1),
    tubeRow(2, "Triode", offsetof(Amp07PresetData, secondStage), 1),
    tubeRow(2, "Triode (Clean)", offsetof(Amp07PresetData, secondStageClean), 1),
    tubeRow(3, "Triode", offsetof(Amp07PresetData, thirdStage), 1),
    tubeRow(4, "Triode", offsetof(Amp07PresetData, fourthStage), 1),
    tubeRow(4, "Triode (Clean)", offsetof(Amp07PresetData, fourthStageClean), 1),
    pictureRow(5, nullptr, "tweak_arrow_right.png"),
    tonestackRow(6, "Tonestack (Orange)", offsetof(Amp07PresetData, orangeTonestack)),
    tonestackRow(6, "Tonestack (Red)", offsetof(Amp07PresetData, redTonestack)),
    pictureRow(7, nullptr, "tweak_arrow_right.png"),
    tubeRow(8, "LTP (Positive input)", offsetof(Amp07PresetData, positiveInput), 0),
    tubeRow(8, "LTP (Negative input)", offsetof(Amp07PresetData, negativeInput), 0),
    tubeRow(9, "Output stage", offsetof(Amp07PresetData, outputStage), 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Amp07PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Amp07PresetData, transformer)),
    topRow(TweakKind::FeedbackLoop, "Feedback loop (NFB)", offsetof(Amp07PresetData, feedbackCoefficient)),
};

}  // namespace

const PanelSpec& amp07GuiSpec() {
    // Greying is not set here, so it keeps PanelSpec's default instead of BaseThenRefresh.
    // endColumn 10 is one past the highest tweak column, 9.
    static const PanelSpec spec{.moduleName = "amp_07",
                                .className = "amp_07_gui",
                                .resource = defaultResourceName("amp_07"),
                                .background = defaultBackgroundName("amp_07"),
                                .enableButtonY = 68,
                                .rectifier = RectifierRule::DestroyedWhenPresent,
                                .controls = kAmp07Controls,
                                .tweaks = kAmp07Tweaks,
                                .endColumn = 10};
    return spec;
}

}  // namespace tmn::panels
