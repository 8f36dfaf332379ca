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

// The 964-byte preset-data block of power_02 (little-endian).
struct Power02PresetData {
    float drive;                          // id 23, knob 0-10
    float outputLevel;                    // id 28, dB
    TubeParameters inputTriode;           // input triode
    TubeParameters secondTriode;          // triode after the drive
    TubeParameters outputStage;           // push-pull pentodes
    SimpleCompressorSettings compressor;  // compressor of both channels
    GenfilterSettings shape;              // "Shape" filter after the transformer
    GenfilterSettings clean;              // voicing filter with Clean on
    GenfilterSettings normal;             // voicing filter with Clean off
    std::int32_t cleanSwitch;             // id 121, 2006 on
    TransformerSlot transformer;          // output transformer size word
    PowerSupplySlot supply;               // power supply
    std::uint8_t reserved[128];           // zero, kept
};
static_assert(std::is_standard_layout_v<Power02PresetData>);
static_assert(sizeof(Power02PresetData) == 964);
static_assert(offsetof(Power02PresetData, outputLevel) == 4);
static_assert(offsetof(Power02PresetData, inputTriode) == 8);
static_assert(offsetof(Power02PresetData, secondTriode) == 188);
static_assert(offsetof(Power02PresetData, outputStage) == 368);
static_assert(offsetof(Power02PresetData, compressor) == 548);
static_assert(offsetof(Power02PresetData, shape) == 576);
static_assert(offsetof(Power02PresetData, clean) == 612);
static_assert(offsetof(Power02PresetData, normal) == 648);
static_assert(offsetof(Power02PresetData, cleanSwitch) == 684);
static_assert(offsetof(Power02PresetData, transformer) == 688);
static_assert(offsetof(Power02PresetData, supply) == 756);
static_assert(offsetof(Power02PresetData, reserved) == 836);

// A power amplifier with a Clean switch: two triodes, a per-channel compressor, one of two voicing filters, a
// push-pull pentode output stage (driven eight times softer and made 32 times louder with Clean on), the output
// transformer, a "Shape" filter and supply sag.
class power_02 : public tmn::LayoutModule {
public:
    static constexpr int kInputTriode = 0;  // valve stages, in record order
    static constexpr int kSecondTriode = 1;
    static constexpr int kOutputStage = 2;

    explicit power_02(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    qwxGenfilter* liveFilter(int recordOffset) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    bool cleanOn() const noexcept { return clean; }
    float driveTaperFactor() const noexcept { return driveTaper; }
    float outputGainFactor() const noexcept { return outputGain; }
    const qwxSimpleCompressor& compressor(int channel) const noexcept {
        return compressors[static_cast<std::size_t>(channel)];
    }
    const qwxRectifier& powerSupply() const noexcept { return rectifier; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    void prepareBlocks(float rate) override;

private:
    // One sample of channel c.
    float processSample(float x, int c) noexcept;
    // Frames of both channels in place (count at most kStereoChunkFrames), channel c on lane c: each lane the
    // arithmetic of processSample. Three passes over the frames: the input triode's grid input; the loop through the
    // supply (each frame's valves read the supply the frame before left); the transformer and the shape filter.
    void processStereoChunk(float* left, float* right, int count) noexcept;
    void runSupplyLoop(int count) noexcept;
    void runOutputStages(float* left, float* right, int count) noexcept;

    Power02PresetData data{};                        // the preset-data block
    std::array<qwxTube, 3> tubes;                    // from data.inputTriode, data.secondTriode, data.outputStage
    std::array<qwxSimpleCompressor, 2> compressors;  // per channel, from data.compressor
    qwxGenfilter cleanFilter;                        // from data.clean
    qwxGenfilter normalFilter;                       // from data.normal
    qwxTransformer transformer;                      // from data.transformer
    qwxGenfilter shapeFilter;                        // from data.shape
    qwxRectifier rectifier;                          // from data.supply
    tmn::OutputStage outputStage;                    // the output stage's push-pull or single-ended step

    bool clean = true;                                 // the Clean switch
    float driveTaper = 0.0f;                           // reverseLogTaperSoft(0.1 x drive)
    float outputGain = 1.0f;                           // gainFromDb(level - 0.5 x drive - 34)
    __m128 grid[tmn::kStereoChunkFrames] = {};         // the input triode's grid input, then the frame's b = s0 x s0
    __m128 stageOutput[tmn::kStereoChunkFrames] = {};  // the output stage's output
};
