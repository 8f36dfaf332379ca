#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/time_cores/compressor_rms.h"
#include "modules/family/layout_module.h"

// The 52-byte preset-data block of compressor2 (little-endian).
struct Compressor2PresetData {
    float attack;               // id 206, ms
    float release;              // id 207, ms
    float threshold;            // id 111, dB
    float ratio;                // id 110, R of R:1
    float outputLevel;          // id 113, dB
    std::uint8_t reserved[32];  // zero, kept
};
static_assert(std::is_standard_layout_v<Compressor2PresetData>);
static_assert(sizeof(Compressor2PresetData) == 52);
static_assert(offsetof(Compressor2PresetData, attack) == 0);
static_assert(offsetof(Compressor2PresetData, release) == 4);
static_assert(offsetof(Compressor2PresetData, threshold) == 8);
static_assert(offsetof(Compressor2PresetData, ratio) == 12);
static_assert(offsetof(Compressor2PresetData, outputLevel) == 16);
static_assert(offsetof(Compressor2PresetData, reserved) == 20);

// A studio compressor keyed on the averaged mean square of the input: its level in dB above the threshold is smoothed
// by attack and release and turned into a gain by the ratio. In stereo one detector sees both channels and both take
// its gain. Mono by default.
class compressor2 : public tmn::LayoutModule {
public:
    static constexpr int kCompressionId = 110;
    static constexpr int kThresholdId = 111;
    static constexpr int kOutputLevelId = 113;
    static constexpr int kGainReductionId = 120;
    static constexpr int kAttackId = 206;
    static constexpr int kReleaseId = 207;

    explicit compressor2(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // The detector and the output gain, read-only, for tests and panels.
    const qwxCompressorRMS& levelDetector() const noexcept { return detector; }
    float outputGainFactor() const noexcept { return outputGain; }

protected:
    void applyFloat(int id, float value) override;
    float readFloat(int id) override;
    void prepareBlocks(float rate) override;

private:
    Compressor2PresetData data{};  // the preset-data block
    qwxCompressorRMS detector;     // mean square, dB envelope, ratio and threshold
    float outputGain = 1.0f;       // gainFromDb(output level)
};
