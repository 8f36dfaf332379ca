#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "bench/modules/stereo_sine_blocks.h"
#include "modules/product/module_creators.h"
#include "tests/support/headless_engine.h"

namespace tmn::bench {

// A 48 kHz stereo engine running one module of the registry, made through its creator, in its default channel mode
// or in stereo, prepared.
class ModuleBenchEngine : public tmn::test::HeadlessEngine {
public:
    static constexpr float kRate = 48000.0f;

    ModuleBenchEngine(const char* registryName, bool defaultChannelMode) {
        setChannels(2);
        setSampleRate(kRate);
        editableChain().push_back(moduleCreatorFor(registryName)(this));
        if (defaultChannelMode) {
            editableChain().back()->resetChannelMode();
        }
        editableChain().back()->prepare();
        prepareProcessing();
    }
};

// The engine's block entry over the module: arguments frames and channels (1: the module's default mode, a mono
// module; 2: stereo), labelled "<registry name> mono" or "<registry name> stereo", with the counter rt_factor.
inline void runModuleInEngine(benchmark::State& state, const char* registryName) {
    const int frames = static_cast<int>(state.range(0));
    ModuleBenchEngine engine(registryName, state.range(1) == 1);
    runStereoSineBlocks(state, engine, frames, ModuleBenchEngine::kRate);
    state.SetLabel(std::string(registryName) + (state.range(1) == 1 ? " mono" : " stereo"));
}

}  // namespace tmn::bench
