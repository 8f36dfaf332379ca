#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/amp_blocks/transformer.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/genfilter_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/layout_module.h"

// The 1144-byte preset-data block of ped_bwt01 (little-endian).
struct PedBwt01PresetData {
    GenfilterSettings filterA;            // applied to a filter off the signal road
    float gain;                           // id 149, knob 0-10
    GenfilterSettings filterB;            // applied to a filter off the signal road
    GenfilterSettings filterC;            // applied to a filter off the signal road
    GenfilterSettings postFilter;         // offered for editing; its filter is off the signal road
    TonestackSettings toneStack;          // ids 1, 2, 3 are its first three floats
    float level;                          // id 28, dB
    std::uint8_t reservedRecord1[76];     // coded words kept, never read
    std::uint8_t reservedRecord2[76];     // coded words kept, never read
    float muffler;                        // id 153, knob 0-10
    float cool;                           // id 154, knob 0-10
    TubeParameters inputTube;             // input stage triode
    TubeParameters firstDistortionTube;   // first distortion triode
    TubeParameters secondDistortionTube;  // second distortion triode
    std::uint8_t reservedRecord3[76];     // coded words kept, never read
    float mix;                            // id 141, dry/wet in percent
    std::uint8_t reserved[64];            // zero, kept
};
static_assert(std::is_standard_layout_v<PedBwt01PresetData>);
static_assert(sizeof(PedBwt01PresetData) == 1144);
static_assert(offsetof(PedBwt01PresetData, filterA) == 0);
static_assert(offsetof(PedBwt01PresetData, gain) == 36);
static_assert(offsetof(PedBwt01PresetData, filterB) == 40);
static_assert(offsetof(PedBwt01PresetData, filterC) == 76);
static_assert(offsetof(PedBwt01PresetData, postFilter) == 112);
static_assert(offsetof(PedBwt01PresetData, toneStack) == 148);
static_assert(offsetof(PedBwt01PresetData, level) == 296);
static_assert(offsetof(PedBwt01PresetData, reservedRecord1) == 300);
static_assert(offsetof(PedBwt01PresetData, reservedRecord2) == 376);
static_assert(offsetof(PedBwt01PresetData, muffler) == 452);
static_assert(offsetof(PedBwt01PresetData, cool) == 456);
static_assert(offsetof(PedBwt01PresetData, inputTube) == 460);
static_assert(offsetof(PedBwt01PresetData, firstDistortionTube) == 640);
static_assert(offsetof(PedBwt01PresetData, secondDistortionTube) == 820);
static_assert(offsetof(PedBwt01PresetData, reservedRecord3) == 1000);
static_assert(offsetof(PedBwt01PresetData, mix) == 1076);
static_assert(offsetof(PedBwt01PresetData, reserved) == 1080);

// A three-valve overdrive on a low supply: cool-control tone shaping, an input triode, two distortion triodes with
// gain-dependent low passes, a small output transformer driven by the muffler control, a tone stack and a treble
// shelf, with the dry signal mixed in opposite phase and the output level. Mono by default.
class ped_bwt01 : public tmn::LayoutModule {
public:
    static constexpr int kBassId = 1;
    static constexpr int kMiddleId = 2;
    static constexpr int kTrebleId = 3;
    static constexpr int kLevelId = 28;
    static constexpr int kMixId = 141;
    static constexpr int kGainId = 149;
    static constexpr int kMufflerId = 153;
    static constexpr int kCoolId = 154;
    static constexpr int kInputStage = 0;  // valve stages, in record order
    static constexpr int kFirstDistortion = 1;
    static constexpr int kSecondDistortion = 2;

    explicit ped_bwt01(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    // The post filter, for its tweak dialog. GUI thread.
    qwxGenfilter* liveFilter(int recordOffset) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float driveGainFactor() const noexcept { return driveGain; }
    float outputGainFactor() const noexcept { return outputGain; }
    float transformerDriveFactor() const noexcept { return transformerDrive; }
    float compensationFactor() const noexcept { return compensation; }
    const qwxGenfilter& inputLowPassFilter() const noexcept { return inputLowPass; }
    const qwxGenfilter& outputLowPassFilter() const noexcept { return outputLowPass; }
    const qwxGenfilter& coolPeakFilter() const noexcept { return coolPeak; }
    const qwxGenfilter& coolShelfFilter() const noexcept { return coolShelf; }
    const qwxGenfilter& trebleShelfFilter() const noexcept { return trebleShelf; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    float processSample(float x, int c) noexcept;
    // One frame of both channels, channel c on lane c: each lane the arithmetic of processSample.
    __m128 processStereoFrame(__m128 x) noexcept;

    PedBwt01PresetData data{};     // the preset-data block
    qwxTonestack toneStack;        // from data.toneStack
    std::array<qwxTube, 3> tubes;  // from data.inputTube, data.firstDistortionTube and data.secondDistortionTube
    qwxTransformer transformer;    // the smallest size, no boost
    qwxGenfilter inputLowPass;     // low pass at the gain's corner, biquad
    qwxGenfilter coolShelf;        // 850 Hz high shelf, first-order step
    qwxGenfilter coolPeak;         // 550 Hz peak, biquad
    qwxGenfilter interStage;       // 5 kHz low pass between the distortion triodes, biquad
    qwxGenfilter outputLowPass;    // low pass at the gain's corner, biquad
    qwxGenfilter trebleShelf;      // 2500 Hz high shelf, first-order step
    std::array<qwxGenfilter, 4> recordFilters;  // from data.filterA, filterB, filterC and postFilter; off the road

    float driveGain = 0.0f;         // gain x 0.1
    float outputGain = 1.0f;        // gainFromDb(level - 20)
    float wetGain = 1.0f;           // mix x 0.01
    float dryGain = 0.0f;           // 1 - wet gain
    float transformerDrive = 0.1f;  // (muffler + 1) x 0.1
    float compensation = 10.0f;     // 1 / transformer drive
};
