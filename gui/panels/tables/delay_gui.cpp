/*
 * Describes the delay and delay2 panels, which share one control table and one skin resource and
 * differ in background and tap count. Each spec takes its removed controls, tap filter rows and
 * end column from the delay_taps.h helpers, passing its module's line count.
 */
#include "gui/panels/tables/button_rows.h"
#include "gui/panels/tables/delay_taps.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/delay2.h"

namespace tmn::panels {
namespace {

// A tap's level knob (ids 191 to 194), whose caption is the skin text the panel removes with it.
constexpr ControlRow tapKnob(int tap, const char* caption) {
    // tap must be 0 to 3 to index kDelayTapControls. The id counts up from kDirectLevelId, so tap
    // 2 gets kDirectLevelId + 2.
    ControlRow row = valueKnob(kDelayTapControls[static_cast<std::size_t>(tap)].knob, delay::kDirectLevelId + tap,
                               caption, kStompKnobType, "%.1f");
    // Takes the label from the same kDelayTapControls entry as the knob, so a tap's knob and its
    // skin text always match.
    row.captionResource = kDelayTapControls[static_cast<std::size_t>(tap)].label;
    return row;
}

// The tap-tempo footswitch: momentary, sends the tap itself.
constexpr ControlRow kTapTempoRow{.resource = "IDS_TAP",
                                  .kind = ControlKind::Button,
                                  .binding = Binding::Action,
                                  .parameterId = delay::kTapTempoId,
                                  .caption = "Tap",
                                  .pictureType = kFootswitchButtonType};

// One resource, "IDS_DELAY_GUI", serves delay and delay2.
constexpr ControlRow kDelayControls[] = {
    valueKnob("IDS_DELAY", delay::kDelayTimeId, "Time", kStompKnobType, "%.0f ms"),
    tapKnob(0, "Direct"),
    tapKnob(1, "Tap 1"),
    tapKnob(2, "Tap 2"),
    tapKnob(3, "Tap 3"),
    valueKnob("IDS_FEEDBACK", delay::kFeedbackId, "Feedback", kStompKnobType, "%.1f"),
    valueKnob("IDS_DEPTH", delay::kDepthId, "Depth", kStompKnobType, "%.1f"),
    valueKnob("IDS_MIX", delay::kMixId, "Mix", kStompKnobType, "%.0f %%"),
    switchButton("IDS_STEREO", delay::kStereoId, "Stereo", kToggleButtonType),
    kTapTempoRow,
};

}  // namespace

const PanelSpec& delayGuiSpec() {
    // For a module of 2 taps, the helpers give the first four names of the removal order (tap 3,
    // then tap 2, each knob before its label). They also give the direct and tap 1 filter rows in
    // columns 1 and 2, and endColumn 3. A count above 4 clamps to 4 and removes nothing.
    static const PanelSpec spec{.moduleName = "delay",
                                .className = "delay_gui",
                                .resource = defaultResourceName("delay"),
                                .background = defaultBackgroundName("delay"),
                                .removedControls = removedTapControls(delay::kMaxLines),
                                .controls = kDelayControls,
                                .tweaks = tapFilterRows(delay::kMaxLines),
                                .endColumn = tapEndColumn(delay::kMaxLines)};
    return spec;
}

const PanelSpec& delay2GuiSpec() {
    // Reuses the delay resource and kDelayControls but uses its own background and delay2::kLines,
    // so only the taps that count covers keep their knobs and filters. A count of 0 would remove
    // all eight controls, offer no filters and leave endColumn 0.
    static const PanelSpec spec{.moduleName = "delay2",
                                .className = "delay2_gui",
                                .resource = defaultResourceName("delay"),
                                .background = defaultBackgroundName("delay2"),
                                .removedControls = removedTapControls(delay2::kLines),
                                .controls = kDelayControls,
                                .tweaks = tapFilterRows(delay2::kLines),
                                .endColumn = tapEndColumn(delay2::kLines)};
    return spec;
}

}  // namespace tmn::panels
