#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "dsp/cabinet/speaker_settings.h"

namespace tmn {

// A slider of the speaker editors: window id, range, texts.
struct SpeakerSliderSpec {
    int id;              // window id
    float minimum;       // lower end
    float maximum;       // upper end
    const char* label;   // label
    const char* format;  // value format
};

// The microphone editor's list (position 0 "None", position p > 0 model p - 1) and its sliders: distance from the
// cabinet, distance from the axis, angle.
std::span<const char* const, 21> microphoneModelNames();
std::span<const SpeakerSliderSpec, 3> mikingSliderSpecs();

// The microphone editor's record logic. The list and the sliders are written into the record only by apply.
// GUI thread.
class MikingEditorModel {
public:
    explicit MikingEditorModel(MikingSettings* record) : record_(record) {}

    // The list position the record shows: 0 without a microphone, model + 1 with one, -1 for a model outside 0-19.
    int listPosition() const noexcept;
    // Words 0-2 as the sliders take them, each limited to its slider's range (a non-finite word reads the minimum).
    std::array<float, 3> sliderValues() const noexcept;
    // Writes the editor's state: a position above 0 sets the model and the microphone on, position 0 sets it off
    // (keeping the model), no selection (-1) or a position past the list keeps both; words 0-2 take the sliders.
    void apply(int position, const std::array<float, 3>& sliders) noexcept;

private:
    MikingSettings* record_;  // the edited record (not owned)
};

// The speakers editor's lists: the type list (position = type word) and the count list (positions 0, 1, 2 for
// 1, 2 and 4 speakers).
std::span<const char* const, 9> speakerTypeNames();
std::span<const char* const, 3> speakerCountNames();

// The speakers editor's record logic. GUI thread.
class SpeakersEditorModel {
public:
    SpeakersEditorModel(int32_t* typeWord, CabinetSettings* record) : typeWord_(typeWord), record_(record) {}

    // The type list position, -1 for a type outside 0-8.
    int typePosition() const noexcept;
    // The count list position for 1, 2 or 4 speakers, -1 for another count.
    int countPosition() const noexcept;
    // Writes both; a list without a selection (-1, or a position past the list) keeps its word.
    void apply(int typePosition, int countPosition) noexcept;

private:
    int32_t* typeWord_;        // the module's speaker type word (not owned)
    CabinetSettings* record_;  // the cabinet record holding the count (not owned)
};

// The cabinet size editor's sliders in layout order: width (word 1), height (word 0), depth (word 2).
struct CabinetSliderSpec {
    SpeakerSliderSpec slider;      // id, range, texts
    float CabinetSettings::*word;  // bound word
};
std::span<const CabinetSliderSpec, 3> cabinetSliderSpecs();

// Passes the three size words through their sliders' ranges, as binding the sliders does: each comes back clamped.
// GUI thread.
void clampCabinetSize(CabinetSettings& record);

}  // namespace tmn
