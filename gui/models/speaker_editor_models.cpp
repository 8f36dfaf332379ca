/*
 * Holds the fixed lists and slider specs of the microphone, speakers and cabinet-size editors,
 * along with the small models that translate between list positions and record words. The read
 * functions map words to positions and return -1 when a word matches no entry. The apply functions
 * write a position back only when it lies inside its list. clampCabinetSize reuses SliderValue
 * binding to clamp the three size words into their ranges.
 */
#include "gui/models/speaker_editor_models.h"

#include <cmath>

#include "gui/models/slider_value.h"

namespace tmn {

namespace {

constexpr std::array<const char*, 21> kMicrophoneNames{
    "None",
    "SM57",
    "MD421 U",
    "MD441 Normal",
    "MD441 6dB Bass cut",
    "MD441 9dB Bass cut",
    "MD441 12dB Bass cut",
    "MD441 18dB Bass cut",
    "U87 Omni",
    "U87 Cardioid",
    "U87 Figure 8",
    "U87 Omni Bass cut",
    "U87 Cardioid Bass cut",
    "U87 Figure 8 Bass cut",
    "KM84",
    "414 Omni",
    "414 Cardioid",
    "414 Omni 75 Hz cut",
    "414 Cardioid 75 Hz cut",
    "414 Omni 150 Hz cut",
    "414 Cardioid 150 Hz cut",
};

// The order here matches sliderValues and apply: distance, radius, angle.
constexpr std::array<SpeakerSliderSpec, 3> kMikingSliders{{
    {10040, 0.01f, 5.0f, "Distance:", "%.02f m"},
    {10001, 0.0f, 1.0f, "Radius", "%.02f m"},
    {10000, 0.0f, 6.28f, "Radians:", "%.02f radians"},
}};

constexpr std::array<const char*, 9> kSpeakerTypeNames{
    "None",
    "Redcoat Tonker 12\"",
    "Tonker Light 12\"",
    "Jensen P12R Vintage 12\"",
    "Celestion Greenback 12\"",
    "Celestion Vintage 30 12\"",
    "Celestion Blue 12\"",
    "Jensen C15N Vintage 15\"",
    "Jensen Mod10-35 10\"",
};

constexpr std::array<const char*, 3> kSpeakerCountNames{"1 speaker", "2 speakers", "4 speakers"};
// This runs parallel to kSpeakerCountNames: list position i stands for kSpeakerCounts[i] speakers.
constexpr std::array<int32_t, 3> kSpeakerCounts{1, 2, 4};

// Each entry's member pointer ties its slider to one CabinetSettings field; the array order is the
// layout order, not the field order.
constexpr std::array<CabinetSliderSpec, 3> kCabinetSliders{{
    {{10000, 0.2f, 1.0f, "Width", "%.2f m"}, &CabinetSettings::width},
    {{10001, 0.2f, 1.0f, "Height", "%.2f m"}, &CabinetSettings::height},
    {{10002, 0.1f, 0.5f, "Depth", "%.2f m"}, &CabinetSettings::depth},
}};

float limited(float value, const SpeakerSliderSpec& spec) {
    // A NaN or infinite word reads as the minimum. Otherwise the value is clamped; for example, a
    // distance of 7.0 against the range 0.01 to 5.0 gives 5.0.
    if (!std::isfinite(value)) return spec.minimum;
    return std::fmin(std::fmax(value, spec.minimum), spec.maximum);
}

template <size_t N>
bool inList(int position) {
    return position >= 0 && position < static_cast<int>(N);
}

}  // namespace

std::span<const char* const, 21> microphoneModelNames() { return kMicrophoneNames; }
std::span<const SpeakerSliderSpec, 3> mikingSliderSpecs() { return kMikingSliders; }

int MikingEditorModel::listPosition() const noexcept {
    // With the microphone off, the list shows position 0 whatever the model word holds.
    if (record_->inUse == 0) return 0;
    const int32_t model = record_->model;
    // Checks the model against 20 entries, that is the list without "None": model 19 gives
    // position 20, and model 20 gives -1.
    return inList<kMicrophoneNames.size() - 1>(model) ? model + 1 : -1;
}

std::array<float, 3> MikingEditorModel::sliderValues() const noexcept {
    return {limited(record_->distance, kMikingSliders[0]), limited(record_->radius, kMikingSliders[1]),
            limited(record_->angle, kMikingSliders[2])};
}

void MikingEditorModel::apply(int position, const std::array<float, 3>& sliders) noexcept {
    // Only positions 1 through 20 set a model. Position 0 turns the microphone off but keeps the
    // model, and -1 or 21 and above change neither word.
    if (position > 0 && inList<kMicrophoneNames.size()>(position)) {
        record_->model = position - 1;
        record_->inUse = 1;
    } else if (position == 0) {
        record_->inUse = 0;
    }
    // The three slider words are written whatever the list position was.
    record_->distance = sliders[0];
    record_->radius = sliders[1];
    record_->angle = sliders[2];
}

std::span<const char* const, 9> speakerTypeNames() { return kSpeakerTypeNames; }
std::span<const char* const, 3> speakerCountNames() { return kSpeakerCountNames; }

int SpeakersEditorModel::typePosition() const noexcept {
    // The type word is used directly as the list position.
    return inList<kSpeakerTypeNames.size()>(*typeWord_) ? *typeWord_ : -1;
}

int SpeakersEditorModel::countPosition() const noexcept {
    for (size_t i = 0; i < kSpeakerCounts.size(); ++i)
        if (kSpeakerCounts[i] == record_->speakerCount) return static_cast<int>(i);
    return -1;
}

void SpeakersEditorModel::apply(int typePosition, int countPosition) noexcept {
    // Each list is checked on its own, so an invalid count position still lets a valid type be
    // written.
    if (inList<kSpeakerCounts.size()>(countPosition))
        record_->speakerCount = kSpeakerCounts[static_cast<size_t>(countPosition)];
    if (inList<kSpeakerTypeNames.size()>(typePosition)) *typeWord_ = typePosition;
}

std::span<const CabinetSliderSpec, 3> cabinetSliderSpecs() { return kCabinetSliders; }

void clampCabinetSize(CabinetSettings& record) {
    for (const CabinetSliderSpec& spec : kCabinetSliders) {
        // Each word gets a fresh slider. setRange comes before bindFloat, so binding clamps the
        // word into this range and writes it back; for example, a depth of 0.7 becomes 0.5.
        SliderValue slider("cabinet size");
        slider.setRange(spec.slider.minimum, spec.slider.maximum);
        slider.bindFloat(&(record.*spec.word));
    }
}

}  // namespace tmn
