#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/modules/stereo_sine_blocks.h"
#include "engine/module/module_core.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/headless_engine.h"

namespace tmn::bench {

inline constexpr float kModuleBenchRate = 48000.0f;

// Sets a module's parameters before it is prepared.
using ModuleBenchSetup = std::function<void(qwxModuleCore&)>;

// A stereo engine at 48 kHz whose chain holds one module, made through its registry creator, in its default channel
// mode or in stereo, set up and prepared.
class ModuleBenchEngine : public tmn::test::HeadlessEngine {
public:
    ModuleBenchEngine(const char* registryName, bool defaultChannelMode, const ModuleBenchSetup& setup = {}) {
        setChannels(2);
        setSampleRate(kModuleBenchRate);
        editableChain().push_back(moduleCreatorFor(registryName)(this));
        if (defaultChannelMode) {
            module().resetChannelMode();
        }
        if (setup) {
            setup(module());
        }
        module().prepare();
        prepareProcessing();
    }
    qwxModuleCore& module() { return *editableChain().back(); }
};

// The engine with the module through its block entry; range(0) is the frames per block, range(1) 1 for the
// module's default channel mode (mono for the amplifier family) or 2 for stereo. The label names the module, the
// variant its setup gives, and the channel mode.
inline void runModuleBench(benchmark::State& state, const char* registryName, const ModuleBenchSetup& setup = {},
                           const std::string& variant = {}) {
    const int frames = static_cast<int>(state.range(0));
    const bool defaultMode = state.range(1) == 1;
    ModuleBenchEngine engine(registryName, defaultMode, setup);
    runStereoSineBlocks(state, engine, frames, kModuleBenchRate);
    state.SetLabel(std::string(registryName) + (variant.empty() ? "" : " " + variant) +
                   (defaultMode ? " default" : " stereo"));
}

}  // namespace tmn::bench
