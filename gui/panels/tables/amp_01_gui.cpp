/*
 * Static table of the amp_01 panel. It has eleven control rows bound to parameter ids, plus tweak
 * rows in columns 1 to 8 and two top rows, each tweak naming its Amp01PresetData field by offset.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/amps/amp_01.h"

namespace tmn::panels {
namespace {

// Row order is the panel's index order; fields, binding and refresh all follow it.
constexpr ControlRow kAmp01Controls[] = {
    ampKnob("IDS_GAIN1", 106, "Gain 1"),
    ampKnob("IDS_GAIN2", 107, "Gain 2"),
    ampKnob("IDS_GAIN3", 108, "Gain 3"),
    ampKnob("IDS_EQ_BASS", 1, "Bass"),
    ampKnob("IDS_EQ_MID", 2, "Middle"),
    ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampOutputKnob(),
    ampKnob("IDS_DRIVE", 23, "Drive"),
    ampKnob("IDS_BLEND1", 122, "Blend 1"),
    ampKnob("IDS_BLEND2", 123, "Blend 2"),
    ampKnob("IDS_BLEND3", 124, "Blend 3"),
};

// Column 1 holds two untitled pictures and the first preamp tube, column 2 two pictures and the
// second tube; the two top rows are given no column.
constexpr TweakRow kAmp01Tweaks[] = {
    pictureRow(1, nullptr, "tweak_nothing.png"),
    pictureRow(1, nullptr, "tweak_nothing.png"),
    tubeRow(1, "Preamp stage 1", offsetof(Amp01PresetData, preamp1), 1),
    pictureRow(2, "Clean", "tweak_arrow_right.png"),
    pictureRow(2, "Diode clipping circuit", "tweak_diode.png"),
    tubeRow(2, "Preamp stage 2", offsetof(Amp01PresetData, preamp2), 1),
    pictureRow(3, "Signal merge", "tweak_add_3b.png"),
    pictureRow(4, nullptr, "tweak_arrow_right.png"),
    tonestackRow(5, offsetof(Amp01PresetData, tonestack)),
    tubeRow(6, "Poweramp pentode", offsetof(Amp01PresetData, power), 0),
    pictureRow(7, nullptr, "tweak_arrow_right.png"),
    filterRow(8, "Character", offsetof(Amp01PresetData, character), 1, 0),
    topRow(TweakKind::PowerSupply, "Power supply", offsetof(Amp01PresetData, supply)),
    topRow(TweakKind::OutputTransformer, "Output transformer", offsetof(Amp01PresetData, transformer)),
};

}  // namespace

// Built once on first call. Any rectifier rule but DestroyedWhenPresent leaves the meter in place
// at creation, and endColumn is one more than the highest column the rows use.
const PanelSpec& amp01GuiSpec() {
    static const PanelSpec spec{.moduleName = "amp_01",
                                .className = "amp_01_gui",
                                .resource = defaultResourceName("amp_01"),
                                .background = defaultBackgroundName("amp_01"),
                                .rectifier = RectifierRule::NotLookedUp,
                                .controls = kAmp01Controls,
                                .tweaks = kAmp01Tweaks,
                                .endColumn = 9};
    return spec;
}

}  // namespace tmn::panels
