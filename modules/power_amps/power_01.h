#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/rectifier.h"
#include "dsp/amp_blocks/transformer.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/genfilter_settings.h"
#include "dsp/foundation/simple_compressor.h"
#include "dsp/foundation/simple_compressor_settings.h"
#include "dsp/valve/tube.h"
#include "modules/family/layout_module.h"
#include "modules/family/output_stage.h"
#include "modules/family/stereo_frames.h"

// An 80-byte record that power_01 stores and restores but never reads.
struct Power01KeptRecord {
    float word0;            // coded default 0
    float word1;            // coded default 10
    std::int32_t word2;     // coded default 0
    std::uint8_t rest[68];  // zero, kept
};
static_assert(sizeof(Power01KeptRecord) == 80);

// The 968-byte preset-data block of power_01 (little-endian).
struct Power01PresetData {
    float drive;                          // id 23, knob 0-10
    float outputLevel;                    // id 28, dB
    Power01KeptRecord keptRecord;         // stored, never read
    TubeParameters inputStage;            // input triode
    TubeParameters secondTriode;          // triode after the drive
    TubeParameters outputStage;           // pentode output stage
    SimpleCompressorSettings compressor;  // input compressor of both channels
    PowerSupplySlot supply;               // power supply
    TransformerSlot transformer;          // output transformer size word
    GenfilterSettings afterTransformer;   // character filter after the transformer
    GenfilterSettings beforeTransformer;  // character filter before the transformer
    std::uint8_t reserved[92];            // zero, kept
};
static_assert(std::is_standard_layout_v<Power01PresetData>);
static_assert(sizeof(Power01PresetData) == 968);
static_assert(offsetof(Power01PresetData, outputLevel) == 4);
static_assert(offsetof(Power01PresetData, keptRecord) == 8);
static_assert(offsetof(Power01PresetData, inputStage) == 88);
static_assert(offsetof(Power01PresetData, secondTriode) == 268);
static_assert(offsetof(Power01PresetData, outputStage) == 448);
static_assert(offsetof(Power01PresetData, compressor) == 628);
static_assert(offsetof(Power01PresetData, supply) == 656);
static_assert(offsetof(Power01PresetData, transformer) == 736);
static_assert(offsetof(Power01PresetData, afterTransformer) == 804);
static_assert(offsetof(Power01PresetData, beforeTransformer) == 840);
static_assert(offsetof(Power01PresetData, reserved) == 876);

// A power amplifier: a per-channel input compressor, an input triode, a second triode behind the drive control, a
// pentode output stage with supply sag, and two character filters around the output transformer.
class power_01 : public tmn::LayoutModule {
public:
    static constexpr int kInputStage = 0;  // valve stages, in record order
    static constexpr int kSecondTriode = 1;
    static constexpr int kOutputStage = 2;

    explicit power_01(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    qwxGenfilter* liveFilter(int recordOffset) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float driveTaperFactor() const noexcept { return driveTaper; }
    float outputGainFactor() const noexcept { return outputGain; }
    const qwxSimpleCompressor& inputCompressor(int channel) const noexcept {
        return compressors[static_cast<std::size_t>(channel)];
    }
    const qwxRectifier& powerSupply() const noexcept { return rectifier; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    // One sample of channel c.
    float processSample(float x, int c) noexcept;
    // Frames of both channels in place (count at most kStereoChunkFrames), channel c on lane c: each lane the
    // arithmetic of processSample. Three passes over the frames: the compressors and the input stage's grid input;
    // the loop through the supply (each frame's valves read the supply the frame before left); the filters and the
    // transformer after the output stage.
    void processStereoChunk(float* left, float* right, int count) noexcept;
    void runInputStages(const float* left, const float* right, int count) noexcept;
    void runSupplyLoop(int count) noexcept;
    void runOutputStages(float* left, float* right, int count) noexcept;

    Power01PresetData data{};                        // the preset-data block
    std::array<qwxSimpleCompressor, 2> compressors;  // per channel, from data.compressor
    std::array<qwxTube, 3> tubes;                    // from data.inputStage, data.secondTriode, data.outputStage
    qwxGenfilter beforeTransformer;                  // from data.beforeTransformer
    qwxTransformer transformer;                      // from data.transformer
    qwxGenfilter afterTransformer;                   // from data.afterTransformer
    qwxRectifier rectifier;                          // from data.supply
    tmn::OutputStage outputStage;                    // the output stage's push-pull or single-ended step

    float driveTaper = 0.0f;                           // reverseLogTaperSoft(0.1 x drive)
    float outputGain = 1.0f;                           // gainFromDb(level - drive - 32)
    __m128 grid[tmn::kStereoChunkFrames] = {};         // the input stage's grid input, then the frame's b = s0 x s0
    __m128 stageOutput[tmn::kStereoChunkFrames] = {};  // the output stage's output
};
