#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/diode.h"
#include "dsp/foundation/genfilter.h"
#include "modules/family/layout_module.h"

// The 92-byte preset-data block of ped_screamer (little-endian).
struct PedScreamerPresetData {
    float drive;                // id 51, knob 0-10
    float tone;                 // id 52, knob 0-10
    float level;                // id 109, dB
    std::int32_t germanium;     // id 60, switch: germanium diode when on, silicon when off
    float mix;                  // id 141, dry/wet in percent
    float bass;                 // id 12, bass shelf gain in dB
    float mid;                  // id 16, mid peak gain in dB
    std::uint8_t reserved[64];  // zero, kept
};
static_assert(std::is_standard_layout_v<PedScreamerPresetData>);
static_assert(sizeof(PedScreamerPresetData) == 92);
static_assert(offsetof(PedScreamerPresetData, drive) == 0);
static_assert(offsetof(PedScreamerPresetData, tone) == 4);
static_assert(offsetof(PedScreamerPresetData, level) == 8);
static_assert(offsetof(PedScreamerPresetData, germanium) == 12);
static_assert(offsetof(PedScreamerPresetData, mix) == 16);
static_assert(offsetof(PedScreamerPresetData, bass) == 20);
static_assert(offsetof(PedScreamerPresetData, mid) == 24);
static_assert(offsetof(PedScreamerPresetData, reserved) == 28);

// An op-amp overdrive: amplified input, high pass, diode curve added to the clean input, low pass, tone, bass and
// mid shaping, then a dry/wet mix and the output level. Mono by default.
class ped_screamer : public tmn::LayoutModule {
public:
    static constexpr int kBassId = 12;
    static constexpr int kMidId = 16;
    static constexpr int kDriveId = 51;
    static constexpr int kToneId = 52;
    static constexpr int kGermaniumId = 60;
    static constexpr int kLevelId = 109;
    static constexpr int kMixId = 141;

    explicit ped_screamer(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float driveGainFactor() const noexcept { return driveGain; }
    float outputGainFactor() const noexcept { return outputGain; }
    float wetGainFactor() const noexcept { return wetGain; }
    float dryGainFactor() const noexcept { return dryGain; }
    const qwxGenfilter& inputHighPassFilter() const noexcept { return inputHighPass; }
    const qwxGenfilter& clipLowPassFilter() const noexcept { return clipLowPass; }
    const qwxGenfilter& toneShelfFilter() const noexcept { return toneShelf; }
    const qwxGenfilter& bassShelfFilter() const noexcept { return bassShelf; }
    const qwxGenfilter& midPeakFilter() const noexcept { return midPeak; }
    // The diode curve in use.
    const qwxDiode& clippingDiode() const noexcept { return *diode; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    void prepareBlocks(float rate) override;

private:
    float processSample(float x, int c) noexcept;

    PedScreamerPresetData data{};  // the preset-data block
    qwxGenfilter inputHighPass;    // 720 Hz high pass, first-order step
    qwxGenfilter clipLowPass;      // 723 Hz low pass after the clipper, first-order step
    qwxGenfilter toneShelf;        // high shelf from the tone tables, first-order step
    qwxGenfilter bassShelf;        // 190 Hz low shelf, first-order step
    qwxGenfilter midPeak;          // 450 Hz peak, biquad
    // Both diode curves are built at construction, so the switch selects one without allocating.
    qwxDiode siliconDiode;            // type 1
    qwxDiode germaniumDiode;          // type 2
    const qwxDiode* diode = nullptr;  // the one the switch selects

    float driveGain = 10.0f;  // (drive + 1) x 10
    float outputGain = 1.0f;  // gainFromDb(level - 0.25 x drive - 16)
    float wetGain = 1.0f;     // mix x 0.01
    float dryGain = 0.0f;     // 1 - wet gain
};
