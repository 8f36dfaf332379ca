/*
 * Describes the chorus panel: seven stomp knobs bound to chorus parameter ids, and three filter
 * tweaks on the first voice's colour filters. chorusGuiSpec joins them into one PanelSpec built on
 * the first call.
 */
#include "gui/panels/tables/effect_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/chorus.h"

namespace tmn::panels {
namespace {

// Tips carry units: a Delay of 12.5 prints "12.5 ms", and a Mix of 50 prints "50 %" because "%%"
// is a literal percent sign.
constexpr ControlRow kChorusControls[] = {
    valueKnob("IDS_DELAY", chorus::kDelayId, "Delay", kStompKnobType, "%.1f ms"),
    valueKnob("IDS_MIX", chorus::kMixId, "Mix", kStompKnobType, "%.0f %%"),
    valueKnob("IDS_FEEDBACK", chorus::kFeedbackId, "Feedback", kStompKnobType, "%.1f"),
    valueKnob("IDS_SPEED", chorus::kSpeedId, "Speed", kStompKnobType, "%.2f"),
    valueKnob("IDS_DEPTH", chorus::kDepthId, "Depth", kStompKnobType, "%.1f"),
    valueKnob("IDS_WIDTH", chorus::kWidthId, "Width", kStompKnobType, "%.1f"),
    valueKnob("IDS_COLORING", chorus::kColourId, "Colour", kStompKnobType, "%.1f"),
};

// The first voice's three colouring filters, stacked in one column.
constexpr std::size_t kChorusColourFilters = offsetof(ChorusPresetData, voice.colourFilters);
// The second and third rows step sizeof(GenfilterSettings) from the first filter's offset, which
// holds only while the three records sit back to back.
constexpr TweakRow kChorusTweaks[] = {
    filterRow(1, "Filter coloring 1", kChorusColourFilters, 1, 0),
    filterRow(1, "Filter coloring 2", kChorusColourFilters + sizeof(GenfilterSettings), 1, 0),
    filterRow(1, "Filter coloring 3", kChorusColourFilters + 2 * sizeof(GenfilterSettings), 1, 0),
};

}  // namespace

const PanelSpec& chorusGuiSpec() {
    // endColumn is 1, the column all three filters share.
    static const PanelSpec spec{.moduleName = "chorus",
                                .className = "chorus_gui",
                                .resource = defaultResourceName("chorus"),
                                .background = defaultBackgroundName("chorus"),
                                .controls = kChorusControls,
                                .tweaks = kChorusTweaks,
                                .endColumn = 1};
    return spec;
}

}  // namespace tmn::panels
