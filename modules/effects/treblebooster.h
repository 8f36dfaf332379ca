#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/genfilter.h"
#include "modules/family/layout_module.h"

// The 76-byte preset-data block of treblebooster (little-endian).
struct TrebleboosterPresetData {
    float gain;                 // id 149, knob 0-10
    float cool;                 // id 154, knob 0-10
    float noiseControl;         // id 205, knob 0-10
    std::uint8_t reserved[64];  // zero, kept
};
static_assert(std::is_standard_layout_v<TrebleboosterPresetData>);
static_assert(sizeof(TrebleboosterPresetData) == 76);
static_assert(offsetof(TrebleboosterPresetData, gain) == 0);
static_assert(offsetof(TrebleboosterPresetData, cool) == 4);
static_assert(offsetof(TrebleboosterPresetData, noiseControl) == 8);
static_assert(offsetof(TrebleboosterPresetData, reserved) == 12);

// A treble booster: a loud high pass whose corner and level follow gain and cool, two high shelves that cut the
// extreme treble as cool rises, and a noise-control low pass. No clipping, no dry path. Mono by default.
class treblebooster : public tmn::LayoutModule {
public:
    static constexpr int kGainId = 149;
    static constexpr int kCoolId = 154;
    static constexpr int kNoiseControlId = 205;

    explicit treblebooster(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Live filters, read-only, for tests and panels.
    const qwxGenfilter& boostHighPassFilter() const noexcept { return boostHighPass; }
    const qwxGenfilter& trebleShelfFilter(int index) const noexcept { return index == 0 ? trebleShelf1 : trebleShelf2; }
    const qwxGenfilter& noiseLowPassFilter() const noexcept { return noiseLowPass; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    TrebleboosterPresetData data{};  // the preset-data block
    qwxGenfilter boostHighPass;      // high pass with the boost as its output level, biquad
    qwxGenfilter trebleShelf1;       // 10 kHz high shelf, biquad
    qwxGenfilter trebleShelf2;       // the same again
    qwxGenfilter noiseLowPass;       // noise-control low pass, biquad
};
