#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/genfilter.h"
#include "dsp/time_cores/delayline.h"
#include "modules/family/layout_module.h"

// The 156-byte preset-data block of stereo_delay (little-endian).
struct StereoDelayPresetData {
    float leftLevel;             // id 129, dB
    float rightLevel;            // id 130, dB
    float leftDelay;             // id 140, ms
    float rightDelay;            // id 232, ms
    std::int32_t ambience;       // id 19, switch: the distance model
    std::uint8_t reserved[136];  // zero, kept
};
static_assert(std::is_standard_layout_v<StereoDelayPresetData>);
static_assert(sizeof(StereoDelayPresetData) == 156);
static_assert(offsetof(StereoDelayPresetData, leftLevel) == 0);
static_assert(offsetof(StereoDelayPresetData, rightLevel) == 4);
static_assert(offsetof(StereoDelayPresetData, leftDelay) == 8);
static_assert(offsetof(StereoDelayPresetData, rightDelay) == 12);
static_assert(offsetof(StereoDelayPresetData, ambience) == 16);
static_assert(offsetof(StereoDelayPresetData, reserved) == 20);

// Delays the left and the right channel by separate short times with separate levels; the ambience switch adds a
// distance model (a low pass and an attenuation that grow with the delay). No feedback, no mixing between channels.
// Stereo by default.
class stereo_delay : public tmn::LayoutModule {
public:
    static constexpr int kAmbienceId = 19;
    static constexpr int kLeftLevelId = 129;
    static constexpr int kRightLevelId = 130;
    static constexpr int kLeftDelayId = 140;
    static constexpr int kRightDelayId = 232;

    explicit stereo_delay(tmn::ModuleHost* host);

    int OnGetDefaultChannels() override;
    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks of a channel (0 left, 1 right), read-only, for tests.
    float gain(int channel) const noexcept { return gains[channel]; }
    float attenuation(int channel) const noexcept { return attenuations[channel]; }
    bool ambienceOn() const noexcept { return ambience; }
    const qwxDelayline& line(int channel) const noexcept { return lines[channel]; }
    const qwxGenfilter& distanceFilter(int channel) const noexcept { return filters[channel]; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    void prepareBlocks(float rate) override;

private:
    // A channel's delay: the line's delay, the attenuation and the low pass's corner.
    void setChannelDelay(int channel, float milliseconds) noexcept;

    StereoDelayPresetData data{};          // the preset-data block
    qwxDelayline lines[2];                 // 150 ms per channel
    qwxGenfilter filters[2];               // distance low pass per channel, first-order section only
    float gains[2] = {1.0f, 1.0f};         // gainFromDb(level) per channel
    float attenuations[2] = {1.0f, 1.0f};  // e^(-0.03 x delay) per channel
    bool ambience = false;                 // the distance model acts
};
