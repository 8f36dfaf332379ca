/*
 * Describes the fx_width module's panel as a table of two control rows and returns a spec built
 * over that table. The rows are a width knob bound to a value with a one-decimal tip and an invert
 * button bound to a switch; the spec uses the default resource and background names and has no
 * tweaks.
 */
#include "tests/support/example_module/example_module.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kFxWidthControls[] = {
    {.resource = "IDS_WIDTH",
     .kind = ControlKind::Knob,
     .binding = Binding::Value,
     .parameterId = fx_width::kWidthId,
     .caption = "Width",
     .pictureType = 1,
     .tipFormat = "%.1f"},
    {.resource = "IDS_INVERT",
     .kind = ControlKind::Button,
     .binding = Binding::Switch,
     .parameterId = fx_width::kInvertId,
     .caption = "Invert",
     .pictureType = 23},
};

}  // namespace

const PanelSpec& fxWidthGuiSpec() {
    // A function-local static, so the spec is built on the first call and every later call returns
    // the same object.
    static const PanelSpec spec{.moduleName = "fx_width",
                                .className = "fx_width_gui",
                                .resource = defaultResourceName("fx_width"),
                                .background = defaultBackgroundName("fx_width"),
                                .hasTweakComponents = false,
                                .controls = kFxWidthControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
