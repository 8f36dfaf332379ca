#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vst2_interface.h"
#include "plugin/vst_wrapper.h"
#include "tests/support/temp_installation.h"

class qwxGenericNative;

namespace tmn::test {

// A host for effects made in this process through the plug-in's entry: answers the version, 48 kHz and 256 frames
// and counts each opcode it is asked.
struct TestHost {
    static std::atomic<intptr_t> versionAnswer;  // what audioMasterVersion answers
    static std::atomic<int> calls[64];           // host opcodes asked, by number
    static intptr_t callback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float);
};

// One effect made through the entry, closed by the destructor unless the test closed it.
class HostedEffect {
public:
    HostedEffect();
    ~HostedEffect();
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    AEffect* record() const { return effect; }
    // What a host does before it plays: effOpen, 48 kHz, 256 frames, effMainsChanged 1.
    void start();
    qwxVSTWrapper& wrapper() const;
    qwxGenericNative& engine() const;
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    // The chunk effGetChunk answers, copied.
    std::vector<uint8_t> chunk();
    // effSetChunk with a copy of the bytes.
    void setChunk(std::vector<uint8_t> bytes);
    // Puts the registry's modules of these names at the chain's end; false when a name is not in the registry.
    bool appendModules(const std::vector<std::string>& names);
    // Runs frames of two channels (separate buffers) and answers the outputs.
    std::vector<std::vector<float>> process(const std::vector<float>& input, int frames);
    void close();

private:
    AEffect* effect = nullptr;  // the host's handle, null once closed
};

// The chunk of an effect's chain that holds the registry's modules of these names, in order.
std::vector<uint8_t> chainOf(const std::vector<std::string>& modules);

// A temporary installation for the life of a test, with the folders stored.
class PluginFixtureBase {
protected:
    TempInstallation installation;
};

}  // namespace tmn::test
