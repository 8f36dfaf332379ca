#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/diode_feedback_core.h"
#include "modules/family/layout_module.h"
#include "modules/family/live_clipper_levels.h"

// The 828-byte preset-data block of pre_06 (little-endian).
struct Pre06PresetData {
    float gainI;                  // id 106, knob 0-10
    float gainII;                 // id 107, knob 0-10
    TubeParameters stage1;        // input triode
    TubeParameters stage2;        // second triode, fed back from the clipper
    TubeParameters stage3;        // oversampled stage after the clipper
    float outputLevel;            // id 28, dB
    TonestackSettings tonestack;  // ids 1, 2, 3 are its first three floats
    float headroom;               // diode clipper headroom, dB; no id (level editor)
    float feedback;               // diode negative feedback, dB; no id (level editor)
    std::uint8_t reserved[120];   // zero, kept
};
static_assert(std::is_standard_layout_v<Pre06PresetData>);
static_assert(sizeof(Pre06PresetData) == 828);
static_assert(offsetof(Pre06PresetData, gainII) == 4);
static_assert(offsetof(Pre06PresetData, stage1) == 8);
static_assert(offsetof(Pre06PresetData, stage2) == 188);
static_assert(offsetof(Pre06PresetData, stage3) == 368);
static_assert(offsetof(Pre06PresetData, outputLevel) == 548);
static_assert(offsetof(Pre06PresetData, tonestack) == 552);
static_assert(offsetof(Pre06PresetData, headroom) == 700);
static_assert(offsetof(Pre06PresetData, feedback) == 704);
static_assert(offsetof(Pre06PresetData, reserved) == 708);

// A valve preamplifier with a diode clipper inside a headroom gain pair and a negative-feedback path from the clipper
// back to the second stage, an oversampled third stage and a tone stack.
class pre_06 : public tmn::LayoutModule {
public:
    static constexpr int kStage1 = 0;  // valve stages, in record order
    static constexpr int kStage2 = 1;
    static constexpr int kStage3 = 2;

    explicit pre_06(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Live blocks and cached values, read-only, for tests and panels.
    const tmn::DiodeFeedbackCore& core() const noexcept { return path; }
    float outputGainFactor() const noexcept { return outputGain; }
    // The clipper levels as the next block will read them.
    tmn::ClipperLevels clipperLevels() const noexcept;

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;
    // The headroom record answers its gain and inverse, the feedback record its gain. GUI thread.
    tmn::LiveObjects liveLevel(int recordOffset) noexcept override;

private:
    Pre06PresetData data{};        // the preset-data block
    std::array<qwxTube, 3> tubes;  // from data.stage1, data.stage2 and data.stage3
    tmn::DiodeFeedbackCore path;   // pots, diode, tone stack and fed-back samples
    float outputGain = 1.0f;       // gainFromDb(level - 40)
    // Written by preparation and by the level editor on the GUI thread while audio runs; read once per block.
    tmn::LiveClipperLevels
        liveLevels;  // the clipper gain, its inverse and the fed-back gain, live for the level editor
};
