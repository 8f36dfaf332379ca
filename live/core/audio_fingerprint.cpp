#include "live/core/audio_fingerprint.h"

#include "live/core/base64.h"
#include "live/core/md5.h"

namespace tmn {

std::string fingerprintOf(std::string_view text) { return base64Text(md5Digest(text)); }

std::string audioConfigurationText(AudioSystem& audio) {
    std::string text = audio.versionText();
    const PaDeviceIndex count = audio.deviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i)
        if (const PaDeviceInfo* info = audio.deviceInfo(i); info && info->name) text += info->name;
    return text;
}

}  // namespace tmn
