#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "modules/family/layout_module.h"

// The 32-byte preset-data block of fx_width (little-endian).
struct FxWidthPresetData {
    float width;                // id 145, knob 0-10; 5 leaves the stereo image as it is
    std::int32_t invert;        // id 19, switch word: both channels change polarity
    std::uint8_t reserved[24];  // zero, kept
};
static_assert(std::is_standard_layout_v<FxWidthPresetData>);
static_assert(sizeof(FxWidthPresetData) == 32);
static_assert(offsetof(FxWidthPresetData, width) == 0);
static_assert(offsetof(FxWidthPresetData, invert) == 4);
static_assert(offsetof(FxWidthPresetData, reserved) == 8);

// The guide's example module: scales the side signal (left minus right) of a stereo block, from mono at 0 through
// the image as it is at 5 to twice the width at 10, and turns the polarity of both channels. Stereo by default; a
// mono block only changes polarity.
class fx_width : public tmn::LayoutModule {
public:
    static constexpr int kWidthId = 145;  // "Stereo width", 0-10
    static constexpr int kInvertId = 19;  // "Enable or disable feature 1", a switch

    explicit fx_width(tmn::ModuleHost* host);

    int OnGetDefaultChannels() override;
    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values, read-only, for tests.
    float sideGain() const noexcept { return side; }
    float polarity() const noexcept { return sign; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    void prepareBlocks(float rate) override;

private:
    FxWidthPresetData data{};  // the preset-data block
    float side = 1.0f;         // gain of the side signal, width / 5
    float sign = 1.0f;         // -1 while the polarity is inverted, else 1
};
