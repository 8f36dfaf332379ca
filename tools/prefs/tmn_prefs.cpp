// tmn_prefs: writes and dumps the live host's preferences file and prints the audio fingerprint of the current
// environment, for the end-to-end tests.
//   tmn_prefs fingerprint
//   tmn_prefs write <file> <audio tech> <device in> <device out> <sample rate>   (with the current fingerprint)
//   tmn_prefs dump <file>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "live/core/audio_fingerprint.h"
#include "live/core/port_audio_system.h"
#include "live/core/preferences.h"

namespace {

// The fingerprint the live host computes at start-up, with its JACK client name.
std::string currentFingerprint() {
    tmn::PortAudioSystem audio;
    audio.setJackClientName("TormalinII_Live");
    if (audio.initialize() != paNoError) return {};
    const std::string fingerprint = tmn::fingerprintOf(tmn::audioConfigurationText(audio));
    audio.terminate();
    return fingerprint;
}

int usage() {
    std::fprintf(stderr, "usage: tmn_prefs fingerprint | write <file> <tech> <in> <out> <rate> | dump <file>\n");
    return 2;
}

int writeFile(char** arguments) {
    qwxPref store;
    store.setPath(arguments[0]);
    store.setString("audio configuration md5", currentFingerprint());
    store.setInt("audio tech", std::atoi(arguments[1]));
    store.setInt("audio device in", std::atoi(arguments[2]));
    store.setInt("audio device out", std::atoi(arguments[3]));
    store.setInt("audio samplerate", std::atoi(arguments[4]));
    return store.save() ? 0 : 1;
}

int dumpFile(const char* path) {
    qwxPref store;
    store.setPath(path);
    store.load();
    store.setPath({});
    std::printf("audio configuration md5 = %s\n", store.getString("audio configuration md5", "").c_str());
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
        std::printf("%s\n", currentFingerprint().c_str());
        return 0;
    }
    if (command == "write" && argc == 7) return writeFile(argv + 2);
    if (command == "dump" && argc == 3) return dumpFile(argv[2]);
    return usage();
}
