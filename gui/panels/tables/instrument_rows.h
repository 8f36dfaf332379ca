#pragma once

#include "gui/panels/tables/button_rows.h"
#include "gui/panels/tables/panel_spec.h"

// Rows shared by the instrument faces of the tools (tuners, analyser, level meters): the tool knob with a range of
// its own, the tool button, the momentary button with its own handler, and the displays the panels draw into.
namespace tmn::panels {

inline constexpr int kToolKnobType = 5;
// The multi tuner's step buttons: a tool button with an arrow down or up.
inline constexpr int kStepDownButtonType = 36;
inline constexpr int kStepUpButtonType = 37;

// The tuner's drawn pictures.
inline constexpr const char* kTunerScaleResource = "IDS_GRAPH_BITMAP";
inline constexpr const char* kTunerStrobeResource = "IDS_STROBE_BITMAP";
// The analyser's graph.
inline constexpr const char* kAnalyserGraphResource = "IDS_GRAPH";
// The level meters' controls.
inline constexpr const char* kLevelKnobResource = "IDS_LEVEL_ADJUST";
inline constexpr const char* kRightLevelKnobResource = "IDS_LEVEL_ADJUST2";
inline constexpr const char* kLeftMeterResource = "IDS_LEFT";
inline constexpr const char* kRightMeterResource = "IDS_RIGHT";
inline constexpr const char* kLearnResource = "IDS_LEARN";
// The multi tuner's controls of strings 1 to 6, low E first.
inline constexpr int kTunerStrings = 6;
inline constexpr const char* kStringStepDown[kTunerStrings] = {"IDS_DOWN_1", "IDS_DOWN_2", "IDS_DOWN_3",
                                                               "IDS_DOWN_4", "IDS_DOWN_5", "IDS_DOWN_6"};
inline constexpr const char* kStringStepUp[kTunerStrings] = {"IDS_UP_1", "IDS_UP_2", "IDS_UP_3",
                                                             "IDS_UP_4", "IDS_UP_5", "IDS_UP_6"};
inline constexpr const char* kStringNoteNames[kTunerStrings] = {"IDS_SAY_1", "IDS_SAY_2", "IDS_SAY_3",
                                                                "IDS_SAY_4", "IDS_SAY_5", "IDS_SAY_6"};
inline constexpr const char* kStringStrobes[kTunerStrings] = {"IDS_STROBE_BITMAP_1", "IDS_STROBE_BITMAP_2",
                                                              "IDS_STROBE_BITMAP_3", "IDS_STROBE_BITMAP_4",
                                                              "IDS_STROBE_BITMAP_5", "IDS_STROBE_BITMAP_6"};
inline constexpr const char* kStringCents[kTunerStrings] = {"IDS_SAY_CENTS_1", "IDS_SAY_CENTS_2", "IDS_SAY_CENTS_3",
                                                            "IDS_SAY_CENTS_4", "IDS_SAY_CENTS_5", "IDS_SAY_CENTS_6"};

// A tool knob whose handler is the panel's own.
constexpr ControlRow toolKnob(const char* resource, int id, const char* caption, float minimum, float maximum,
                              const char* tip) {
    return {.resource = resource,
            .kind = ControlKind::Knob,
            .binding = Binding::Special,
            .parameterId = id,
            .caption = caption,
            .pictureType = kToolKnobType,
            .tipFormat = tip,
            .hasRange = true,
            .minimum = minimum,
            .maximum = maximum};
}

// A sticky tool button: bound to a switch, or (Special) served by the panel's own handler.
constexpr ControlRow toolButton(const char* resource, Binding binding, int id, const char* caption) {
    return {.resource = resource,
            .kind = ControlKind::Button,
            .binding = binding,
            .parameterId = id,
            .caption = caption,
            .pictureType = kToolButtonType};
}

// A momentary button served by the panel's own handler; bound by id only unless lookedUp.
constexpr ControlRow actionButton(const char* resource, int id, const char* caption, int type, bool lookedUp) {
    return {.resource = resource,
            .kind = ControlKind::Button,
            .binding = Binding::Action,
            .parameterId = id,
            .lookedUp = lookedUp,
            .caption = caption,
            .pictureType = type};
}

// A picture the panel draws into, of its own size.
constexpr ControlRow drawnBitmap(const char* resource, const char* file, const char* caption, int width, int height) {
    return {.resource = resource,
            .kind = ControlKind::Bitmap,
            .binding = Binding::Display,
            .caption = caption,
            .bitmapFile = file,
            .width = width,
            .height = height};
}

// A text the panel writes; the caption is its text until then.
constexpr ControlRow drawnText(const char* resource, const char* caption, int width, bool lookedUp) {
    return {.resource = resource,
            .kind = ControlKind::Text,
            .binding = Binding::Display,
            .lookedUp = lookedUp,
            .caption = caption,
            .width = width};
}

// A level meter the panel's timer feeds, -60..0 dB.
constexpr ControlRow levelMeter(const char* resource, int id, const char* caption) {
    return {.resource = resource,
            .kind = ControlKind::Progress,
            .binding = Binding::Display,
            .parameterId = id,
            .caption = caption,
            .hasRange = true,
            .minimum = -60.0f,
            .maximum = 0.0f};
}

}  // namespace tmn::panels
