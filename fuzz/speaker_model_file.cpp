// Speaker model file bytes into the model's loader: both layouts, the conversion, and a few processed samples.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/bridge/gui_bridge.h"
#include "engine/files/file.h"
#include "engine/setup/process_folders.h"
#include "modules/cabinets/speaker_model.h"

namespace {

// A scratch data folder of this process with a "speakers" folder, removed at exit.
struct ScratchFolder {
    ScratchFolder()
        : path(
              (std::filesystem::temp_directory_path() / ("tmn_speaker_model_" + std::to_string(::getpid()))).string()) {
        std::filesystem::create_directories(path + "/speakers");
        tmn::storeDataFolder(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFolder scratch;
    {
        qwxFile out(tmn::speakerModelPath(scratch.path, 1));
        if (out.write(data, size) != size) return 0;
    }
    NullGuiBridge bridge;
    speaker_model model(bridge);
    model.prepare(44100.0f, SpeakerSettings{1, {}}, CabinetSettings{0.55f, 0.4f, 0.22f, 4, {}},
                  MikingSettings{0.15f, 0.05f, 0.0f, 1, 0, {}}, SpeakerDistSettings{2.0f, 2.0f, {}});
    for (int i = 0; i < 64; ++i) {
        model.processSample(i == 0 ? 1.0f : 0.0f, i & 1);
    }
    model.flushState();
    return 0;
}
