/*
 * Runs the auto-swell per channel. A layout table binds the block's three floats and its colouring
 * filter to parameter ids, and applyFloat turns them into per-sample multipliers scaled to the
 * processing rate. prepareBlocks sizes the delay lines and maximum windows, resets each Swell and
 * resends the stored values. processSample carries each sample along a detector path (high pass,
 * delay, moving maximum, onset high pass) and an audio path (delay, gain, colour crossfade). The
 * per-channel Swell holds the gain and colour state between samples.
 */
#include "modules/effects/fx_auto_swell.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/foundation/integer_conversions.h"

namespace {

using namespace tmn;
using FxAutoSwellData = FxAutoSwellPresetData;

constexpr std::array<LayoutField, 5> kFxAutoSwellLayout{
    floatField(TMN_FIELD(FxAutoSwellData, sensitivity), fx_auto_swell::kSensitivityId, 6.0f),
    floatField(TMN_FIELD(FxAutoSwellData, attack), fx_auto_swell::kAttackId, 3.5f),
    floatField(TMN_FIELD(FxAutoSwellData, triggerDelay), fx_auto_swell::kTriggerDelayId, -7.0f),
    genfilterRecord(TMN_FIELD(FxAutoSwellData, modulationFilter),
                    {qwxGenfilter::kEqualizer, 650.0f, 0.0f, 0.35f, 0.0f}),
    floatView(TMN_SUBFIELD(FxAutoSwellData, modulationFilter, gain), fx_auto_swell::kModulationGainId),
};
static_assert(fitsBlock(kFxAutoSwellLayout, sizeof(FxAutoSwellData)));

constexpr std::array<int, 3> kFxAutoSwellResends{fx_auto_swell::kSensitivityId, fx_auto_swell::kAttackId,
                                                 fx_auto_swell::kTriggerDelayId};

// The longest trigger delay the parameter table offers, reserved in every line.
constexpr double kLongestTriggerDelayMs = 20.0;
constexpr double kFxAutoSwellReferenceRate = 44100.0;
constexpr float kDetectorHighPassHz = 100.0f;
constexpr float kOnsetHighPassHz = 50.0f;
constexpr double kMaximumWindowSeconds = 0.1;
// An onset needs a maximum above -30 dB (the system's dB law).
constexpr float kOnsetThresholdNepers = -3.4658041f;
constexpr float kOnsetRiseScale = 200.0f;
constexpr double kLowestGain = 0.001;
constexpr double kLowestColourShare = 0.0001;

// A high pass of the detector at its construction Q and level, each value recomputed only when it changes.
void setDetectorHighPass(qwxGenfilter& filter, float rate, float hz) noexcept {
    filter.setSampleRate(rate);
    filter.setFrequency(hz);
    filter.setType(qwxGenfilter::kHighPass);
    filter.update();
    filter.clearState();
}

}  // namespace

fx_auto_swell::fx_auto_swell(tmn::ModuleHost* host)
    : LayoutModule(host, "fx_auto_swell", kFxAutoSwellLayout, {}, blockBytes(data), {}) {
    finishConstruction();
}

qwxGenfilter* fx_auto_swell::liveFilter(int recordOffset) noexcept {
    return recordOffset == static_cast<int>(offsetof(FxAutoSwellData, modulationFilter)) ? &colour : nullptr;
}

// A negative delay delays the audio, a positive one the detector; both resize inside the reserved capacity.
void fx_auto_swell::setTriggerDelay(float milliseconds) {
    // Signed sample count at the processing rate, given to the two lines with opposite signs: -5
    // ms at 48000 Hz is -240 samples, so the audio lines get cappedLineSize(240) and the detector
    // lines cappedLineSize(-240).
    const double samples = static_cast<double>(milliseconds) * getProcessingRate() * 0.001;
    for (int c = 0; c < 2; ++c) {
        resizeLine(audioLines[c], cappedLineSize(-samples));
        resizeLine(detectorLines[c], cappedLineSize(samples));
    }
}

void fx_auto_swell::applyFloat(int id, float value) {
    // Each multiplier takes 44100 / rate as an exponent so its per-second effect holds at any
    // rate; at 88200 Hz perSample is 0.5 and fade becomes 0.9^0.5 ≈ 0.949 per sample.
    const double perSample = kFxAutoSwellReferenceRate / getProcessingRate();
    switch (id) {
    case kSensitivityId:
        sensitivityFactor = value + 1.0f;
        break;
    case kAttackId:
        // A higher attack speeds both the gain's regrowth and the colour's fall; at attack 3.5 and
        // 44100 Hz, grow is 1.0001^4.5 ≈ 1.00045 per sample.
        grow = std::pow(1.0001, value * perSample + 1.0);
        fade = std::pow(0.9, perSample);
        rise = std::pow(1.01, perSample);
        fall = std::pow(0.99995, value * perSample + 1.0);
        break;
    case kTriggerDelayId:
        setTriggerDelay(value);
        break;
    case kModulationGainId:
        colour.setGainDb(value);
        break;
    default:
        break;
    }
}

void fx_auto_swell::prepareBlocks(float rate) {
    // The room covers both the longest offered delay and the stored one, so later trigger-delay
    // sets resize inside it.
    const std::int32_t room =
        std::max(cappedLineSize(kLongestTriggerDelayMs * rate * 0.001),
                 cappedLineSize(std::fabs(static_cast<double>(data.triggerDelay)) * rate * 0.001));
    for (int c = 0; c < 2; ++c) {
        audioLines[c].reserve(room);
        detectorLines[c].reserve(room);
    }
    // Comes after the reserve because the trigger delay resizes the lines.
    resendStored(kFxAutoSwellResends);
    for (Swell& swell : swells) {
        swell = Swell{};
    }
    // At 44100 Hz a doubled trigger level decays back to 1 in about ln 2 / 0.0001 ≈ 6900 samples,
    // 0.16 s.
    decay = std::pow(0.9999, kFxAutoSwellReferenceRate / rate);
    rateFactor = static_cast<float>(rate / kFxAutoSwellReferenceRate);
    setDetectorHighPass(detectorHighPass, rate, kDetectorHighPassHz);
    setDetectorHighPass(onsetHighPass, rate, kOnsetHighPassHz);
    prepareFilter(colour, data.modulationFilter, rate);
    colour.clearState();
    for (qwxMovingMaximum& maximum : maxima) {
        // A 100 ms window in samples, e.g. 4800 at 48000 Hz.
        maximum.resize(integerPart(static_cast<double>(rate) * kMaximumWindowSeconds));
    }
    triggerThreshold = std::exp(kOnsetThresholdNepers);
}

float fx_auto_swell::processSample(int channel, float x) noexcept {
    Swell& s = swells[channel];
    const float h = detectorHighPass.processSample(channel, x);
    const float hd = detectorLines[channel].process(h);
    const float xd = audioLines[channel].process(x);
    const float m = maxima[channel].processSample(hd * sensitivityFactor);
    // Rise of the maximum per sample, scaled to the reference rate so the onset measure matches
    // across rates.
    const float rising = (m - s.previousMaximum) * rateFactor;
    s.previousMaximum = m;
    const float e = kOnsetRiseScale * onsetHighPass.processSampleFlushed(channel, rising);
    // An onset needs a loud enough maximum and a rise above the current trigger level. Doubling
    // that level makes a quick second rise harder to trigger on until decay brings it back toward
    // its floor of 1.
    if (m > triggerThreshold && e > s.triggerLevel) {
        s.colourMultiplier = rise;
        s.gainMultiplier = fade;
        s.triggerLevel *= 2.0;
    }
    s.triggerLevel = std::max(s.triggerLevel * decay, 1.0);
    s.gain *= s.gainMultiplier;
    // Fade turns to growth once the gain falls under 0.001, about 66 samples from 1 at 0.9 per
    // sample. Growth stops once the gain passes 1, and the clamp keeps the gain within 0.001..1.
    if (s.gainMultiplier < 1.0 && s.gain < kLowestGain) {
        s.gainMultiplier = grow;
    }
    if (s.gainMultiplier > 1.0 && s.gain > 1.0) {
        s.gainMultiplier = 1.0;
    }
    s.gain = std::clamp(s.gain, kLowestGain, 1.0);
    const float a = static_cast<float>(s.gain) * xd;
    const float coloured = colour.processSample(channel, a);
    // The colour share rises by k until it passes 1, then falls until it is under 0.0001, where k
    // returns to 1 and the share holds. The output crossfades the gained dry signal with the
    // coloured one by that share.
    s.colourShare *= s.colourMultiplier;
    if (s.colourMultiplier > 1.0 && s.colourShare > 1.0) {
        s.colourMultiplier = fall;
    }
    if (s.colourMultiplier < 1.0 && s.colourShare < kLowestColourShare) {
        s.colourMultiplier = 1.0;
    }
    const float w = static_cast<float>(s.colourShare);
    return a * (1.0f - w) + coloured * w;
}

void fx_auto_swell::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(c, samples[i]);
        }
    }
}
