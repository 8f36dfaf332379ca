#pragma once

#include "gui/panels/tables/effect_rows.h"

// Buttons, labels and texts shared by the modulation, filter, delay, splitter and tool faces. Display-free.
namespace tmn::panels {

// A footswitch.
inline constexpr int kFootswitchButtonType = 24;
// A tool's momentary or sticky button.
inline constexpr int kToolButtonType = 26;

// A button of a radio group that sends the integer k.
constexpr ControlRow constantButton(const char* resource, int id, int k, const char* caption, int type) {
    return {.resource = resource,
            .kind = ControlKind::Button,
            .binding = Binding::Constant,
            .parameterId = id,
            .constant = k,
            .caption = caption,
            .pictureType = type};
}

// One of the two buttons of a switch pair: binding ConstantOn sends the switch on, ConstantOff sends it off.
constexpr ControlRow pairButton(const char* resource, int id, Binding onOrOff, const char* caption, int type) {
    return {.resource = resource,
            .kind = ControlKind::Button,
            .binding = onOrOff,
            .parameterId = id,
            .caption = caption,
            .pictureType = type};
}

// A button that opens a component editor: momentary, bound by id but never kept in a field.
constexpr ControlRow editorButton(const char* resource, const char* caption) {
    return {.resource = resource,
            .kind = ControlKind::Button,
            .binding = Binding::Dialog,
            .lookedUp = false,
            .caption = caption,
            .pictureType = kToolButtonType};
}

// A text the panel writes, showing its caption until then, at the size given.
constexpr ControlRow displayText(const char* resource, int id, const char* caption, int width, int height) {
    return {.resource = resource,
            .kind = ControlKind::Text,
            .binding = Binding::Display,
            .parameterId = id,
            .caption = caption,
            .width = width,
            .height = height};
}

}  // namespace tmn::panels
