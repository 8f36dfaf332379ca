#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/shared_library.h"
#include "platform/vst2_effect_check.h"
#include "platform/vst2_interface.h"

namespace tmn::probe {

// Channels per direction the probe makes buffers for.
inline constexpr int32_t kProbeMaxChannels = 64;

// What the probe's host callback answers. One host per process; main thread only.
struct HostSettings {
    float sampleRate = 48000.0f;  // audioMasterGetSampleRate
    int32_t blockSize = 256;      // audioMasterGetBlockSize
};
HostSettings& hostSettings();

// The window sizes effects asked of the host (audioMasterSizeWindow), in order. Main thread only.
struct AskedSize {
    int32_t width;
    int32_t height;
};
std::vector<AskedSize>& sizesAsked();

// A loaded plug-in library with one effect made from its entry. Closing the effect before the library goes is the
// destructor's work.
class LoadedEffect {
public:
    LoadedEffect() = default;
    ~LoadedEffect();
    LoadedEffect(const LoadedEffect&) = delete;
    LoadedEffect& operator=(const LoadedEffect&) = delete;

    // Loads the library (once per path) and makes an effect; false with a reason.
    bool load(const std::string& path, std::string& reason);
    AEffect* effect() const { return record; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    // effOpen, the rate, the block size and effMainsChanged(1).
    void start(float rate, int32_t blockSize);
    // effMainsChanged(0) and effClose.
    void stop();
    // processReplacing with the process level raised for the call.
    void process(float** inputs, float** outputs, int32_t frames);

private:
    SharedLibrary library;      // the plug-in's file
    AEffect* record = nullptr;  // the effect, until stop
    bool running = false;       // effMainsChanged(1) was sent
};

}  // namespace tmn::probe
