#pragma once

#include <array>

#include "modules/cabinets/speaker_model_file.h"

namespace tmn::datagen {

// The loudspeakers the speaker type list offers, in its order (types 1 to 8); model 0 is the flat "None".
inline constexpr int kSpeakerModels = 9;

// The bands of speaker model n (0 to 8).
SpeakerBands speakerResponse(int model);

}  // namespace tmn::datagen
