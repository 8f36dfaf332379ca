// Bytes in as a preferences file: load, the look-ups and a save.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "live/core/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("tmn_fuzz_preferences_" + std::to_string(::getpid()))).string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    {
        qwxPref store;
        store.setPath(path);
        store.load();
        store.getInt("audio samplerate", 44100);
        store.getString("audio configuration md5", "");
        store.setInt("audio device in", 3);
        store.setString("audio configuration md5", "fingerprint");
        store.save();
        store.setPath("");
    }
    std::remove(path.c_str());
    return 0;
}
