// The engine running amp_07 and amp_08 alone through its block entry at 48 kHz in stereo, in their default mono channel
// mode and in stereo, in the channel settings that change their path, beside amp_01's cases of the same binary. The
// counter rt_factor is processing time over audio time.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/modules/module_bench_engine.h"

namespace {

// A switch sent before the run, and the label it adds; an empty setting sends nothing.
struct ChannelSetting {
    int switchId;
    bool on;
    const char* label;
};

void engineWithAmp(benchmark::State& state, const char* registryName, ChannelSetting setting) {
    const int frames = static_cast<int>(state.range(0));
    const bool defaultMode = state.range(1) == 1;
    tmn::bench::ModuleBenchEngine engine(registryName, defaultMode);
    if (setting.switchId >= 0) {
        engine.module().setSwitchParameter(setting.switchId, setting.on);
    }
    tmn::bench::runStereoSineBlocks(state, engine, frames, tmn::bench::kModuleBenchRate);
    std::string label = std::string(registryName) + (defaultMode ? " mono" : " stereo");
    if (*setting.label != '\0') {
        label += std::string(" ") + setting.label;
    }
    state.SetLabel(label);
}

constexpr ChannelSetting kDefaults{-1, false, ""};
constexpr ChannelSetting kTypeB{181, true, "type B"};
constexpr ChannelSetting kTypeD{183, true, "type D"};
constexpr ChannelSetting kCleanOn{4, true, "Clean on"};
constexpr ChannelSetting kCleanOff{4, false, "Clean off"};

BENCHMARK_CAPTURE(engineWithAmp, amp_07, "amp_07", kDefaults)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithAmp, amp_07_type_B, "amp_07", kTypeB)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithAmp, amp_07_type_D, "amp_07", kTypeD)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithAmp, amp_08_clean_on, "amp_08", kCleanOn)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithAmp, amp_08_clean_off, "amp_08", kCleanOff)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
