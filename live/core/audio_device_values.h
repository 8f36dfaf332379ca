#pragma once

#include <cstdint>
#include <string>

// The live host's audio device values and host-API names, display-free. A device value is -1 for the host API's
// default device, otherwise the PortAudio device index in bits 0-15 and an ASIO channel choice in bits 16-31; both
// are built and split unsigned, so choices from 0x8000 up stay exact.

namespace tmn {

inline constexpr int kDefaultDeviceValue = -1;
// The choice that selects channels 0 and 1.
inline constexpr int kAsioBothFirstChannels = 0xFFFF;

// The "audio tech" used when none is stored: ALSA on Linux, ASIO elsewhere.
#ifdef __linux__
inline constexpr int kDefaultAudioTech = 8;
#else
inline constexpr int kDefaultAudioTech = 3;
#endif

// Names by PortAudio host-API type id (0 to 12); "Unknown" for any other id.
const char* hostApiTypeName(int typeId);
// The number of named type ids (13).
int hostApiTypeNameCount();

int makeDeviceValue(int deviceIndex, int channelChoice);
int deviceIndexOf(int deviceValue);
int channelChoiceOf(int deviceValue);

// Writes the ASIO channel selectors of a choice into selectors[0..1] and answers how many the stream uses: 0 for a
// choice not above 0 or no array; 0xFFFF selects {0, 1}; otherwise channel pair p = (choice - 1) / 3 gives its left
// channel (remainder 1), its right (2) or both (3). Both selectors are always written: a one-channel choice repeats its
// channel in the second.
int asioChannelSelectors(int choice, int* selectors);

}  // namespace tmn
