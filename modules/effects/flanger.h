#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/lane_form.h"
#include "dsp/time_cores/chorus.h"
#include "dsp/time_cores/chorus_settings.h"
#include "modules/family/layout_module.h"

// The 724-byte preset-data block of flanger (little-endian).
struct FlangerPresetData {
    ChorusSettings voiceA;      // the first voice of each channel
    ChorusSettings voiceB;      // the second voice: faster, shallower, shorter, inverted feedback
    float outputLevel;          // id 113, dB
    std::uint8_t reserved[16];  // zero, kept
};
static_assert(std::is_standard_layout_v<FlangerPresetData>);
static_assert(sizeof(FlangerPresetData) == 724);
static_assert(offsetof(FlangerPresetData, voiceA) == 0);
static_assert(offsetof(FlangerPresetData, voiceB) == 352);
static_assert(offsetof(FlangerPresetData, outputLevel) == 704);
static_assert(offsetof(FlangerPresetData, reserved) == 708);

// A flanger pedal: per channel two modulated-delay voices in series in their flanger form (feedback, tone stack on
// the wet signal, dry/wet mix), the second voice's settings derived from the first's; then a fixed 5500 Hz low pass
// and an output level. Mono by default.
class flanger : public tmn::LayoutModule {
public:
    static constexpr int kOutputLevelId = 113;
    static constexpr int kDelayId = 140;
    static constexpr int kMixId = 141;
    static constexpr int kFeedbackId = 142;
    static constexpr int kSpeedId = 143;
    static constexpr int kDepthId = 144;
    static constexpr int kWidthId = 145;
    static constexpr int kColourId = 146;
    static constexpr int kSecondMixId = 203;

    explicit flanger(tmn::ModuleHost* host);

    bool OnSetParameter(int id, float value, int intValue, bool switchValue) override;
    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Live blocks and cached values, read-only, for tests and panels.
    const qwxChorus& voiceA(int channel) const noexcept { return firstVoices[static_cast<std::size_t>(channel)]; }
    const qwxChorus& voiceB(int channel) const noexcept { return secondVoices[static_cast<std::size_t>(channel)]; }
    const qwxGenfilter& lowPassFilter() const noexcept { return lowPass; }
    float outputGainFactor() const noexcept { return outputGain; }

    // How OnProcess runs (the fastest the processor has unless set); every form gives the same bits. Test thread,
    // before processing.
    void setLaneForm(tmn::LaneForm wanted) noexcept { form = tmn::supportedLaneForm(wanted); }

protected:
    void applyFloat(int id, float value) override;
    float toStoredWord(int id, float value) override;
    float fromStoredWord(int id, float word) override;
    void prepareBlocks(float rate) override;

private:
    // Sets every voice of the pair with the setter and its record's field.
    template <class Setter>
    void setVoices(std::array<qwxChorus, 2>& pair, Setter setter, float field) noexcept;

    // A block with every channel's voices in chunks, their read points four frames at a time and their tone stacks'
    // sections in lanes, and a stereo block's low pass on both channels at once; the kernel and its baseline and AVX2
    // compilations.
    void processLanes(float** channels, int frames, int channelCount) noexcept;
    void processLanesBaseline(float** channels, int frames, int channelCount) noexcept;
    void processLanesWide(float** channels, int frames, int channelCount) noexcept;
    // Whether both voices of every channel fit the lanes.
    bool fitsLanes(int channelCount) const noexcept;

    FlangerPresetData data{};                     // the preset-data block
    std::array<qwxChorus, 2> firstVoices;         // voice A of channel 0 and 1
    std::array<qwxChorus, 2> secondVoices;        // voice B of channel 0 and 1
    qwxGenfilter lowPass;                         // fixed 5500 Hz low pass, per-channel state
    float outputGain = 1.0f;                      // gainFromDb(output level - 3)
    float valueSet = 0.0f;                        // the value of the set in progress, before its stored conversion
    tmn::LaneForm form = tmn::fastestLaneForm();  // how OnProcess runs
};
