#pragma once

#include <string>
#include <string_view>

#include "live/core/audio_system.h"

namespace tmn {

// The 24-character padded Base64 text of the MD5 digest of the bytes.
std::string fingerprintOf(std::string_view text);

// The audio configuration text: the version text followed by the name of every device that has a record, in index
// order, without separators. The audio system must be initialised.
std::string audioConfigurationText(AudioSystem& audio);

}  // namespace tmn
