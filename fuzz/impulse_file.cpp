// WAV bytes into the convolver's loading path: reading, trimming, resampling, normalising, then one block.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "engine/files/file.h"
#include "modules/cabinets/impulse_convolver.h"

namespace {

// A scratch file of this process, removed at exit.
struct ScratchFile {
    ScratchFile()
        : path((std::filesystem::temp_directory_path() / ("tmn_impulse_file_" + std::to_string(::getpid()) + ".wav"))
                   .string()) {}
    ~ScratchFile() { std::remove(path.c_str()); }
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFile scratch;
    {
        qwxFile out(scratch.path);
        if (out.write(data, size) != size) return 0;
    }
    NullGuiBridge bridge;
    for (float rate : {44100.0f, 22050.0f}) {
        qwxConvolver convolver(scratch.path, rate, -48.0f, bridge);
        if (convolver.length() < 0 || convolver.impulse(0).size() != convolver.impulse(1).size()) __builtin_trap();
        std::vector<float> left(64, 0.5f);
        std::vector<float> right(64, -0.5f);
        float* buffers[] = {left.data(), right.data()};
        convolver.processBlock(buffers, 64, 2);
    }
    return 0;
}
