/*
 * Turns speaker and microphone settings into picture types for the speaker panel's buttons, and
 * formats the cabinet button's tooltip from the cabinet's size.
 */
#include "gui/panels/tables/speaker_pictures.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace tmn::panels {

// Only counts 2 and 4 have their own pictures. Counts 0, 1 and 3, negatives and any other count
// fall back to the one-speaker picture.
int speakersPictureType(std::int32_t speakerCount) noexcept {
    switch (speakerCount) {
    case 2:
        return kTwoSpeakersPicture;
    case 4:
        return kFourSpeakersPicture;
    default:
        return kOneSpeakerPicture;
    }
}

// Only inUse exactly 1 shows a microphone. The model is added to the first microphone picture in
// long long and clamped to int, so an extreme model saturates instead of overflowing; model 0
// gives the first picture.
int microphonePictureType(std::int32_t inUse, std::int32_t model) noexcept {
    if (inUse != 1) return kNoMicrophonePicture;
    const long long type = static_cast<long long>(kFirstMicrophonePicture) + model;
    return static_cast<int>(std::clamp<long long>(type, INT_MIN, INT_MAX));
}

// Each size is multiplied by 100 for the cm display, so width 0.6 prints as 60 cm. snprintf first
// measures the text, the buffer adds one byte for the terminator, and resize drops that byte; a
// failed measure returns an empty string.
std::string cabinetTip(const CabinetSettings& cabinet) {
    constexpr const char* kFormat =
        "Push to set size of cabinet. Current size:\n\nWidth: %.0f cm\nHeight: %.0f cm\nDepth: %.0f cm";
    const double width = cabinet.width * 100.0;
    const double height = cabinet.height * 100.0;
    const double depth = cabinet.depth * 100.0;
    const int length = std::snprintf(nullptr, 0, kFormat, width, height, depth);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), kFormat, width, height, depth);
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace tmn::panels
