#pragma once

#include <string>
#include <string_view>

#include "live/core/audio_system.h"

namespace tmn {

// The 24-character padded Base64 text of the MD5 digest of the bytes.
std::string fingerprintOf(std::string_view text);

// The audio configuration text: the version text, the JACK host API's name when PortAudio lists it, then the name of
// every sound device that has a record, in index order, without separators. Every running JACK client is a device of
// the JACK host API; of those only the server's own, "system", counts, so clients that come and go (a metronome, a
// recorder, the live host itself) leave the text alone. The audio system must be initialised.
std::string audioConfigurationText(AudioSystem& audio);

}  // namespace tmn
