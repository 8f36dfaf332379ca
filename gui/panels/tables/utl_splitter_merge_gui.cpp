/*
 * Describes the merge panel's face: a pan knob for each branch, a blend knob, an invert switch for
 * branch B, and a blend text. The mix id appears twice, once on the Blend knob and once on the
 * text, which starts as "50/50".
 */
#include "gui/panels/tables/button_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/splitters/utl_splitter_a.h"

namespace tmn::panels {
namespace {

// The blend text's size: wide enough for "100/0".
constexpr int kBlendTextWidth = 72;
constexpr int kBlendTextHeight = 18;

// The blend knob is spelled out field by field: a special binding on the mix id, the small knob
// picture, and a tip of the whole percent. For example, a mix of 30.4 shows "30 %".
constexpr ControlRow kMixRow{.resource = "IDS_MIX",
                             .kind = ControlKind::Knob,
                             .binding = Binding::Special,
                             .parameterId = utl_splitter_a::kMixId,
                             .caption = "Blend",
                             .pictureType = kSmallKnobType,
                             .tipFormat = "%.0f %%"};

// The pan tips show whole numbers. The text row comes last and shares the knob's id, so the two
// show the same value.
constexpr ControlRow kSplitterMergeControls[] = {
    valueKnob("IDS_PAN_A", utl_splitter_a::kPanAId, "Pan A", kSmallKnobType, "%.0f"),
    valueKnob("IDS_PAN_B", utl_splitter_a::kPanBId, "Pan B", kSmallKnobType, "%.0f"),
    kMixRow,
    switchButton("IDS_INVERT", utl_splitter_a::kInvertBId, "Invert B", kToolButtonType),
    displayText("IDS_SAY_BLEND", utl_splitter_a::kMixId, "50/50", kBlendTextWidth, kBlendTextHeight),
};

}  // namespace

// Built once on the first call and returned by reference; it has no tweak components and no tweak
// rows.
const PanelSpec& utlSplitterMergeGuiSpec() {
    static const PanelSpec spec{.moduleName = "utl_splitter_merge",
                                .className = "utl_splitter_merge_gui",
                                .resource = defaultResourceName("utl_splitter_merge"),
                                .background = defaultBackgroundName("utl_splitter_merge"),
                                .hasTweakComponents = false,
                                .controls = kSplitterMergeControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
