#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "modules/family/layout_module.h"

// The 68-byte preset-data block of utl_levels (little-endian).
struct UtlLevelsPresetData {
    float outputLevel;          // id 28, dB, both channels
    std::uint8_t reserved[64];  // zero, kept
};
static_assert(std::is_standard_layout_v<UtlLevelsPresetData>);
static_assert(sizeof(UtlLevelsPresetData) == 68);
static_assert(offsetof(UtlLevelsPresetData, outputLevel) == 0);
static_assert(offsetof(UtlLevelsPresetData, reserved) == 4);

// A level meter per channel (instant rise, a fall once per block) and a peak hold of the signed input, with one output
// level for both channels. Stereo by default. The panel polls the meters and the peak hold without the lock.
class utl_levels : public tmn::LayoutModule {
public:
    static constexpr int kLevelId = 28;
    static constexpr int kMeter0Id = 129;
    static constexpr int kMeter1Id = 130;
    static constexpr int kResetPeakId = 131;
    static constexpr int kPeakId = 133;

    explicit utl_levels(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    int OnGetDefaultChannels() override;

protected:
    void applyFloat(int id, float value) override;
    float readFloat(int id) override;
    void prepareBlocks(float rate) override;
    tmn::LiveObjects liveLevel(int recordOffset) noexcept override;

private:
    UtlLevelsPresetData data{};
    std::atomic<float> gain{1.0f};               // linear gain of the stored level; the level editor stores it
    std::array<std::atomic<float>, 2> meters{};  // per channel, linear
    std::atomic<float> peak{0.0f};               // largest signed input sample since the last reset, linear
};
