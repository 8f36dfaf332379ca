/*
 * Specifies a two-path preamp panel: tone knobs on 1 to 3, Clean on 106, Drive on 107, and the
 * output knob under resource IDS_VOLUME captioned Volume. An input stage in column 1 and an arrow
 * in column 2 feed a tweak list over Pre02PresetData that pairs rows in columns 3 to 6, the
 * clean-path row first. The pairs are the two high-pass filters, then the first clean stage beside
 * the diode picture, then the second clean stage beside the distortion shelf, then both low-pass
 * filters.
 */
#include <cstddef>

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/preamps/pre_02.h"

namespace tmn::panels {
namespace {

// ampOutputKnob is given an explicit resource and caption here, while the other preamp panels call
// it with none.
constexpr ControlRow kPre02Controls[] = {
    ampKnob("IDS_EQ_BASS", 1, "Bass"),  ampKnob("IDS_EQ_MID", 2, "Middle"), ampKnob("IDS_EQ_TREBLE", 3, "Treble"),
    ampKnob("IDS_GAIN1", 106, "Clean"), ampKnob("IDS_GAIN2", 107, "Drive"), ampOutputKnob("IDS_VOLUME", "Volume"),
};

// The clean path above the distortion path; the spare filter record is not offered.
constexpr TweakRow kPre02Tweaks[] = {
    tubeRow(1, "Input stage", offsetof(Pre02PresetData, inputStage), 1),
    pictureRow(2, nullptr, "tweak_arrow_right.png"),
    filterRow(3, "Pre shape filter", offsetof(Pre02PresetData, cleanHighPass), 1, 0),
    filterRow(3, "Pre shape filter", offsetof(Pre02PresetData, distortionHighPass), 1, 0),
    tubeRow(4, "Gain stage", offsetof(Pre02PresetData, cleanStage1), 1),
    pictureRow(4, "Diode clipping circuit", "tweak_diode.png"),
    tubeRow(5, "Gain stage", offsetof(Pre02PresetData, cleanStage2), 1),
    filterRow(5, "Post shape filter", offsetof(Pre02PresetData, distortionShelf), 1, 0),
    filterRow(6, "Post shape filter", offsetof(Pre02PresetData, cleanLowPass), 1, 0),
    filterRow(6, "Post shape filter", offsetof(Pre02PresetData, distortionLowPass), 1, 0),
    pictureRow(7, "Signal merge", "tweak_add_2.png"),
    tonestackRow(8, offsetof(Pre02PresetData, tonestack)),
    pictureRow(9, nullptr, "tweak_arrow_right.png"),
};

}  // namespace

const PanelSpec& pre02GuiSpec() {
    // After the pairs come the merge picture in column 7, the tonestack in 8 and an arrow in 9,
    // which give endColumn 10.
    static const PanelSpec spec{.moduleName = "pre_02",
                                .className = "pre_02_gui",
                                .resource = defaultResourceName("pre_02"),
                                .background = defaultBackgroundName("pre_02"),
                                .rectifier = RectifierRule::NotLookedUp,
                                .controls = kPre02Controls,
                                .tweaks = kPre02Tweaks,
                                .endColumn = 10};
    return spec;
}

}  // namespace tmn::panels
