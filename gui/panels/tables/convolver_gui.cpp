/*
 * Describes the convolver panel: a load button, two switches, an impulse drop-down and four knobs,
 * with no tweak rows. Local helpers give the knobs and switches their picture types, and
 * convolverGuiSpec joins the table into one PanelSpec built on the first call.
 */
#include "gui/panels/tables/panel_tables.h"
#include "modules/cabinets/convolver.h"

namespace tmn::panels {
namespace {

// The same picture type ampKnob uses.
constexpr int kImpulseKnobType = 1;
// The same picture type ampCleanSwitch uses.
constexpr int kImpulseSwitchType = 23;
// The same value as kToolButtonType.
constexpr int kLoadButtonType = 26;
// Wide enough for a nested factory impulse, "Folder | Cabinet | name".
constexpr int kImpulseListWidth = 340;

// Unlike ampKnob, this helper takes the binding as an argument. That lets Bass and Treble bind by
// value while Stress A and B bind as Special on the same knob shape.
constexpr ControlRow impulseKnob(const char* resource, int id, Binding binding, const char* caption, const char* tip) {
    return {.resource = resource,
            .kind = ControlKind::Knob,
            .binding = binding,
            .parameterId = id,
            .caption = caption,
            .pictureType = kImpulseKnobType,
            .tipFormat = tip};
}

constexpr ControlRow impulseSwitch(const char* resource, int id, const char* caption) {
    return {.resource = resource,
            .kind = ControlKind::Button,
            .binding = Binding::Switch,
            .parameterId = id,
            .caption = caption,
            .pictureType = kImpulseSwitchType};
}

// The load button (Action) and the drop-down (Special) carry no parameterId, and only the
// drop-down sets a width. The two tone knobs print signed dB, for example "-2.0 dB".
constexpr ControlRow kConvolverControls[] = {
    {.resource = "IDS_LOAD",
     .kind = ControlKind::Button,
     .binding = Binding::Action,
     .caption = "Load file",
     .pictureType = kLoadButtonType},
    impulseSwitch("IDS_FORCE_DOWNSAMPLING", convolver::kHalfRateId, "Downsample"),
    impulseSwitch("IDS_HIRES", convolver::kHighResolutionId, "Hi-res"),
    {.resource = "IDS_DROPDOWN_FILES",
     .kind = ControlKind::DropDown,
     .binding = Binding::Special,
     .caption = "Impulse",
     .width = kImpulseListWidth},
    impulseKnob("IDS_BASS", convolver::kBassId, Binding::Value, "Bass", "%+.1f dB"),
    impulseKnob("IDS_TREBLE", convolver::kTrebleId, Binding::Value, "Treble", "%+.1f dB"),
    impulseKnob("IDS_TYPE_A", convolver::kStressAId, Binding::Special, "Stress A", "%.1f"),
    impulseKnob("IDS_TYPE_B", convolver::kStressBId, Binding::Special, "Stress B", "%.1f"),
};

}  // namespace

const PanelSpec& convolverGuiSpec() {
    // tweaks is empty, and endColumn is 1.
    static const PanelSpec spec{.moduleName = "convolver",
                                .className = "convolver_gui",
                                .resource = defaultResourceName("convolver"),
                                .background = defaultBackgroundName("convolver"),
                                .controls = kConvolverControls,
                                .tweaks = {},
                                .endColumn = 1};
    return spec;
}

}  // namespace tmn::panels
