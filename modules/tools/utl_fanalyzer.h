#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/time_cores/delayline.h"
#include "modules/family/layout_module.h"

// The 80-byte preset-data block of utl_fanalyzer (little-endian): the panel's display settings.
struct UtlFanalyzerPresetData {
    float axisNonLinearity;     // id 41, non-linearity of the frequency axis
    float displayOffsetDb;      // id 50, the display shows -96 - offset .. -offset dB
    std::int32_t runningMean;   // id 49, switch word
    std::int32_t slowRefresh;   // id 137, switch word
    std::uint8_t reserved[64];  // zero, kept
};
static_assert(std::is_standard_layout_v<UtlFanalyzerPresetData>);
static_assert(sizeof(UtlFanalyzerPresetData) == 80);
static_assert(offsetof(UtlFanalyzerPresetData, axisNonLinearity) == 0);
static_assert(offsetof(UtlFanalyzerPresetData, displayOffsetDb) == 4);
static_assert(offsetof(UtlFanalyzerPresetData, runningMean) == 8);
static_assert(offsetof(UtlFanalyzerPresetData, slowRefresh) == 12);
static_assert(offsetof(UtlFanalyzerPresetData, reserved) == 16);

// The frequency analyser: passes the signal unchanged and keeps its most recent 1024 samples per channel for the
// panel, which windows, transforms and draws them. The stored values are the panel's display settings.
class utl_fanalyzer : public tmn::LayoutModule {
public:
    static constexpr int kAxisNonLinearityId = 41;
    static constexpr int kRunningMeanId = 49;
    static constexpr int kDisplayOffsetId = 50;
    static constexpr int kChannel0SamplesId = 135;
    static constexpr int kChannel1SamplesId = 136;
    static constexpr int kSlowRefreshId = 137;
    static constexpr int kRingSamples = 1024;

    explicit utl_fanalyzer(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    int OnGetDefaultChannels() override;
    // 135 and 136: up to min(count, 1024) samples of channel 0 or 1, from the ring's oldest sample backwards through
    // the newest; none for a count of 0 or less, or before the first preparation. GUI thread, under engineLock.
    bool OnGetArrayParameter(int id, float* out, int count) override;

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    UtlFanalyzerPresetData data{};
    std::array<qwxDelayline, 2> rings;  // the recent samples of each channel; empty until the first preparation
};
