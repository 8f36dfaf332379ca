/*
 * Describes the plug-in host's face with rows written field by field. The rows are an editor
 * action button, the product-name text, the program drop-down on the program id, input and output
 * knobs with one-decimal dB tips, and a load action button on the manage id that is marked not
 * looked up. The spec greys with Base, declares tweak components but has no tweak rows, and ends
 * the tweak counter at column 1.
 */
#include "gui/panels/tables/panel_tables.h"
#include "modules/hosting/vsthost.h"

namespace tmn::panels {
namespace {

// The picture types of the rack button and the rack knob that these rows use.
constexpr int kRackButton = 25;
constexpr int kRackKnob = 4;

// Looked up in this order: the editor button, the name, the program list and the two levels; the load button is
// only bound.
constexpr ControlRow kVsthostControls[] = {
    {.resource = "IDS_OPEN_GUI",
     .kind = ControlKind::Button,
     .binding = Binding::Action,
     .caption = "Editor",
     .pictureType = kRackButton},
    {.resource = "IDS_PRODUCTNAME",
     .kind = ControlKind::Text,
     .binding = Binding::Display,
     .caption = "Tormalin Mk II VST host",
     .width = 220,
     .height = 20},
    {.resource = "IDS_DROPDOWN_PRESETS",
     .kind = ControlKind::DropDown,
     .binding = Binding::Special,
     .parameterId = vsthost::kProgramId,
     .caption = "Program"},
    {.resource = "IDS_INPUT",
     .kind = ControlKind::Knob,
     .binding = Binding::Value,
     .parameterId = vsthost::kInputLevelId,
     .caption = "Input",
     .pictureType = kRackKnob,
     .tipFormat = "%.1f dB"},
    {.resource = "IDS_OUTPUT",
     .kind = ControlKind::Knob,
     .binding = Binding::Value,
     .parameterId = vsthost::kOutputLevelId,
     .caption = "Output",
     .pictureType = kRackKnob,
     .tipFormat = "%.1f dB"},
    {.resource = "IDS_LOAD",
     .kind = ControlKind::Button,
     .binding = Binding::Action,
     .parameterId = vsthost::kManageId,
     .lookedUp = false,
     .caption = "Load",
     .pictureType = kRackButton},
};

}  // namespace

// Built once and returned by reference. With an empty tweak list, registerTweakRows only sets the
// counter to endColumn, which is 1.
const PanelSpec& vsthostGuiSpec() {
    static const PanelSpec spec{.moduleName = "vsthost",
                                .className = "vsthost_gui",
                                .resource = defaultResourceName("vsthost"),
                                .background = defaultBackgroundName("vsthost"),
                                .greying = Greying::Base,
                                .hasTweakComponents = true,
                                .controls = kVsthostControls,
                                .tweaks = {},
                                .endColumn = 1};
    return spec;
}

}  // namespace tmn::panels
