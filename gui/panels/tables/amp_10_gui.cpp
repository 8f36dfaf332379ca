/*
 * Describes the amp_10 panel as constant tables: eight knobs, and a tweak chain of two triodes, a
 * diode clipper framed by two level rows, a third triode, the tonestack, the LTP and the output
 * stage. Each tweak reaches an Amp10PresetData record by offsetof. amp10GuiSpec joins the tables
 * into one PanelSpec built on the first call.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/amps/amp_10.h"

namespace tmn::panels {
namespace {

// Master takes id 23, the id amp_06 to amp_08 give their Drive knob, so this table has no separate
// Drive row.
constexpr ControlRow kAmp10Controls[] = {
    ampKnob("IDS_GAIN1", 106, "Gain I"), ampKnob("IDS_GAIN2", 107, "Gain II"),
    ampKnob("IDS_MASTER", 23, "Master"), ampOutputKnob(),
    ampKnob("IDS_BASS", 1, "Bass"),      ampKnob("IDS_TREBLE", 3, "Treble"),
    ampKnob("IDS_MID", 2, "Middle"),     ampKnob("IDS_PRESENCE", 199, "Presence"),
};

// "IDS_MASTER" drives "Power amp drive" (id 23); the headroom level sets the gain after the clipper and its inverse the
// gain before it.
constexpr TweakRow kAmp10Tweaks[] = {
    tubeRow(1, "Triode", offsetof(Amp10PresetData, stage1), 1),
    tubeRow(2, "Triode", offsetof(Amp10PresetData, stage2), 1),
    levelRow(3, "Clipping diode headroom. Greater value = less clipping.", offsetof(Amp10PresetData, headroom)),
    pictureRow(4, "Diode clipping circuit", "tweak_jcm900diodes.png"),
    levelRow(5, "Diode negative feedback.", offsetof(Amp10PresetData, clipperReturn)),
    tubeRow(6, "Triode", offsetof(Amp10PresetData, stage3), 1),
    tonestackRow(7, offsetof(Amp10PresetData, tonestack)),
    pictureRow(8, nullptr, "tweak_arrow_right.png"),
    tubeRow(9, "LTP (Positive input)", offsetof(Amp10PresetData, positiveInput), 0),
    tubeRow(9, "LTP (Negative input)", offsetof(Amp10PresetData, negativeInput), 0),
    pictureRow(10, nullptr, "tweak_arrow_right.png"),
    tubeRow(11, "Output stage", offsetof(Amp10PresetData, outputStage), 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Amp10PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Amp10PresetData, transformer)),
    topRow(TweakKind::FeedbackLoop, "Feedback loop (NFB)", offsetof(Amp10PresetData, feedbackCoefficient)),
};

}  // namespace

const PanelSpec& amp10GuiSpec() {
    // The clipper spreads over columns 3 to 5 (level, picture, level), which pushes the output
    // stage to column 11 and endColumn to 12.
    static const PanelSpec spec{.moduleName = "amp_10",
                                .className = "amp_10_gui",
                                .resource = defaultResourceName("amp_10"),
                                .background = defaultBackgroundName("amp_10"),
                                .enableButtonY = 60,
                                .greying = Greying::BaseThenRefresh,
                                .rectifier = RectifierRule::DestroyedWhenPresent,
                                .controls = kAmp10Controls,
                                .tweaks = kAmp10Tweaks,
                                .endColumn = 12};
    return spec;
}

}  // namespace tmn::panels
