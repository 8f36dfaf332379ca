#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/cabinet/speaker_settings.h"
#include "dsp/foundation/genfilter.h"
#include "modules/cabinets/speaker_model.h"
#include "modules/family/layout_module.h"

// The 248-byte preset-data block of speaker_01 (little-endian).
struct Speaker01PresetData {
    SpeakerSettings speaker;     // model number of the speaker model file
    CabinetSettings cabinet;     // cabinet size and loudspeaker count
    MikingSettings microphone;   // microphone placement, use and model
    float bass;                  // id 150, dB
    float treble;                // id 152, dB
    SpeakerDistSettings stress;  // ids 173 (stress A) and 174 (stress B)
    std::uint8_t reserved[128];  // zero, kept
};
static_assert(std::is_standard_layout_v<Speaker01PresetData>);
static_assert(sizeof(Speaker01PresetData) == 248);
static_assert(offsetof(Speaker01PresetData, speaker) == 0);
static_assert(offsetof(Speaker01PresetData, cabinet) == 20);
static_assert(offsetof(Speaker01PresetData, cabinet) + offsetof(CabinetSettings, speakerCount) == 32);
static_assert(offsetof(Speaker01PresetData, microphone) == 52);
static_assert(offsetof(Speaker01PresetData, microphone) + offsetof(MikingSettings, model) == 68);
static_assert(offsetof(Speaker01PresetData, bass) == 88);
static_assert(offsetof(Speaker01PresetData, treble) == 92);
static_assert(offsetof(Speaker01PresetData, stress) == 96);
static_assert(offsetof(Speaker01PresetData, reserved) == 120);

// A miked loudspeaker cabinet from a speaker model file, followed by a first-order bass and treble shelf per channel.
// Stereo by default.
class speaker_01 : public tmn::LayoutModule {
public:
    static constexpr int kBassId = 150;
    static constexpr int kTrebleId = 152;
    static constexpr int kStressAId = 173;
    static constexpr int kStressBId = 174;

    explicit speaker_01(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    int OnGetDefaultChannels() override;

    // The records the panel and the tweak dialogs edit in place; the module prepares again afterwards. GUI thread.
    SpeakerSettings& speakerSettings() noexcept { return data.speaker; }
    CabinetSettings& cabinetSettings() noexcept { return data.cabinet; }
    MikingSettings& mikingSettings() noexcept { return data.microphone; }

    // Live blocks, read-only, for tests and panels.
    const speaker_model& model() const noexcept { return cabinetModel; }
    const qwxGenfilter& bassShelf(int channel) const noexcept { return bassShelves[channel]; }
    const qwxGenfilter& trebleShelf(int channel) const noexcept { return trebleShelves[channel]; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    static constexpr int kStereoChunk = 64;  // frames per pass of the stereo stages

    // Frames of both channels in place, count at most kStereoChunk.
    void processStereoChunk(float* left, float* right, int count) noexcept;

    Speaker01PresetData data{};                 // the preset-data block
    speaker_model cabinetModel;                 // loudspeaker, cone, cabinet and microphone
    std::array<qwxGenfilter, 2> bassShelves;    // per channel: 80 Hz low shelf, its channel-0 state used
    std::array<qwxGenfilter, 2> trebleShelves;  // per channel: 4150 Hz high shelf, its channel-0 state used
    __m128 chunk[kStereoChunk] = {};            // the frames of the chunk being run, one per register
};
