#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/diode.h"
#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/rectifier.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/signal_split.h"
#include "modules/family/layout_module.h"

// The 152-byte preset-data block of ped_bwt03 (little-endian).
struct PedBwt03PresetData {
    float gain;                  // id 106, knob 0-10
    float turbo;                 // id 107, knob 0-10
    float sag;                   // id 154, knob 0-10
    float tone;                  // id 3, knob 0-10
    float mix;                   // id 141, dry/wet in percent
    float level;                 // id 28, dB
    std::uint8_t reserved[128];  // zero, kept
};
static_assert(std::is_standard_layout_v<PedBwt03PresetData>);
static_assert(sizeof(PedBwt03PresetData) == 152);
static_assert(offsetof(PedBwt03PresetData, gain) == 0);
static_assert(offsetof(PedBwt03PresetData, turbo) == 4);
static_assert(offsetof(PedBwt03PresetData, sag) == 8);
static_assert(offsetof(PedBwt03PresetData, tone) == 12);
static_assert(offsetof(PedBwt03PresetData, mix) == 16);
static_assert(offsetof(PedBwt03PresetData, level) == 20);
static_assert(offsetof(PedBwt03PresetData, reserved) == 24);

// A three-stage diode distortion on a sagging supply: a gain-dependent input high pass, a turbo peak, a pot divider,
// three clipping stages with low passes and bias-removing high passes, and a per-channel supply that the output
// drains and that recharges slowly, so that every preparation swells in over about a second. Mono by default.
class ped_bwt03 : public tmn::LayoutModule {
public:
    static constexpr int kToneId = 3;
    static constexpr int kLevelId = 28;
    static constexpr int kGainId = 106;
    static constexpr int kTurboId = 107;
    static constexpr int kMixId = 141;
    static constexpr int kSagId = 154;

    explicit ped_bwt03(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float turboGainFactor() const noexcept { return turboGain; }
    float sagDriveFactor() const noexcept { return sagDrive; }
    float sagGainFactor() const noexcept { return sagGain; }
    float outputGainFactor() const noexcept { return outputGain; }
    const qwxSignalSplit& dividerAStage() const noexcept { return dividerA; }
    const qwxSignalSplit& dividerBStage() const noexcept { return dividerB; }
    const qwxGenfilter& inputHighPassFilter() const noexcept { return inputHighPass; }
    const qwxGenfilter& lowShelfFilter() const noexcept { return lowShelf; }
    const qwxGenfilter& toneShelfFilter() const noexcept { return toneShelf; }
    const qwxGenfilter& turboPeakFilter() const noexcept { return turboPeak; }
    const qwxGenfilter& interStageLowPass(int stage) const noexcept { return lowPasses[stage]; }
    const qwxRectifier& powerSupply() const noexcept { return supply; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    float processSample(float x, int c) noexcept;
    // One frame of both channels, channel c on lane c: each lane the arithmetic of processSample.
    __m128 processStereoFrame(__m128 x) noexcept;

    PedBwt03PresetData data{};                   // the preset-data block
    qwxSignalSplit dividerA;                     // filters and divides before stage 1
    qwxSignalSplit dividerB;                     // divides the input of stage 3
    std::array<qwxDiode, 3> clippers;            // stage 1 and 2 (type 9), stage 3 (type 10)
    PowerSupplySettings supplySettings{};        // the supply model's fixed record
    qwxRectifier supply;                         // per-channel supply value and its filters
    qwxGenfilter inputHighPass;                  // gain-dependent high pass, first-order step
    qwxGenfilter turboPeak;                      // 1400 Hz peak, biquad
    std::array<qwxGenfilter, 3> lowPasses;       // after each clipping stage, first-order step
    std::array<qwxGenfilter, 3> biasHighPasses;  // remove the +5 bias after each stage, first-order step
    qwxGenfilter lowShelf;                       // gain-dependent low shelf, first-order step
    qwxGenfilter toneShelf;                      // high shelf of the tone control, first-order step

    float turboGain = 1.0f;   // gainFromDb(2 x turbo)
    float sagDrive = 0.0f;    // 2.5 x sag
    float sagGain = 1.0f;     // gainFromDb(0.67 x sag)
    float wetGain = 1.0f;     // mix x 0.01
    float dryGain = 0.0f;     // 1 - wet gain
    float outputGain = 1.0f;  // gainFromDb(level - 28 - (0.5 x turbo + 0.5 x gain))
};
