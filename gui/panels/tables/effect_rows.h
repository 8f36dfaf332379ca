#pragma once

#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/panel_spec.h"

// Rows shared by the effect and stomp-box faces: rack knobs, stomp knobs and small switches; the tweak rows (valve
// stages, filters, pictures, tone stacks) come from amp_knob_rows.h.
namespace tmn::panels {

// The knob types of the effect families (gui/skin/skin_types.h): a stomp box's, a rack unit's and a tool's.
inline constexpr int kStompKnobType = 3;
inline constexpr int kRackKnobType = 4;
inline constexpr int kSmallKnobType = 5;
// A rack unit's push button and a stomp box's toggle.
inline constexpr int kRackButtonType = 25;
inline constexpr int kToggleButtonType = 23;

// A value knob of a picture type with the parameter table's range.
constexpr ControlRow valueKnob(const char* resource, int id, const char* caption, int type, const char* tip) {
    return {.resource = resource,
            .kind = ControlKind::Knob,
            .binding = Binding::Value,
            .parameterId = id,
            .caption = caption,
            .pictureType = type,
            .tipFormat = tip};
}

// As valueKnob, with a range of its own for an id the parameter table has no range for.
constexpr ControlRow rangedKnob(const char* resource, int id, const char* caption, int type, const char* tip,
                                float minimum, float maximum) {
    ControlRow row = valueKnob(resource, id, caption, type, tip);
    row.hasRange = true;
    row.minimum = minimum;
    row.maximum = maximum;
    return row;
}

// As another row, turned with a logarithmic taper of the curve (larger curves give the low end more travel).
constexpr ControlRow tapered(ControlRow row, float curve) {
    row.taper = curve;
    return row;
}

// Taper curves: a frequency knob over three decades, a time knob over two to three, a gentle one for Q.
inline constexpr float kFrequencyTaper = 6.9f;
inline constexpr float kTimeTaper = 4.0f;
inline constexpr float kGentleTaper = 2.0f;

// A sticky button that sends its state.
constexpr ControlRow switchButton(const char* resource, int id, const char* caption, int type) {
    return {.resource = resource,
            .kind = ControlKind::Button,
            .binding = Binding::Switch,
            .parameterId = id,
            .caption = caption,
            .pictureType = type};
}

}  // namespace tmn::panels
