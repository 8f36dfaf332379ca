#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/genfilter.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/layout_module.h"
#include "modules/family/stereo_frames.h"

// The 252-byte preset-data block of utl_tube (little-endian).
struct UtlTubePresetData {
    float inputLevel;           // id 202, dB
    TubeParameters stage;       // the valve stage, edited in place by the tube dialog
    float outputLevel;          // id 28, dB
    std::uint8_t reserved[64];  // zero, kept
};
static_assert(std::is_standard_layout_v<UtlTubePresetData>);
static_assert(sizeof(UtlTubePresetData) == 252);
static_assert(offsetof(UtlTubePresetData, inputLevel) == 0);
static_assert(offsetof(UtlTubePresetData, stage) == 4);
static_assert(offsetof(UtlTubePresetData, outputLevel) == 184);
static_assert(offsetof(UtlTubePresetData, reserved) == 188);

// One valve stage alone between an input and an output level, followed by a 25 Hz first-order high pass, so that the
// user can hear and tweak it. Mono by default.
class utl_tube : public tmn::LayoutModule {
public:
    static constexpr int kInputLevelId = 202;
    static constexpr int kOutputLevelId = 28;

    explicit utl_tube(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    int OnGetDefaultChannels() override;

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    // One frame of both channels, channel c on lane c: each lane the arithmetic of the channel loop.
    __m128 processStereoFrame(__m128 x) noexcept;

    UtlTubePresetData data{};
    qwxTube stage;            // the valve stage the record configures
    qwxGenfilter highPass;    // 25 Hz high pass after the stage: its first-order section, one history per channel
    float inputGain = 1.0f;   // linear gain of the stored input level
    float outputGain = 1.0f;  // linear gain of the stored output level
};
