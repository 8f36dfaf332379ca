/*
 * Maps PortAudio host-API type ids to names, and packs a device index and an ASIO channel choice
 * into one int device value and back, all through unsigned arithmetic. asioChannelSelectors turns
 * a choice into the channel numbers an ASIO stream opens.
 */
#include "live/core/audio_device_values.h"

#include <array>

namespace tmn {

namespace {

constexpr std::array<const char*, 13> kHostApiTypeNames{"Unknown",   "DirectSound", "MME", "ASIO", "SoundManager",
                                                        "CoreAudio", "Unknown",     "OSS", "ALSA", "AL",
                                                        "BeOS",      "WDMKS",       "JACK"};

}  // namespace

const char* hostApiTypeName(int typeId) {
    if (typeId < 0 || typeId >= hostApiTypeNameCount()) return "Unknown";
    return kHostApiTypeNames[static_cast<std::size_t>(typeId)];
}

int hostApiTypeNameCount() { return static_cast<int>(kHostApiTypeNames.size()); }

int makeDeviceValue(int deviceIndex, int channelChoice) {
    // Only the low 16 bits of the index are kept, and the choice fills the high half. Example:
    // index 3 with choice 2 gives 0x00020003, which is 131075.
    const uint32_t value =
        (static_cast<uint32_t>(deviceIndex) & 0xFFFFu) | (static_cast<uint32_t>(channelChoice) << 16);
    return static_cast<int>(value);
}

// Splitting the default value -1 gives index 65535, and channelChoiceOf gives choice 65535.
int deviceIndexOf(int deviceValue) { return static_cast<int>(static_cast<uint32_t>(deviceValue) & 0xFFFFu); }

int channelChoiceOf(int deviceValue) { return static_cast<int>(static_cast<uint32_t>(deviceValue) >> 16); }

int asioChannelSelectors(int choice, int* selectors) {
    if (choice <= 0 || selectors == nullptr) return 0;
    if (choice == kAsioBothFirstChannels) {
        selectors[0] = 0;
        selectors[1] = 1;
        return 2;
    }
    // Choices run three per channel pair. Example: choice 5 gives pair 1 and rest 2, so channel 3
    // alone. Choice 6 gives rest 3, so channels 2 and 3.
    const int pair = (choice - 1) / 3;
    const int rest = choice - 3 * pair;
    const int first = 2 * pair + (rest == 2 ? 1 : 0);
    const int count = rest == 3 ? 2 : 1;
    selectors[0] = first;
    selectors[1] = count == 2 ? first + 1 : first;
    return count;
}

}  // namespace tmn
