#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/diode.h"
#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/genfilter_settings.h"
#include "modules/family/layout_module.h"

// The 404-byte preset-data block of ped_guvnor (little-endian).
struct PedGuvnorPresetData {
    GenfilterSettings preShape;      // filter before the first gain stage
    float gain;                      // id 149, knob 0-10
    GenfilterSettings gainLowPass;   // frequency follows the gain once id 149 is set
    GenfilterSettings gainHighPass;  // frequency follows the gain once id 149 is set
    GenfilterSettings postFilter;    // after the tone stack
    GenfilterSettings spareFilter;   // prepared, not on the signal road
    TonestackSettings toneStack;     // ids 1, 2, 3 are its first three floats
    float level;                     // id 28, dB
    float mix;                       // id 141, dry/wet in percent
    std::uint8_t reserved[64];       // zero, kept
};
static_assert(std::is_standard_layout_v<PedGuvnorPresetData>);
static_assert(sizeof(PedGuvnorPresetData) == 404);
static_assert(offsetof(PedGuvnorPresetData, preShape) == 0);
static_assert(offsetof(PedGuvnorPresetData, gain) == 36);
static_assert(offsetof(PedGuvnorPresetData, gainLowPass) == 40);
static_assert(offsetof(PedGuvnorPresetData, gainHighPass) == 76);
static_assert(offsetof(PedGuvnorPresetData, postFilter) == 112);
static_assert(offsetof(PedGuvnorPresetData, spareFilter) == 148);
static_assert(offsetof(PedGuvnorPresetData, toneStack) == 184);
static_assert(offsetof(PedGuvnorPresetData, level) == 332);
static_assert(offsetof(PedGuvnorPresetData, mix) == 336);
static_assert(offsetof(PedGuvnorPresetData, reserved) == 340);

// A two-stage overdrive on a 9-volt rail: a first gain stage limited by the rails 0 and 9, a gain-dependent band pass,
// an op-amp stage of gain 68 limited again, an inverting hard diode clipper, a three-band tone stack and a post
// filter, with a dry/wet mix and the output level. Mono by default.
class ped_guvnor : public tmn::LayoutModule {
public:
    static constexpr int kBassId = 1;
    static constexpr int kMiddleId = 2;
    static constexpr int kTrebleId = 3;
    static constexpr int kLevelId = 28;
    static constexpr int kMixId = 141;
    static constexpr int kGainId = 149;

    explicit ped_guvnor(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    // The pre-shape filter and the post filter, for their tweak dialogs. GUI thread.
    qwxGenfilter* liveFilter(int recordOffset) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float driveGainFactor() const noexcept { return driveGain; }
    float outputGainFactor() const noexcept { return outputGain; }
    float wetGainFactor() const noexcept { return wetGain; }
    float dryGainFactor() const noexcept { return dryGain; }
    const qwxGenfilter& gainLowPassFilter() const noexcept { return gainLowPass; }
    const qwxGenfilter& gainHighPassFilter() const noexcept { return gainHighPass; }
    const qwxGenfilter& dcBlockerFilter() const noexcept { return dcBlocker; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    float processSample(float x, int c) noexcept;

    PedGuvnorPresetData data{};  // the preset-data block
    qwxTonestack toneStack;      // from data.toneStack
    qwxGenfilter preShape;       // from data.preShape, first-order step
    qwxGenfilter gainLowPass;    // from data.gainLowPass, then the gain's frequency; first-order step
    qwxGenfilter gainHighPass;   // from data.gainHighPass, then the gain's frequency; first-order step
    qwxGenfilter postFilter;     // from data.postFilter, biquad
    qwxGenfilter spareFilter;    // from data.spareFilter, off the signal road
    qwxGenfilter dcBlocker;      // 15 Hz high pass after the second stage, first-order step
    qwxGenfilter smoothing1;     // low pass at 0.375 x rate after the first stage, biquad
    qwxGenfilter smoothing2;     // the same before the clipper
    qwxGenfilter smoothing3;     // the same after the clipper
    qwxDiode clipper;            // type 8 hard clipper

    float driveGain = 0.0f;   // gain x 6.4
    float outputGain = 1.0f;  // gainFromDb(level - 19)
    float wetGain = 1.0f;     // mix x 0.01
    float dryGain = 0.0f;     // 1 - wet gain
};
