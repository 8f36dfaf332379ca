/*
 * Static table of the amp_04 panel. It has seven control rows ending with the clean switch, plus
 * tweak rows in columns 1 to 7 and two top rows naming Amp04PresetData fields by offset, built
 * into a spec on first call.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/amps/amp_04.h"

namespace tmn::panels {
namespace {

// Row order fixes each row's field index; the clean switch comes last.
constexpr ControlRow kAmp04Controls[] = {
    ampKnob("IDS_GAIN1", 106, "Gain"),
    ampKnob("IDS_EQ_BASS", 1, "Bass"),
    ampKnob("IDS_EQ_MID", 2, "Middle"),
    ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampOutputKnob(),
    ampKnob("IDS_DRIVE", 23, "Drive"),
    ampCleanSwitch(),
};

// Columns run 1 to 7 with the output stage last; the two top rows are given no column.
constexpr TweakRow kAmp04Tweaks[] = {
    tubeRow(1, "Input stage", offsetof(Amp04PresetData, inputStage), 1),
    tubeRow(2, "Triode", offsetof(Amp04PresetData, secondTriode), 1),
    tubeRow(3, "Triode", offsetof(Amp04PresetData, thirdTriode), 1),
    pictureRow(4, nullptr, "tweak_arrow_right.png"),
    tonestackRow(5, offsetof(Amp04PresetData, tonestack)),
    pictureRow(6, nullptr, "tweak_arrow_right.png"),
    tubeRow(7, "Output stage", offsetof(Amp04PresetData, outputStage), 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Amp04PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Amp04PresetData, transformer)),
};

}  // namespace

// Built once on first call. The rectifier meter is destroyed at creation when present, and
// endColumn is one more than the last column, 7.
const PanelSpec& amp04GuiSpec() {
    static const PanelSpec spec{.moduleName = "amp_04",
                                .className = "amp_04_gui",
                                .resource = defaultResourceName("amp_04"),
                                .background = defaultBackgroundName("amp_04"),
                                .rectifier = RectifierRule::DestroyedWhenPresent,
                                .controls = kAmp04Controls,
                                .tweaks = kAmp04Tweaks,
                                .endColumn = 8};
    return spec;
}

}  // namespace tmn::panels
