/*
 * Constexpr factories that turn a few arguments into full ControlRow and TweakRow values for the
 * amplifier tables, so each table entry is one call evaluated at compile time. Fields a factory
 * does not name keep the defaults their row type gives them.
 */
#pragma once

#include <cstddef>

#include "gui/panels/tables/panel_spec.h"

// Rows shared by the amplifier faces: a large knob on a 0..10 scale, or the output level in dB.
namespace tmn::panels {

// A knob bound by value with picture type 1. Its tip prints one decimal, so a value of 4 shows as
// "4.0".
constexpr ControlRow ampKnob(const char* resource, int id, const char* caption) {
    return {.resource = resource,
            .kind = ControlKind::Knob,
            .binding = Binding::Value,
            .parameterId = id,
            .caption = caption,
            .pictureType = 1,
            .tipFormat = "%.1f"};
}

constexpr ControlRow ampOutputKnob() {
    return {.resource = "IDS_OUTPUT_ADJUST",
            .kind = ControlKind::Knob,
            .binding = Binding::Value,
            .parameterId = 28,
            .caption = "Output",
            .pictureType = 1,
            .tipFormat = "%.1f dB"};
}

constexpr ControlRow ampCleanSwitch() {
    // A switch-bound button on parameter id 4, with picture type 23, the same type the convolver
    // gives its switches.
    return {.resource = "IDS_CLEAN",
            .kind = ControlKind::Button,
            .binding = Binding::Switch,
            .parameterId = 4,
            .caption = "Clean",
            .pictureType = 23};
}

// The tweak rows take a record's offset from the module's struct (offsetof), never a number written again.
constexpr TweakRow tubeRow(int column, const char* label, std::size_t offset, int live) {
    // The offset is cast to int, so a record must lie within int range of its struct's start; live
    // is stored as given.
    return {.column = column,
            .kind = TweakKind::Tube,
            .label = label,
            .recordOffset = static_cast<int>(offset),
            .live = live};
}

// Like tubeRow, but of kind Filter and with an options value; the chorus and delay tap tables pass
// 0.
constexpr TweakRow filterRow(int column, const char* label, std::size_t offset, int live, int options) {
    return {.column = column,
            .kind = TweakKind::Filter,
            .label = label,
            .recordOffset = static_cast<int>(offset),
            .live = live,
            .options = options};
}

constexpr TweakRow pictureRow(int column, const char* label, const char* file) {
    // A picture carries no record offset, and its label may be nullptr, as for the arrow and blank
    // pictures.
    return {.column = column, .kind = TweakKind::Picture, .label = label, .pictureFile = file};
}

constexpr TweakRow tonestackRow(int column, std::size_t offset) {
    // The label is always "Tonestack" in this two-argument form.
    return {
        .column = column, .kind = TweakKind::Tonestack, .label = "Tonestack", .recordOffset = static_cast<int>(offset)};
}

constexpr TweakRow topRow(TweakKind kind, const char* label, std::size_t offset) {
    // Top rows take the column kTopRow instead of a numbered stage column, whatever their kind.
    return {.column = kTopRow, .kind = kind, .label = label, .recordOffset = static_cast<int>(offset)};
}

}  // namespace tmn::panels
