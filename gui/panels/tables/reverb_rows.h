#pragma once

#include <array>
#include <cstddef>

#include "gui/panels/tables/effect_rows.h"

// What the two studio reverb faces share: their first three knobs, the three character buttons that open the filter
// editor on the module's character filters, and their tweak list. Data is the module's preset-data struct, whose
// colour1 to colour3 are the character records. Display-free.
namespace tmn::panels {

// A character button: its resource, the editor's title and the record it edits.
struct CharacterEditorRow {
    const char* resource;  // the button, "IDS_CHAR1"
    const char* title;     // the filter editor's title, shown as it is
    int recordOffset;      // the GenfilterSettings record in the module's preset data
};

template <class Data>
constexpr std::array<CharacterEditorRow, 3> characterEditors() {
    return {{{"IDS_CHAR1", "Character 1", static_cast<int>(offsetof(Data, colour1))},
             {"IDS_CHAR2", "Character 2", static_cast<int>(offsetof(Data, colour2))},
             {"IDS_CHAR3", "Character 3", static_cast<int>(offsetof(Data, colour3))}}};
}

// The reverb's length, amount and pre-delay knobs.
constexpr ControlRow reverbLengthKnob() {
    return tapered(valueKnob("IDS_LENGTH", 24, "Length", kRackKnobType, "%.0f ms"), kGentleTaper);
}
constexpr ControlRow reverbWetKnob() { return valueKnob("IDS_WET", 162, "Reverb", kRackKnobType, "%.0f %%"); }
constexpr ControlRow reverbPreDelayKnob() {
    return valueKnob("IDS_PREDELAY", 140, "Pre-delay", kRackKnobType, "%.0f ms");
}

// A character button: momentary, bound by id but never kept in a field.
constexpr ControlRow characterButton(const char* resource, const char* caption) {
    return {.resource = resource,
            .kind = ControlKind::Button,
            .binding = Binding::Dialog,
            .lookedUp = false,
            .caption = caption,
            .pictureType = kRackButtonType};
}

// The taps in column 2, an arrow in 3 and the three character filters stacked in 4; the counter ends at 4.
inline constexpr int kReverbTweakEndColumn = 4;
template <class Data>
constexpr std::array<TweakRow, 6> reverbTweakRows() {
    return {{pictureRow(2, "Allpass taps", "tweak_taps.png"), pictureRow(2, "Comb taps", "tweak_taps.png"),
             pictureRow(3, "", "tweak_arrow_right.png"),
             filterRow(4, "Character 1 control", offsetof(Data, colour1), 1, 0),
             filterRow(4, "Character 2 control", offsetof(Data, colour2), 1, 0),
             filterRow(4, "Character 3 control", offsetof(Data, colour3), 1, 0)}};
}

}  // namespace tmn::panels
