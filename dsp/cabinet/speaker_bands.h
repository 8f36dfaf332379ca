#pragma once

#include <array>

#include "dsp/foundation/genfilter_settings.h"

namespace tmn {

inline constexpr int kSpeakerBands = 8;

// The eight-band response of a loudspeaker, as a speaker model file holds it.
struct SpeakerBands {
    std::array<bool, kSpeakerBands> enabled{};               // band k switched on
    std::array<bool, kSpeakerBands> secondOrder{};           // band k a biquad, else a first-order section
    std::array<GenfilterSettings, kSpeakerBands> records{};  // band k's filter
};

}  // namespace tmn
