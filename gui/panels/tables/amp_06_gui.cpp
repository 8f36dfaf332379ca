/*
 * Describes the amp_06 panel entirely as constant data. The control table binds skin resources to
 * the module's parameter ids, and the tweak table points at records inside Amp06PresetData through
 * offsetof. amp06GuiSpec gathers both tables, the names and the greying and rectifier rules into
 * one PanelSpec. Tweak rows that share a column number stack in that column, and the picture rows
 * sit between stages.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/amps/amp_06.h"

namespace tmn::panels {
namespace {

// Ten rows in panel order: nine ampKnob knobs with one-decimal tips, plus the shared Output knob
// on id 28.
constexpr ControlRow kAmp06Controls[] = {
    ampKnob("IDS_GAIN1", 106, "Gain I"),        ampKnob("IDS_GAIN2", 107, "Gain II"),
    ampKnob("IDS_EQ_BASS", 1, "Bass"),          ampKnob("IDS_EQ_MID", 2, "Middle"),
    ampKnob("IDS_EQ_TREBLE", 3, "Treble"),      ampOutputKnob(),
    ampKnob("IDS_DRIVE", 23, "Drive"),          ampKnob("IDS_TREMOLO_DEPTH", 166, "Depth"),
    ampKnob("IDS_TREMOLO_SPEED", 167, "Speed"), ampKnob("IDS_PRESENCE", 199, "Presence"),
};

// Channel I's input stage (record at 188) is registered above channel II's (record at 8).
constexpr TweakRow kAmp06Tweaks[] = {
    tubeRow(1, "Input stage (Channel I)", offsetof(Amp06PresetData, channelIInput), 1),
    tubeRow(1, "Input stage (Channel II)", offsetof(Amp06PresetData, channelIIInput), 1),
    tubeRow(2, "Triode", offsetof(Amp06PresetData, thirdTriode), 1),
    pictureRow(3, nullptr, "tweak_arrow_right.png"),
    tonestackRow(4, offsetof(Amp06PresetData, tonestack)),
    pictureRow(5, nullptr, "tweak_arrow_right.png"),
    tubeRow(6, "LTP (Positive input)", offsetof(Amp06PresetData, positiveInput), 0),
    tubeRow(6, "LTP (Negative input)", offsetof(Amp06PresetData, negativeInput), 0),
    tubeRow(7, "Output stage", offsetof(Amp06PresetData, outputStage), 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Amp06PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Amp06PresetData, transformer)),
    topRow(TweakKind::FeedbackLoop, "Feedback loop (NFB)", offsetof(Amp06PresetData, feedbackAmount)),
};

}  // namespace

// The spec is a function-local static, so it is built on the first call and every later caller
// gets the same object; the language makes that first initialisation thread-safe.
const PanelSpec& amp06GuiSpec() {
    // enableButtonY is not set, unlike amp_07 to amp_10, so it keeps PanelSpec's default.
    // endColumn 8 is one past the highest tweak column, 7.
    static const PanelSpec spec{.moduleName = "amp_06",
                                .className = "amp_06_gui",
                                .resource = defaultResourceName("amp_06"),
                                .background = defaultBackgroundName("amp_06"),
                                .greying = Greying::BaseThenRefresh,
                                .rectifier = RectifierRule::DestroyedWhenPresent,
                                .controls = kAmp06Controls,
                                .tweaks = kAmp06Tweaks,
                                .endColumn = 8};
    return spec;
}

}  // namespace tmn::panels
