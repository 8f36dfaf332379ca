#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/genfilter.h"
#include "dsp/time_cores/delayline.h"
#include "dsp/time_cores/moving_maximum.h"
#include "modules/family/layout_module.h"

// The 112-byte preset-data block of fx_auto_swell (little-endian).
struct FxAutoSwellPresetData {
    float sensitivity;                   // id 160, 0-10
    float attack;                        // id 112, 0-10
    float triggerDelay;                  // id 159, ms, -20..20: negative delays the audio, positive the detector
    GenfilterSettings modulationFilter;  // colouring filter faded in on each onset; its gain is id 161
    std::uint8_t reserved[64];           // zero, kept
};
static_assert(std::is_standard_layout_v<FxAutoSwellPresetData>);
static_assert(sizeof(FxAutoSwellPresetData) == 112);
static_assert(offsetof(FxAutoSwellPresetData, sensitivity) == 0);
static_assert(offsetof(FxAutoSwellPresetData, attack) == 4);
static_assert(offsetof(FxAutoSwellPresetData, triggerDelay) == 8);
static_assert(offsetof(FxAutoSwellPresetData, modulationFilter) == 12);
static_assert(offsetof(FxAutoSwellPresetData, reserved) == 48);

// Removes the attack of every new note and lets it swell in: a detector finds onsets in the rise of a moving maximum of
// the high-passed input; on an onset the gain drops to almost nothing and grows back to 1 at the attack speed, while
// a colouring filter fades in and out. A trigger delay shifts the detector against the audio. Mono by default.
class fx_auto_swell : public tmn::LayoutModule {
public:
    static constexpr int kAttackId = 112;
    static constexpr int kTriggerDelayId = 159;
    static constexpr int kSensitivityId = 160;
    static constexpr int kModulationGainId = 161;

    explicit fx_auto_swell(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Derived values and live blocks, read-only, for tests (under the lock).
    double growFactor() const noexcept { return grow; }
    double fadeFactor() const noexcept { return fade; }
    double riseFactor() const noexcept { return rise; }
    double fallFactor() const noexcept { return fall; }
    double triggerDecay() const noexcept { return decay; }
    float threshold() const noexcept { return triggerThreshold; }
    float inputFactor() const noexcept { return sensitivityFactor; }
    double gain(int channel) const noexcept { return swells[channel].gain; }
    double triggerLevel(int channel) const noexcept { return swells[channel].triggerLevel; }
    float movingMaximum(int channel) const noexcept { return maxima[channel].maximum(); }
    std::int32_t maximumWindow(int channel) const noexcept { return maxima[channel].length(); }
    const qwxDelayline& audioLine(int channel) const noexcept { return audioLines[channel]; }
    const qwxDelayline& detectorLine(int channel) const noexcept { return detectorLines[channel]; }
    const qwxGenfilter& modulationFilter() const noexcept { return colour; }

    qwxGenfilter* liveFilter(int recordOffset) noexcept override;

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    // The swell of a channel.
    struct Swell {
        double gain = 1.0;              // g
        double gainMultiplier = 1.0;    // m
        double triggerLevel = 1.0;      // T
        double colourShare = 1e-4;      // w
        double colourMultiplier = 1.0;  // k
        float previousMaximum = 0.0f;   // M of the previous sample
    };

    void setTriggerDelay(float milliseconds);
    float processSample(int channel, float x) noexcept;

    FxAutoSwellPresetData data{};    // the preset-data block
    qwxGenfilter colour;             // modulation filter, a state slot per channel
    qwxGenfilter detectorHighPass;   // 100 Hz, a state slot per channel
    qwxGenfilter onsetHighPass;      // 50 Hz on the rise of the maximum, a state slot per channel
    qwxMovingMaximum maxima[2];      // 100 ms maximum of the detector signal per channel
    qwxDelayline audioLines[2];      // audio delay per channel (negative trigger delay)
    qwxDelayline detectorLines[2];   // detector delay per channel (positive trigger delay)
    Swell swells[2];                 // per channel
    float sensitivityFactor = 1.0f;  // sensitivity + 1
    double grow = 1.0;               // gain multiplier while swelling in
    double fade = 1.0;               // gain multiplier right after an onset
    double rise = 1.0;               // colour multiplier right after an onset
    double fall = 1.0;               // colour multiplier once the colour is full
    double decay = 1.0;              // trigger level multiplier per sample
    float triggerThreshold = 0.0f;   // M must exceed it for an onset
    float rateFactor = 1.0f;         // r / 44100
};
