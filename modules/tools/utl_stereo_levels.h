#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "modules/family/layout_module.h"

// The 72-byte preset-data block of utl_stereo_levels (little-endian).
struct UtlStereoLevelsPresetData {
    float leftLevel;            // id 28, dB, channel 0
    float rightLevel;           // id 229, dB, channel 1
    std::uint8_t reserved[64];  // zero, kept
};
static_assert(std::is_standard_layout_v<UtlStereoLevelsPresetData>);
static_assert(sizeof(UtlStereoLevelsPresetData) == 72);
static_assert(offsetof(UtlStereoLevelsPresetData, leftLevel) == 0);
static_assert(offsetof(UtlStereoLevelsPresetData, rightLevel) == 4);
static_assert(offsetof(UtlStereoLevelsPresetData, reserved) == 8);

// A level meter per channel (instant rise, a fall once per block), a peak hold of the signed input per channel and one
// output level per channel. Stereo by default. The panel polls the meters and the peak holds without the lock.
class utl_stereo_levels : public tmn::LayoutModule {
public:
    static constexpr int kLeftLevelId = 28;
    static constexpr int kRightLevelId = 229;
    static constexpr int kMeter0Id = 129;
    static constexpr int kMeter1Id = 130;
    static constexpr int kResetPeaksId = 131;
    static constexpr int kPeak0Id = 133;
    static constexpr int kPeak1Id = 134;

    explicit utl_stereo_levels(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    int OnGetDefaultChannels() override;

protected:
    void applyFloat(int id, float value) override;
    float readFloat(int id) override;
    void prepareBlocks(float rate) override;
    tmn::LiveObjects liveLevel(int recordOffset) noexcept override;

private:
    UtlStereoLevelsPresetData data{};
    std::array<std::atomic<float>, 2> gains{1.0f, 1.0f};  // linear gain of each stored level; the level editor stores
    std::array<std::atomic<float>, 2> meters{};           // per channel, linear
    std::array<std::atomic<float>, 2> peaks{};            // largest signed input sample per channel since the reset
};
