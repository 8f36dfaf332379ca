/*
 * Builds the limiter panel's table: three stomp knobs on the simple compressor's threshold, attack
 * and output level, each with a value tip format that carries its unit, followed by a dynamics
 * meter captioned "Limiting". The spec is built once, on the first call, and returned by
 * reference.
 */
#include "gui/panels/tables/dynamics_meter.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/compressor_simple.h"

namespace tmn::panels {
namespace {

// The rows are listed in field order, which is the order refreshControls reads them back.
constexpr ControlRow kLimiterControls[] = {
    valueKnob("IDS_THRESHOLD", compressor_simple::kThresholdId, "Threshold", kStompKnobType, "%.1f dB"),
    valueKnob("IDS_ATTACK", compressor_simple::kAttackId, "Attack", kStompKnobType, "%.1f"),
    valueKnob("IDS_VOLUME", compressor_simple::kOutputLevelId, "Level", kStompKnobType, "%+.1f dB"),
    dynamicsMeter("Limiting"),
};

}  // namespace

// No tweak button: the limiter offers no components.
const PanelSpec& limiterGuiSpec() {
    // Because this is a function-local static, later callers share one object. Its resource works
    // out to "IDS_LIMITER_GUI" and its background to "limiter_background.jpg". endColumn stays 0
    // to match the empty tweak list.
    static const PanelSpec spec{.moduleName = "limiter",
                                .className = "limiter_gui",
                                .resource = defaultResourceName("limiter"),
                                .background = defaultBackgroundName("limiter"),
                                .hasTweakComponents = false,
                                .controls = kLimiterControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
