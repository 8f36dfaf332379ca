/*
 * Builds a text from the PortAudio version, the JACK host API's name and the device names, and a
 * Base64 MD5 digest of it. A change in the listed host APIs or devices then changes the digest,
 * while JACK clients other than the server's own device leave it unchanged.
 */
#include "live/core/audio_fingerprint.h"

#include "live/core/base64.h"
#include "live/core/md5.h"

namespace tmn {

namespace {

// Of the JACK host API's devices, only the one with this name enters the configuration text.
constexpr std::string_view kJackServerDevice = "system";

// The index of PortAudio's JACK host API, or -1 when it lists none (no server ran at its initialisation).
PaHostApiIndex jackHostApi(AudioSystem& audio) {
    const PaHostApiIndex count = audio.hostApiCount();
    // The first host API whose type is JACK is the one taken.
    for (PaHostApiIndex i = 0; i < count; ++i)
        if (const PaHostApiInfo* info = audio.hostApiInfo(i); info && info->type == paJACK) return i;
    return -1;
}

}  // namespace

std::string fingerprintOf(std::string_view text) { return base64Text(md5Digest(text)); }

std::string audioConfigurationText(AudioSystem& audio) {
    std::string text = audio.versionText();
    const PaHostApiIndex jack = jackHostApi(audio);
    if (jack >= 0)
        if (const PaHostApiInfo* info = audio.hostApiInfo(jack); info->name) text += info->name;
    const PaDeviceIndex count = audio.deviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = audio.deviceInfo(i);
        if (!info || !info->name) continue;
        // The name is compared as text through string_view, so any JACK device not named exactly
        // "system" is skipped.
        if (jack >= 0 && info->hostApi == jack && info->name != kJackServerDevice) continue;
        text += info->name;
    }
    return text;
}

}  // namespace tmn
