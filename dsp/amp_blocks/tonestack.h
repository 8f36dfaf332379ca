#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/foundation/rc_filter_pair.h"

// The passive bass/middle/treble network of an amplifier: a sum of up to eight parallel sections, each a first-order
// low pass followed by a first-order high pass set from resistor and capacitor values. Set-up (prepare, the setters,
// update) runs on the GUI thread under the engine lock; processSample on the audio thread.
class qwxTonestack {
public:
    static constexpr int kMaxSections = 8;

    qwxTonestack() = default;

    void prepare(const TonestackSettings* settings, float sampleRate);
    void setBass(float knob);
    void setMiddle(float knob);
    void setTreble(float knob);
    void setVariant(bool on);
    // Rebuilds the sections from the settings copy; filter states survive.
    void update();

    // One sample of the channel (0 or 1): the input itself before the first update.
    float processSample(int channel, float x) noexcept {
        if (!enabled) {
            return x;
        }
        float y = 0.0f;
        for (int k = 0; k < count; ++k) {
            RcFilterPair& section = sections[k];
            float v = x;
            if (section.lowPassActive) {
                v = section.lowPass.processFirstOrder(channel, v);
            }
            if (section.highPassActive) {
                v = section.highPass.processFirstOrder(channel, v);
            }
            y += v;
        }
        return y;
    }

    // The same for channels 0 and 1 at once, on lanes 0 and 1 of x: each lane the arithmetic of its channel.
    __m128 processStereoLanes(__m128 x) noexcept {
        if (!enabled) {
            return x;
        }
        __m128 y = _mm_setzero_ps();
        for (int k = 0; k < count; ++k) {
            RcFilterPair& section = sections[k];
            __m128 v = x;
            if (section.lowPassActive) {
                v = section.lowPass.processStereoFirstOrder(v);
            }
            if (section.highPassActive) {
                v = section.highPass.processStereoFirstOrder(v);
            }
            y = _mm_add_ps(y, v);
        }
        return y;
    }

    // The model of list index 0-10; false for any other index.
    static bool getModel(int index, int32_t& id, std::string_view& name) noexcept;

    int sectionCount() const noexcept { return count; }
    const RcValues& sectionValues(int k) const noexcept { return values[k]; }
    const RcFilterPair& section(int k) const noexcept { return sections[k]; }
    // The live section k, for owners that step the sections elsewhere and give their state back. Audio thread.
    RcFilterPair& section(int k) noexcept { return sections[k]; }
    const TonestackSettings& settings() const noexcept { return stored; }
    bool variant() const noexcept { return variantOn; }
    bool isEnabled() const noexcept { return enabled; }

private:
    int count = 0;                                    // sections in use, 0-8
    std::array<RcFilterPair, kMaxSections> sections;  // the section filters
    std::array<RcValues, kMaxSections> values{};      // component values per section, after the level offset
    bool variantOn = false;                           // "Tweed bass" built with its variant values
    float rate = 44100.0f;                            // sample rate, Hz
    TonestackSettings stored{};                       // settings copy
    bool enabled = false;                             // false until the first update
};
