#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/transformer.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/time_cores/compressor_rms.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/layout_module.h"

// The 584-byte preset-data block of compressor_tube (little-endian).
struct CompressorTubePresetData {
    float attack;                 // id 206, ms
    float release;                // id 207, ms
    float threshold;              // id 111, dB
    float ratio;                  // id 110, R of R:1
    TubeParameters inputStage;    // input triode
    TubeParameters outputStage;   // output triode
    TransformerSlot transformer;  // output transformer
    float saturation;             // id 208, knob 0-10
    std::int32_t bassCut;         // id 19, switch: the detector's high pass at 200 Hz, else 10 Hz
    float outputLevel;            // id 113, dB
    std::uint8_t reserved[128];   // zero, kept
};
static_assert(std::is_standard_layout_v<CompressorTubePresetData>);
static_assert(sizeof(CompressorTubePresetData) == 584);
static_assert(offsetof(CompressorTubePresetData, attack) == 0);
static_assert(offsetof(CompressorTubePresetData, release) == 4);
static_assert(offsetof(CompressorTubePresetData, threshold) == 8);
static_assert(offsetof(CompressorTubePresetData, ratio) == 12);
static_assert(offsetof(CompressorTubePresetData, inputStage) == 16);
static_assert(offsetof(CompressorTubePresetData, outputStage) == 196);
static_assert(offsetof(CompressorTubePresetData, transformer) == 376);
static_assert(offsetof(CompressorTubePresetData, saturation) == 444);
static_assert(offsetof(CompressorTubePresetData, bassCut) == 448);
static_assert(offsetof(CompressorTubePresetData, outputLevel) == 452);
static_assert(offsetof(CompressorTubePresetData, reserved) == 456);

// A valve studio compressor: an input triode, an RMS detector keyed on the input stage's output through a switchable
// bass-cut high pass, the detector's gain applied to the unfiltered input-stage output, an output triode and an
// output transformer. The saturation control drives both valves harder, with the inverse gain after each. In stereo
// one detector sees both channels and both take its gain. Mono by default.
class compressor_tube : public tmn::LayoutModule {
public:
    static constexpr int kBassCutId = 19;
    static constexpr int kCompressionId = 110;
    static constexpr int kThresholdId = 111;
    static constexpr int kOutputLevelId = 113;
    static constexpr int kGainReductionId = 120;
    static constexpr int kAttackId = 206;
    static constexpr int kReleaseId = 207;
    static constexpr int kSaturationId = 208;

    explicit compressor_tube(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Live blocks and cached values, read-only, for tests and panels.
    const qwxCompressorRMS& levelDetector() const noexcept { return detector; }
    const qwxGenfilter& bassCutFilter() const noexcept { return bassCutHighPass; }
    const qwxTube& valveStage(int stage) const noexcept { return tubes[static_cast<std::size_t>(stage)]; }
    const qwxTransformer& outputTransformer() const noexcept { return transformer; }
    float driveFactor() const noexcept { return drive; }
    float inverseDriveFactor() const noexcept { return inverseDrive; }
    float outputGainFactor() const noexcept { return outputGain; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    float readFloat(int id) override;
    void prepareBlocks(float rate) override;

private:
    static constexpr std::size_t kInputStage = 0;
    static constexpr std::size_t kOutputStage = 1;

    static constexpr int kChunk = 64;  // frames per pass

    // Prepares a valve stage from a copy of its record whose output level is set from its amplification factor.
    void prepareStage(std::size_t stage, const TubeParameters& record, float rate);
    // The input stage and the bass cut of channel c: the input stage's output and the detector's key.
    float inputStage(float x, int c, float& key) noexcept;
    // The output stage, the transformer and the output gain of channel c, driven by the detector's gain times the
    // input stage's output a.
    float outputStage(float gain, float a, int c) noexcept;

    // Up to kChunk frames in place, in three passes over the chunk so that the steps of neighbouring frames overlap:
    // the input stage, the detector (each frame needs the last one's state), the output stage. Mono runs channel 0
    // with the key of both detector inputs; stereo runs both channels in the lanes of one register, each lane the
    // arithmetic of its channel's steps.
    void processMonoChunk(float* samples, int count) noexcept;
    void processStereoChunk(float* left, float* right, int count) noexcept;
    // The detector's gain of each frame of the chunk from the keys (lanes 0 and 1; mono passes lane 0 twice).
    void runDetector(int count, bool stereo) noexcept;

    CompressorTubePresetData data{};  // the preset-data block
    std::array<qwxTube, 2> tubes;     // from data.inputStage and data.outputStage
    qwxTransformer transformer;       // from data.transformer
    qwxGenfilter bassCutHighPass;     // the detector's high pass, first-order step
    qwxCompressorRMS detector;        // mean square, dB envelope, ratio and threshold
    float drive = 0.1f;               // saturation + 0.1
    float inverseDrive = 10.0f;       // 1 / drive
    float outputGain = 1.0f;          // gainFromDb(output level + 12)

    // The chunk's frames between the passes, channel c on lane c.
    __m128 stageOutput[kChunk] = {};  // the input stage's output
    __m128 keys[kChunk] = {};         // the detector's keys
    float gains[kChunk] = {};         // the detector's gain of each frame
};
