#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/genfilter_settings.h"
#include "dsp/time_cores/delayline.h"
#include "dsp/time_cores/phaser.h"
#include "dsp/time_cores/reverbchannel.h"
#include "modules/family/layout_module.h"

// The 332-byte preset-data block of fx_volume (little-endian).
struct FxVolumePresetData {
    float lowDepth;                   // id 144, low network knob 0-10
    float highDepth;                  // id 165, high network knob 0-10
    GenfilterSettings lowColour;      // low network's colouring filter; its gain is id 163
    GenfilterSettings highColour;     // high network's colouring filter; its gain is id 164
    float crossover;                  // id 127, enhancer crossover in Hz
    float enhancerDelay;              // id 128, ms
    float reverbLength;               // id 24, ms
    float reverbAmount;               // id 162, percent
    GenfilterSettings reverbColour1;  // reverb colouring filter 1
    GenfilterSettings reverbColour2;  // reverb colouring filter 2
    GenfilterSettings reverbColour3;  // reverb colouring filter 3
    float dryShare;                   // id 141, stored as 100 - mix
    std::uint8_t reserved[124];       // zero, kept
};
static_assert(std::is_standard_layout_v<FxVolumePresetData>);
static_assert(sizeof(FxVolumePresetData) == 332);
static_assert(offsetof(FxVolumePresetData, lowDepth) == 0);
static_assert(offsetof(FxVolumePresetData, highDepth) == 4);
static_assert(offsetof(FxVolumePresetData, lowColour) == 8);
static_assert(offsetof(FxVolumePresetData, highColour) == 44);
static_assert(offsetof(FxVolumePresetData, crossover) == 80);
static_assert(offsetof(FxVolumePresetData, enhancerDelay) == 84);
static_assert(offsetof(FxVolumePresetData, reverbLength) == 88);
static_assert(offsetof(FxVolumePresetData, reverbAmount) == 92);
static_assert(offsetof(FxVolumePresetData, reverbColour1) == 96);
static_assert(offsetof(FxVolumePresetData, reverbColour2) == 132);
static_assert(offsetof(FxVolumePresetData, reverbColour3) == 168);
static_assert(offsetof(FxVolumePresetData, dryShare) == 204);
static_assert(offsetof(FxVolumePresetData, reserved) == 208);

// The stereo enhancer: two static all-pass networks (lows and highs) with different corners per channel, an enhancer
// that delays the part below a crossover by a few milliseconds, and a small reverb cross-faded in, with a dry/wet
// mix. Stereo by default.
class fx_volume : public tmn::LayoutModule {
public:
    static constexpr int kReverbLengthId = 24;
    static constexpr int kCrossoverId = 127;
    static constexpr int kEnhancerDelayId = 128;
    static constexpr int kMixId = 141;
    static constexpr int kLowDepthId = 144;
    static constexpr int kReverbAmountId = 162;
    static constexpr int kLowColourGainId = 163;
    static constexpr int kHighColourGainId = 164;
    static constexpr int kHighDepthId = 165;

    explicit fx_volume(tmn::ModuleHost* host);

    int OnGetDefaultChannels() override;
    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    // The networks' and the reverb's colouring filters, for the filter editor. GUI thread.
    qwxGenfilter* liveFilter(int recordOffset) noexcept override;

    // Live blocks and cached values, read-only, for tests.
    const qwxPhaser& lowNetwork() const noexcept { return low; }
    const qwxPhaser& highNetwork() const noexcept { return high; }
    const qwxGenfilter& enhancerHighPass() const noexcept { return enhancer; }
    const qwxDelayline& enhancerLine(int channel) const noexcept { return enhancerLines[channel]; }
    const qwxReverbchannel& core(int channel) const noexcept { return cores[static_cast<std::size_t>(channel)]; }
    const qwxGenfilter& reverbColour(int k) const noexcept { return reverbColours[static_cast<std::size_t>(k)]; }
    float reverbShare() const noexcept { return amount; }
    float dryWeight() const noexcept { return dry; }
    float wetWeight() const noexcept { return wet; }

protected:
    void applyFloat(int id, float value) override;
    float toStoredWord(int id, float value) override;
    float fromStoredWord(int id, float word) override;
    void prepareBlocks(float rate) override;

private:
    void prepareNetworks(float rate);
    // The enhancer delay of both lines, from ms.
    void setEnhancerDelay(float milliseconds) noexcept;
    float processSample(float x, int channel) noexcept;

    FxVolumePresetData data{};                  // the preset-data block
    qwxPhaser low;                              // network voiced for the lows
    qwxPhaser high;                             // network voiced for the highs
    qwxGenfilter enhancer;                      // crossover high pass, per-channel state
    qwxDelayline enhancerLines[2];              // 100 ms per channel, delays the part below the crossover
    std::array<qwxReverbchannel, 2> cores;      // compact reverb per channel
    std::array<qwxGenfilter, 3> reverbColours;  // per-channel state
    float amount = 0.0f;                        // reverb share, amount x 0.01
    float dry = 0.0f;                           // dry weight, (100 - mix) x 0.01
    float wet = 1.0f;                           // 1 - dry weight
    int seenChannels = 0;                       // channel count of the last block; 0 after preparation
};
