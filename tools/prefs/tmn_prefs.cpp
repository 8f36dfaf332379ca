// tmn_prefs: writes and dumps the live host's preferences file and prints the audio fingerprint of the current
// environment, for the end-to-end tests.
//   tmn_prefs fingerprint
//   tmn_prefs write <file> <audio tech> <device in> <device out> <sample rate>
//     (with the current fingerprint and the present names of the devices)
//   tmn_prefs dump <file>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "live/core/audio_device_values.h"
#include "live/core/audio_fingerprint.h"
#include "live/core/port_audio_system.h"
#include "live/core/preferences.h"

namespace {

// What the live host sees at start-up, with its JACK client name.
struct CurrentAudio {
    std::string fingerprint;
    std::string deviceInName;   // the present name of the device in, empty for the default device
    std::string deviceOutName;  // the same for the device out
};

std::string presentName(tmn::AudioSystem& audio, int deviceValue) {
    if (deviceValue == tmn::kDefaultDeviceValue) return {};
    const PaDeviceInfo* info = audio.deviceInfo(tmn::deviceIndexOf(deviceValue));
    return info && info->name ? info->name : "";
}

CurrentAudio currentAudio(int deviceIn, int deviceOut) {
    tmn::PortAudioSystem audio;
    audio.setJackClientName("TormalinII_Live");
    if (audio.initialize() != paNoError) return {};
    CurrentAudio current{tmn::fingerprintOf(tmn::audioConfigurationText(audio)), presentName(audio, deviceIn),
                         presentName(audio, deviceOut)};
    audio.terminate();
    return current;
}

int usage() {
    std::fprintf(stderr, "usage: tmn_prefs fingerprint | write <file> <tech> <in> <out> <rate> | dump <file>\n");
    return 2;
}

int writeFile(char** arguments) {
    qwxPref store;
    store.setPath(arguments[0]);
    const int deviceIn = std::atoi(arguments[2]);
    const int deviceOut = std::atoi(arguments[3]);
    const CurrentAudio current = currentAudio(deviceIn, deviceOut);
    store.setString("audio configuration md5", current.fingerprint);
    store.setInt("audio tech", std::atoi(arguments[1]));
    store.setInt("audio device in", deviceIn);
    store.setInt("audio device out", deviceOut);
    store.setString("audio device in name", current.deviceInName);
    store.setString("audio device out name", current.deviceOutName);
    store.setInt("audio samplerate", std::atoi(arguments[4]));
    return store.save() ? 0 : 1;
}

int dumpFile(const char* path) {
    qwxPref store;
    store.setPath(path);
    store.load();
    store.setPath({});
    for (const char* key : {"audio configuration md5", "audio device in name", "audio device out name"})
        std::printf("%s = %s\n", key, store.getString(key, "").c_str());
    for (const char* key : {"audio tech", "audio device in", "audio device out", "audio samplerate",
                            "audio device channels", "audio processing chunk"})
        std::printf("%s = %d\n", key, store.getInt(key, -12345));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "fingerprint" && argc == 2) {
        std::printf("%s\n", currentAudio(tmn::kDefaultDeviceValue, tmn::kDefaultDeviceValue).fingerprint.c_str());
        return 0;
    }
    if (command == "write" && argc == 7) return writeFile(argv + 2);
    if (command == "dump" && argc == 3) return dumpFile(argv[2]);
    return usage();
}
