/*
 * Delays the left and right channels independently, each with its own level. With ambience on, a
 * distance model adds a low pass and an attenuation that grow with the delay. setChannelDelay
 * derives the line delay, attenuation and corner from one millisecond value. prepareBlocks sizes
 * both lines and resets both filters before resending the stored values. OnProcess works on
 * channels 0 and 1, each with its own line and filter.
 */
#include "modules/effects/stereo_delay.h"

#include <array>
#include <cmath>

#include "dsp/foundation/integer_conversions.h"
#include "modules/effects/fixed_filter.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;
using StereoDelayData = StereoDelayPresetData;

constexpr std::array<LayoutField, 5> kStereoDelayLayout{
    floatField(TMN_FIELD(StereoDelayData, leftLevel), stereo_delay::kLeftLevelId, 0.0f).limitedTo(kLevelRangeDb),
    floatField(TMN_FIELD(StereoDelayData, rightLevel), stereo_delay::kRightLevelId, 0.0f).limitedTo(kLevelRangeDb),
    floatField(TMN_FIELD(StereoDelayData, leftDelay), stereo_delay::kLeftDelayId, 0.0f),
    floatField(TMN_FIELD(StereoDelayData, rightDelay), stereo_delay::kRightDelayId, 0.0f),
    switchField(TMN_FIELD(StereoDelayData, ambience), stereo_delay::kAmbienceId, true),
};
static_assert(fitsBlock(kStereoDelayLayout, sizeof(StereoDelayData)));

// The delays and levels first, then the ambience switch.
constexpr std::array<int, 5> kStereoDelayResends{stereo_delay::kLeftDelayId, stereo_delay::kRightDelayId,
                                                 stereo_delay::kLeftLevelId, stereo_delay::kRightLevelId,
                                                 stereo_delay::kAmbienceId};

// At 48000 Hz each line holds 7200 samples.
constexpr double kLineSeconds = 0.15;
constexpr float kOpenCorner = 15000.0f;
// Attenuation per ms of delay, as the exponent's factor.
constexpr float kAttenuationPerMs = 0.03f;

}  // namespace

stereo_delay::stereo_delay(tmn::ModuleHost* host)
    : LayoutModule(host, "stereo_delay", kStereoDelayLayout, {}, blockBytes(data), {}) {
    finishConstruction();
}

int stereo_delay::OnGetDefaultChannels() { return 2; }

void stereo_delay::setChannelDelay(int channel, float milliseconds) noexcept {
    // Milliseconds become whole samples by truncation: 10 ms at 48000 Hz is 480.
    lines[channel].setDelay(integerPart(static_cast<double>(milliseconds) * getProcessingRate() * 0.001));
    // A NaN delay counts as 0 ms, as it does for the line.
    const float ms = std::isnan(milliseconds) ? 0.0f : milliseconds;
    // 10 ms gives e^-0.3 ≈ 0.741 and a corner near 11100 Hz; 0 ms gives 1 and the full 15000 Hz.
    attenuations[channel] = std::exp(-kAttenuationPerMs * ms);
    filters[channel].setFrequency(kOpenCorner * attenuations[channel]);
}

void stereo_delay::applyFloat(int id, float value) {
    switch (id) {
    case kLeftLevelId:
        gains[0] = gainFromDb(value);
        break;
    case kRightLevelId:
        gains[1] = gainFromDb(value);
        break;
    case kLeftDelayId:
        setChannelDelay(0, value);
        break;
    case kRightDelayId:
        setChannelDelay(1, value);
        break;
    default:
        break;
    }
}

void stereo_delay::applySwitch(int id, bool on) {
    if (id == kAmbienceId) {
        ambience = on;
    }
}

void stereo_delay::prepareBlocks(float rate) {
    // Both lines are resized before the resends, so the stored delays are set on lines of the new
    // size.
    const std::int32_t size = integerPart(static_cast<double>(rate) * kLineSeconds);
    for (int c = 0; c < 2; ++c) {
        lines[c].resize(size);
        setFixedFilter(filters[c], rate, qwxGenfilter::kLowPass, kOpenCorner, 0.0f, 0.5f);
    }
    // The delays come after setFixedFilter so the corners they compute replace the 15000 Hz reset.
    resendStored(kStereoDelayResends);
}

void stereo_delay::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            // The level is applied before the line, so a level change is heard only after the
            // delay.
            float v = lines[c].process(samples[i] * gains[c]);
            if (ambience) {
                // The filter runs only while ambience is on, so its state does not advance while
                // the switch is off.
                v = filters[c].processFirstOrder(c, v) * attenuations[c];
            }
            samples[i] = v;
        }
    }
}
