/*
 * Widens a stereo signal. Each sample passes the low network and then the high network, and the
 * enhancer splits the result at the crossover and delays the part below it. A compact reverb with
 * three colouring filters is cross-faded in by the reverb amount, and the dry/wet weights mix that
 * with the raw input. prepareBlocks builds every block from the preset block and re-sends the
 * stored reverb length and mix. OnProcess refreshes the networks' stereo phase whenever the
 * channel count changes and flushes block state after each block.
 */
#include "modules/effects/fx_volume.h"

#include "dsp/foundation/integer_conversions.h"
#include "dsp/time_cores/phaser_settings.h"
#include "modules/effects/fixed_filter.h"
#include "modules/effects/studio_reverb.h"

namespace {

using namespace tmn;
using FxVolumeData = FxVolumePresetData;

constexpr std::array<LayoutField, 14> kFxVolumeLayout{
    floatField(TMN_FIELD(FxVolumeData, lowDepth), fx_volume::kLowDepthId, 0.0f),
    floatField(TMN_FIELD(FxVolumeData, highDepth), fx_volume::kHighDepthId, 1.5f),
    genfilterRecord(TMN_FIELD(FxVolumeData, lowColour), {qwxGenfilter::kLowShelf, 100.0f, 6.0f, 0.3f, 0.0f}),
    floatView(TMN_SUBFIELD(FxVolumeData, lowColour, gain), fx_volume::kLowColourGainId),
    genfilterRecord(TMN_FIELD(FxVolumeData, highColour), {qwxGenfilter::kHighShelf, 1234.0f, 6.0f, 0.5f, 0.0f}),
    floatView(TMN_SUBFIELD(FxVolumeData, highColour, gain), fx_volume::kHighColourGainId),
    floatField(TMN_FIELD(FxVolumeData, crossover), fx_volume::kCrossoverId, 2270.0f),
    floatField(TMN_FIELD(FxVolumeData, enhancerDelay), fx_volume::kEnhancerDelayId, 3.0f),
    floatField(TMN_FIELD(FxVolumeData, reverbLength), fx_volume::kReverbLengthId, 1200.0f),
    floatField(TMN_FIELD(FxVolumeData, reverbAmount), fx_volume::kReverbAmountId, 7.0f),
    genfilterRecord(TMN_FIELD(FxVolumeData, reverbColour1), {qwxGenfilter::kLowShelf, 250.0f, 3.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(FxVolumeData, reverbColour2), {qwxGenfilter::kEqualizer, 350.0f, -7.0f, 0.7f, 0.0f}),
    genfilterRecord(TMN_FIELD(FxVolumeData, reverbColour3), {qwxGenfilter::kLowPass, 3350.0f, 0.0f, 0.7f, 0.0f}),
    floatField(TMN_FIELD(FxVolumeData, dryShare), fx_volume::kMixId, 0.0f).convertingStoredWord(),
};
static_assert(fitsBlock(kFxVolumeLayout, sizeof(FxVolumeData)));

// Re-sent by prepareBlocks after every preparation.
constexpr std::array<int, 2> kFxVolumeResends{fx_volume::kReverbLengthId, fx_volume::kMixId};

// The enhancer lines hold 100 ms.
constexpr double kEnhancerLineSeconds = 0.1;
// Both networks run at full stereo width.
constexpr float kStereoWidth = 10.0f;
constexpr float kNetworkFeedback = 2.0f;

}  // namespace

fx_volume::fx_volume(tmn::ModuleHost* host)
    : LayoutModule(host, "fx_volume", kFxVolumeLayout, {}, blockBytes(data), {}) {
    finishConstruction();
}

int fx_volume::OnGetDefaultChannels() { return 2; }

// The stored word and the mix mirror each other at 100: a mix of 30 is stored as 70 and read back
// as 30.
float fx_volume::toStoredWord(int, float value) { return 100.0f - value; }

float fx_volume::fromStoredWord(int, float word) { return 100.0f - word; }

void fx_volume::setEnhancerDelay(float milliseconds) noexcept {
    // Truncated to whole samples: 3 ms at 44100 Hz is 132.3, so 132. It uses the host's current
    // processing rate.
    const std::int32_t samples = integerPart(static_cast<double>(milliseconds) * getProcessingRate() * 0.001);
    for (qwxDelayline& line : enhancerLines) {
        line.setDelay(samples);
    }
}

void fx_volume::applyFloat(int id, float value) {
    switch (id) {
    case kLowDepthId:
        low.setMix(value);
        break;
    case kHighDepthId:
        high.setMix(value);
        break;
    case kLowColourGainId:
        low.setFilterGain(value);
        break;
    case kHighColourGainId:
        high.setFilterGain(value);
        break;
    case kCrossoverId:
        enhancer.setFrequency(value);
        break;
    case kEnhancerDelayId:
        setEnhancerDelay(value);
        break;
    case kReverbLengthId:
        for (qwxReverbchannel& channelCore : cores) {
            channelCore.setDecay(reverbDecayKnob(value));
        }
        break;
    case kReverbAmountId:
        // Percent to share: 7 becomes 0.07.
        amount = value * 0.01f;
        break;
    case kMixId:
        // A value of 30 gives dry 0.7 and wet 0.3; the two always sum to 1.
        dry = (100.0f - value) * 0.01f;
        wet = 1.0f - dry;
        break;
    default:
        break;
    }
}

// One settings record serves both networks. The high network keeps the stereo phase, the waveform
// and the other defaults the low one got, and changes only range, rate, feedback, mix and colour.
void fx_volume::prepareNetworks(float rate) {
    PhaserSettings settings{};
    qwxPhaser::setDefaults(&settings, 2);
    settings.stereoPhase = kStereoWidth;
    settings.waveform = 0;
    settings.minimumFrequency = 125.0f;
    settings.maximumFrequency = 1550.0f;
    settings.rate = 0.05f;
    settings.feedback = kNetworkFeedback;
    settings.mix = data.lowDepth;
    settings.colourFilter = data.lowColour;
    low.prepare(&settings, rate);
    settings.minimumFrequency = 525.0f;
    settings.maximumFrequency = 2550.0f;
    settings.rate = 0.1f;
    settings.feedback = kNetworkFeedback;
    settings.mix = data.highDepth;
    settings.colourFilter = data.highColour;
    high.prepare(&settings, rate);
}

void fx_volume::prepareBlocks(float rate) {
    prepareNetworks(rate);
    prepareFilter(reverbColours[0], data.reverbColour1, rate);
    prepareFilter(reverbColours[1], data.reverbColour2, rate);
    prepareFilter(reverbColours[2], data.reverbColour3, rate);
    setFixedFilter(enhancer, rate, qwxGenfilter::kHighPass, data.crossover, 0.0f, 0.5f);
    // The lines hold 100 ms of samples, 4410 at 44100 Hz. They are sized before setEnhancerDelay
    // places a delay inside them.
    const std::int32_t lineSize = integerPart(static_cast<double>(rate) * kEnhancerLineSeconds);
    for (std::size_t c = 0; c < cores.size(); ++c) {
        enhancerLines[c].resize(lineSize);
        cores[c].prepare(rate, data.reverbLength * 0.001f, static_cast<float>(c));
    }
    setEnhancerDelay(data.enhancerDelay);
    // 0 matches no block with channels, so the next such OnProcess refreshes the stereo phase.
    seenChannels = 0;
    amount = data.reverbAmount * 0.01f;
    resendStored(kFxVolumeResends);
}

// Maps a record's byte offset in the preset block to its live filter; offset 44 gives the high
// network's colour filter. Any offset other than those of the five records gives nullptr.
qwxGenfilter* fx_volume::liveFilter(int recordOffset) noexcept {
    switch (recordOffset) {
    case offsetof(FxVolumeData, lowColour):
        return &low.colourFilter();
    case offsetof(FxVolumeData, highColour):
        return &high.colourFilter();
    case offsetof(FxVolumeData, reverbColour1):
        return &reverbColours[0];
    case offsetof(FxVolumeData, reverbColour2):
        return &reverbColours[1];
    case offsetof(FxVolumeData, reverbColour3):
        return &reverbColours[2];
    default:
        return nullptr;
    }
}

float fx_volume::processSample(float x, int channel) noexcept {
    const float b = high.processSampleSimple(low.processSampleSimple(x, channel), channel);
    // h is the part of b above the crossover and b - h the part below. Only the part below goes
    // through the delay line before the two are summed.
    const float h = enhancer.processSample(channel, b);
    float u = h + enhancerLines[channel].process(b - h);
    // With amount 0, the reverb core and colour filters are skipped and their state does not
    // advance.
    if (amount != 0.0f) {
        float v = cores[static_cast<std::size_t>(channel)].processCompact(u);
        for (qwxGenfilter& colour : reverbColours) {
            v = colour.processSample(channel, v);
        }
        // An amount of 0.07 gives 0.93 of the enhanced signal plus 0.07 of the reverb.
        u = (1.0f - amount) * u + amount * v;
    }
    // dry multiplies the raw input, which bypasses the networks, the enhancer and the reverb.
    return dry * x + wet * u;
}

void fx_volume::OnProcess(float** channels, int frames, int channelCount) noexcept {
    if (channelCount != seenChannels) {
        low.setStereoPhase(low.settings().stereoPhase);
        high.setStereoPhase(high.settings().stereoPhase);
        seenChannels = channelCount;
    }
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(samples[i], c);
        }
    }
    low.flushState();
    high.flushState();
    // Only the cores of this block's channels are flushed.
    for (int c = 0; c < channelCount; ++c) {
        cores[static_cast<std::size_t>(c)].flushState();
    }
    enhancer.flushState();
    for (qwxGenfilter& colour : reverbColours) {
        colour.flushState();
    }
}
