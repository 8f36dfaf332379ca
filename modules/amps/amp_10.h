#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/rectifier.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/amp_blocks/transformer.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/foundation/signal_split.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/diode_feedback_core.h"
#include "modules/family/layout_module.h"
#include "modules/family/live_clipper_levels.h"
#include "modules/family/power_section.h"

// The 1524-byte preset-data block of amp_10 (little-endian).
struct Amp10PresetData {
    float gainI;                   // id 106, knob 0-10
    float gainII;                  // id 107, knob 0-10
    float drive;                   // id 23, power amp drive (master), knob 0-10
    TubeParameters stage1;         // V1, input triode
    TubeParameters stage2;         // V2, second triode, fed back from the clipper
    TubeParameters stage3;         // V3, oversampled stage after the clipper
    TubeParameters positiveInput;  // V4a, phase inverter (positive input)
    TubeParameters negativeInput;  // V4b, phase inverter (negative input)
    TubeParameters outputStage;    // V5, push-pull pentodes
    float outputLevel;             // id 28, dB
    PowerSupplySlot supply;        // power supply
    TransformerSlot transformer;   // output transformer size word
    TonestackSettings tonestack;   // ids 1, 2, 3 are its first three floats; its owner word is the presence, id 199
    float feedbackCoefficient;     // scales the loop gain; no id (feedback editor)
    float headroom;                // diode clipper level, dB; no id (level editor)
    float clipperReturn;           // clipper return level, dB; no id (level editor)
    std::uint8_t reserved[120];    // zero, kept
};
static_assert(std::is_standard_layout_v<Amp10PresetData>);
static_assert(sizeof(Amp10PresetData) == 1524);
static_assert(offsetof(Amp10PresetData, gainII) == 4);
static_assert(offsetof(Amp10PresetData, drive) == 8);
static_assert(offsetof(Amp10PresetData, stage1) == 12);
static_assert(offsetof(Amp10PresetData, stage2) == 192);
static_assert(offsetof(Amp10PresetData, stage3) == 372);
static_assert(offsetof(Amp10PresetData, positiveInput) == 552);
static_assert(offsetof(Amp10PresetData, negativeInput) == 732);
static_assert(offsetof(Amp10PresetData, outputStage) == 912);
static_assert(offsetof(Amp10PresetData, outputLevel) == 1092);
static_assert(offsetof(Amp10PresetData, supply) == 1096);
static_assert(offsetof(Amp10PresetData, transformer) == 1176);
static_assert(offsetof(Amp10PresetData, tonestack) == 1244);
static_assert(offsetof(Amp10PresetData, tonestack) + offsetof(TonestackSettings, ownerWord) == 1256);
static_assert(offsetof(Amp10PresetData, feedbackCoefficient) == 1392);
static_assert(offsetof(Amp10PresetData, headroom) == 1396);
static_assert(offsetof(Amp10PresetData, clipperReturn) == 1400);
static_assert(offsetof(Amp10PresetData, reserved) == 1404);

// A complete amplifier with two gain controls and a diode clipper between the second and third stage whose output is
// fed back into the second stage, a tone stack, a master drive into a long-tailed-pair phase inverter, a push-pull
// output stage and an output transformer, with a negative-feedback loop through a presence network.
class amp_10 : public tmn::LayoutModule {
public:
    static constexpr int kStage1 = 0;  // valve stages, in record order
    static constexpr int kStage2 = 1;
    static constexpr int kStage3 = 2;
    static constexpr int kPositiveInput = 3;
    static constexpr int kNegativeInput = 4;
    static constexpr int kOutputStage = 5;

    explicit amp_10(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float driveFactor() const noexcept { return drive; }
    float outputGainFactor() const noexcept { return outputGain; }
    const tmn::DiodeFeedbackCore& core() const noexcept { return front; }
    const tmn::PowerSection& powerSection() const noexcept { return section; }
    const qwxTube& valveStage(int index) const noexcept { return tubes[static_cast<std::size_t>(index)]; }
    const qwxSignalSplit& presenceNetwork() const noexcept { return presence; }
    // The clipper levels as the next block will read them.
    tmn::ClipperLevels clipperLevels() const noexcept;

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;
    // The clipper level record answers its gain and inverse, the return level record its gain. GUI thread.
    tmn::LiveObjects liveLevel(int recordOffset) noexcept override;

private:
    // One sample of channel c at the block's clipper levels; monoLanes in a mono block between the power section's
    // beginMonoBlock and endMonoBlock.
    float processSample(float input, int c, const tmn::ClipperLevels& levels, bool monoLanes) noexcept;
    // processSample for channels 0 and 1 at once, on lanes 0 and 1: the same results to the bit; in a stereo block
    // between the power section's beginStereoBlock and endStereoBlock.
    __m128 processStereoFrame(__m128 input, const tmn::ClipperLevels& levels) noexcept;

    Amp10PresetData data{};        // the preset-data block
    std::array<qwxTube, 6> tubes;  // from the six TubeParameters records, in record order
    tmn::DiodeFeedbackCore front;  // gain pots, diode, tone stack and the fed-back clipper samples
    qwxRectifier rectifier;        // from data.supply
    qwxSignalSplit presence;       // presence network in the feedback loop
    qwxTransformer transformer;    // from data.transformer
    tmn::PowerSection section;     // phase inverter, output stage, sag, transformer and loop over the blocks above

    float drive = 5.0f;       // the drive knob itself
    float outputGain = 1.0f;  // gainFromDb(level - 40)
    // Written by preparation and by the level editor on the GUI thread while audio runs; read once per block.
    tmn::LiveClipperLevels
        liveLevels;  // the clipper gain, its inverse and the fed-back gain, live for the level editor
};
