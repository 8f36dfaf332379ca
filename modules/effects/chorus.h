#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/time_cores/chorus.h"
#include "dsp/time_cores/chorus_settings.h"
#include "modules/family/layout_module.h"

// The 384-byte preset-data block of chorus (little-endian).
struct ChorusPresetData {
    ChorusSettings voice;       // the settings of both channels' voices
    std::uint8_t reserved[32];  // zero, kept
};
static_assert(std::is_standard_layout_v<ChorusPresetData>);
static_assert(sizeof(ChorusPresetData) == 384);
static_assert(offsetof(ChorusPresetData, voice) == 0);
static_assert(offsetof(ChorusPresetData, reserved) == 352);

// A chorus pedal: per channel one modulated-delay voice in its chorus form (sine-swept delay with feedback, three
// colouring filters blended by a colour amount, dry/wet mix). Mono by default.
class chorus : public tmn::LayoutModule {
public:
    static constexpr int kDelayId = 140;
    static constexpr int kMixId = 141;
    static constexpr int kFeedbackId = 142;
    static constexpr int kSpeedId = 143;
    static constexpr int kDepthId = 144;
    static constexpr int kWidthId = 145;
    static constexpr int kColourId = 146;

    explicit chorus(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    // The first voice's colouring filter of each of the three colouring records. GUI thread.
    tmn::LiveObjects liveObjects(int recordOffset) noexcept override;

    // The voice of a channel, read-only, for tests and panels.
    const qwxChorus& voice(int channel) const noexcept { return voices[static_cast<std::size_t>(channel)]; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    ChorusPresetData data{};          // the preset-data block
    std::array<qwxChorus, 2> voices;  // channel 0 and channel 1
};
