#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/diode.h"
#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/genfilter_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/layout_module.h"

// The 1404-byte preset-data block of pre_02 (little-endian).
struct Pre02PresetData {
    float cleanLevel;                      // id 106 "Gain type 1", knob 0-10
    float distortionDrive;                 // id 107 "Gain type 2", knob 0-10
    float outputLevel;                     // id 28, dB
    TonestackSettings tonestack;           // ids 1, 2, 3 are its first three floats
    TubeParameters inputStage;             // input triode feeding both paths
    TubeParameters cleanStage1;            // clean path, first triode
    TubeParameters cleanStage2;            // clean path, second triode
    std::uint8_t reservedStages[360];      // two valve slots, zero, applied to nothing
    GenfilterSettings cleanHighPass;       // clean path, after the level control
    GenfilterSettings distortionHighPass;  // distortion path, before the clippers
    GenfilterSettings spareFilter;         // prepared, used by no step of the path
    GenfilterSettings cleanLowPass;        // clean path, after the second triode
    GenfilterSettings distortionLowPass;   // distortion path, last filter
    GenfilterSettings distortionShelf;     // distortion path, after the clippers
    std::uint8_t reserved[128];            // zero, kept
};
static_assert(std::is_standard_layout_v<Pre02PresetData>);
static_assert(sizeof(Pre02PresetData) == 1404);
static_assert(offsetof(Pre02PresetData, distortionDrive) == 4);
static_assert(offsetof(Pre02PresetData, outputLevel) == 8);
static_assert(offsetof(Pre02PresetData, tonestack) == 12);
static_assert(offsetof(Pre02PresetData, inputStage) == 160);
static_assert(offsetof(Pre02PresetData, cleanStage1) == 340);
static_assert(offsetof(Pre02PresetData, cleanStage2) == 520);
static_assert(offsetof(Pre02PresetData, reservedStages) == 700);
static_assert(offsetof(Pre02PresetData, cleanHighPass) == 1060);
static_assert(offsetof(Pre02PresetData, distortionHighPass) == 1096);
static_assert(offsetof(Pre02PresetData, spareFilter) == 1132);
static_assert(offsetof(Pre02PresetData, cleanLowPass) == 1168);
static_assert(offsetof(Pre02PresetData, distortionLowPass) == 1204);
static_assert(offsetof(Pre02PresetData, distortionShelf) == 1240);
static_assert(offsetof(Pre02PresetData, reserved) == 1276);

// A preamplifier whose input triode feeds a clean path of two triodes and a distortion path of two diode clippers in
// series, summed before a common tone stack. No power supply: the stages run without sag.
class pre_02 : public tmn::LayoutModule {
public:
    static constexpr int kInputStage = 0;  // valve stages, in record order
    static constexpr int kCleanStage1 = 1;
    static constexpr int kCleanStage2 = 2;

    explicit pre_02(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    qwxGenfilter* liveFilter(int recordOffset) noexcept override;

    // The clipper pair of the distortion path on u: the second clipper on u + 0.4, the offset taken off again, then
    // the first clipper; each with the sign of its input, +1 at exactly 0. Audio thread.
    float clipDistortion(float u) const noexcept;

    // Live blocks and cached values, read-only, for tests and panels.
    float cleanLevelFactor() const noexcept { return cleanLevel; }
    float distortionLevelFactor() const noexcept { return distortionLevel; }
    float outputGainFactor() const noexcept { return outputGain; }
    const qwxDiode& firstClipper() const noexcept { return clipper1; }
    const qwxDiode& secondClipper() const noexcept { return clipper2; }
    const qwxGenfilter& spareFilterBlock() const noexcept { return spare; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    // One sample of channel c.
    float processSample(float x, int c) noexcept;
    // One frame of both channels, channel c on lane c: each lane the arithmetic of processSample.
    __m128 processStereoFrame(__m128 x) noexcept;

    Pre02PresetData data{};           // the preset-data block
    qwxGenfilter cleanHighPass;       // from data.cleanHighPass, first-order step, flushed per block
    qwxGenfilter cleanLowPass;        // from data.cleanLowPass
    qwxGenfilter distortionLowPass;   // from data.distortionLowPass
    qwxGenfilter distortionHighPass;  // from data.distortionHighPass
    qwxGenfilter distortionShelf;     // from data.distortionShelf
    qwxGenfilter spare;               // from data.spareFilter, never run
    std::array<qwxTube, 3> tubes;     // from data.inputStage, data.cleanStage1 and data.cleanStage2
    qwxDiode clipper1;                // the clipper that acts second
    qwxDiode clipper2;                // the clipper that acts first
    qwxTonestack tonestack;           // from data.tonestack

    float cleanLevel = 0.0f;       // tapered "Gain type 1"
    float distortionLevel = 0.0f;  // tapered "Gain type 2"
    float outputGain = 1.0f;       // gainFromDb(level - (gain 1 + gain 2) / 6 - 16)
};
