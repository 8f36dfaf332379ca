#pragma once

#include "gui/panels/tables/effect_rows.h"

// Knobs the overdrive and booster faces share. Display-free.
namespace tmn::panels {

// A stomp box's knob on the 0 to 10 scale.
constexpr ControlRow stompKnob(const char* resource, int id, const char* caption) {
    return rangedKnob(resource, id, caption, kStompKnobType, "%.1f", 0.0f, 10.0f);
}

// The output level in dB (id 28) and the dry/wet mix in percent (id 141).
constexpr ControlRow stompLevelKnob() { return valueKnob("IDS_LEVEL", 28, "Level", kStompKnobType, "%+.1f dB"); }
constexpr ControlRow stompMixKnob() { return valueKnob("IDS_MIX", 141, "Mix", kStompKnobType, "%.0f %%"); }

}  // namespace tmn::panels
