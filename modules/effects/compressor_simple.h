#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/simple_compressor.h"
#include "dsp/foundation/simple_compressor_settings.h"
#include "modules/family/layout_module.h"

// The 64-byte preset-data block of compressor_simple and limiter (little-endian).
struct CompressorSimplePresetData {
    SimpleCompressorSettings settings;  // threshold (id 111), curve factor k (id 110), smoothing c44 (id 112)
    float outputLevel;                  // id 113, dB
    std::uint8_t reserved[32];          // zero, kept
};
static_assert(std::is_standard_layout_v<CompressorSimplePresetData>);
static_assert(sizeof(CompressorSimplePresetData) == 64);
static_assert(offsetof(CompressorSimplePresetData, settings) == 0);
static_assert(offsetof(CompressorSimplePresetData, outputLevel) == 28);
static_assert(offsetof(CompressorSimplePresetData, reserved) == 32);

// The pedal compressor and, with other defaults, the limiter: per channel a smoothed rectified level looked up in a
// soft-knee gain table, and a make-up gain that brings a signal at the reference level 0.125 to the output level.
// Mono by default; the channels never meet.
class compressor_simple : public tmn::LayoutModule {
public:
    static constexpr int kCompressionId = 110;
    static constexpr int kThresholdId = 111;
    static constexpr int kAttackId = 112;
    static constexpr int kOutputLevelId = 113;
    static constexpr int kGainReductionId = 120;

    explicit compressor_simple(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // The compressor of a channel (0 or 1) and the make-up gain, read-only, for tests and panels.
    const qwxSimpleCompressor& channelCompressor(int channel) const noexcept {
        return compressors[static_cast<std::size_t>(channel)];
    }
    float makeUpGain() const noexcept { return makeUp; }

protected:
    // The default set of the registry name: the pedal compressor's or the limiter's.
    compressor_simple(tmn::ModuleHost* host, const char* registryName, tmn::PresetLayout layout);

    void applyFloat(int id, float value) override;
    float readFloat(int id) override;
    float toStoredWord(int id, float value) override;
    float fromStoredWord(int id, float word) override;
    void prepareBlocks(float rate) override;

private:
    // Re-prepares both compressors from the record at their rate, keeping the envelopes, then the make-up gain.
    void rebuildCurves();
    void updateMakeUp() noexcept;

    CompressorSimplePresetData data{};               // the preset-data block
    std::array<qwxSimpleCompressor, 2> compressors;  // per channel, from data.settings
    float makeUp = 1.0f;                             // gainFromDb(output level) / G(0.125)
};

// The limiter: the same module with a higher threshold, a steep curve and its own attack; its panel has no
// compression control, so its curve factor stays as stored.
class limiter : public compressor_simple {
public:
    explicit limiter(tmn::ModuleHost* host);
};
