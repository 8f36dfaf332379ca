/*
 * Runs a flanger pedal: per channel, voice A feeds voice B, both in flanger form, then a fixed low
 * pass and an output gain. The block holds one record per voice. The feedback and speed views go
 * through toStoredWord and fromStoredWord. applyFloat derives voice B's delay, depth, feedback and
 * speed and pushes the fields into both channels' voices. OnSetParameter keeps the value as it was
 * set, so that B can be derived from it rather than from A's converted word. prepareBlocks binds
 * every voice to its record and resets the low pass. OnProcess runs a lane kernel when the voices
 * fit, else a per-sample loop, and flushes all state after every block.
 */
#include "modules/effects/flanger.h"

#include <algorithm>

#include "dsp/time_cores/flanger_voice_lanes.h"

#include "modules/effects/fixed_filter.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;
using FlangerData = FlangerPresetData;

// Voice B as a copy of voice A with these factors on A's values.
constexpr float kSecondSpeed = 2.71f;
constexpr float kSecondDepth = 0.67f;
constexpr float kSecondDelay = 0.39f;
constexpr float kSecondFeedback = -0.85f;
// A set of 142 and 143 writes A and B through these factors on the value set.
constexpr float kFeedbackToA = 0.9f;
// B's feedback factor is 0.9 × -0.85 and B's speed factor is 0.2 × 2.71, so B keeps the kSecond
// ratios to A: a feedback of 10 stores 9 in A and -7.65 in B, and a speed of 1 stores 0.2 and
// 0.542.
constexpr float kFeedbackToB = -0.765f;
constexpr float kSpeedToA = 0.2f;
constexpr float kSpeedFromA = 5.0f;
constexpr float kSpeedToB = 0.542f;

// Voice A's defaults, which voice B's defaults scale by the factors above.
constexpr float kSpeedA = 0.1f;
constexpr float kDepthA = 6.0f;
constexpr float kFeedbackA = 6.0f;
constexpr float kDelayA = 5.0f;

// Voice A's record, including its three tone-stack sections: a 278 Hz low shelf and 1678 and 5678
// Hz high shelves, each at 0 dB.
constexpr ChorusDefaults kVoiceA{kSpeedA,
                                 kDepthA,
                                 kFeedbackA,
                                 kDelayA,
                                 200.0f,
                                 9.0f,
                                 100.0f,
                                 5.0f,
                                 {{{qwxGenfilter::kLowShelf, 278.0f, 0.0f, 0.5f, 0.0f},
                                   {qwxGenfilter::kHighShelf, 1678.0f, 0.0f, 0.5f, 0.0f},
                                   {qwxGenfilter::kHighShelf, 5678.0f, 0.0f, 0.7f, 0.0f}}},
                                 {7.0f, 4.0f, 8.0f, 5.0f, 1}};

constexpr ChorusDefaults secondVoiceDefaults() {
    ChorusDefaults b = kVoiceA;
    b.rate = kSecondSpeed * kSpeedA;
    b.depth = kSecondDepth * kDepthA;
    b.delay = kSecondDelay * kDelayA;
    b.feedback = kSecondFeedback * kFeedbackA;
    b.mix = 45.0f;
    b.toneStack = {2.0f, 10.0f, 5.0f, kVoiceA.toneStack.ownerWord, 0};
    return b;
}

// Both voice records carry every field, so the views only expose single fields to ids. All of them
// point into voice A except the second mix. Feedback and speed convert between the set value and
// the stored word.
constexpr std::array<LayoutField, 11> kFlangerLayout{
    chorusRecord(TMN_FIELD(FlangerData, voiceA), kVoiceA),
    chorusRecord(TMN_FIELD(FlangerData, voiceB), secondVoiceDefaults()),
    floatField(TMN_FIELD(FlangerData, outputLevel), flanger::kOutputLevelId, 0.0f),
    floatView(TMN_SUBFIELD(FlangerData, voiceA, delay), flanger::kDelayId),
    floatView(TMN_SUBFIELD(FlangerData, voiceA, mix), flanger::kMixId),
    floatView(TMN_SUBFIELD(FlangerData, voiceB, mix), flanger::kSecondMixId),
    floatView(TMN_SUBFIELD(FlangerData, voiceA, feedback), flanger::kFeedbackId).convertingStoredWord(),
    floatView(TMN_SUBFIELD(FlangerData, voiceA, rate), flanger::kSpeedId).convertingStoredWord(),
    floatView(TMN_SUBFIELD(FlangerData, voiceA, depth), flanger::kDepthId),
    floatView(TMN_SUBFIELD(FlangerData, voiceA, stereoPhase), flanger::kWidthId),
    floatView(TMN_SUBFIELD(FlangerData, voiceA, colour), flanger::kColourId),
};
// The layout is checked against the block's size at compile time.
static_assert(fitsBlock(kFlangerLayout, sizeof(FlangerData)));

constexpr std::array<int, 1> kFlangerResends{flanger::kOutputLevelId};

constexpr float kLowPassHz = 5500.0f;
constexpr float kLowPassQ = 0.5f;
// The output level is applied 3 dB below its stored value.
constexpr float kFlangerLevelOffsetDb = 3.0f;

}  // namespace

flanger::flanger(tmn::ModuleHost* host)
    : LayoutModule(host, "flanger", kFlangerLayout, kFlangerResends, blockBytes(data), {}) {
    finishConstruction();
}

// valueSet must be written before the base handles the set, because applyFloat reads it to derive
// voice B from the value as set.
bool flanger::OnSetParameter(int id, float value, int intValue, bool switchValue) {
    valueSet = value;
    return LayoutModule::OnSetParameter(id, value, intValue, switchValue);
}

// Only the feedback and speed views convert, so any id other than feedback takes the speed factor.
// A feedback of 5 stores 4.5, and a speed of 2 stores 0.4, which fromStoredWord turns back into 2.
float flanger::toStoredWord(int id, float value) {
    return id == kFeedbackId ? value * kFeedbackToA : value * kSpeedToA;
}

// 142 reads back A's feedback as stored; 143 the value that was set.
float flanger::fromStoredWord(int id, float word) { return id == kFeedbackId ? word : word * kSpeedFromA; }

// Every channel of a pair gets the same value, so the two channels of one voice never differ in
// settings.
template <class Setter>
void flanger::setVoices(std::array<qwxChorus, 2>& pair, Setter setter, float field) noexcept {
    for (qwxChorus& voice : pair) {
        (voice.*setter)(field);
    }
}

// Voice A's values are read from data rather than from value. Voice B's derived fields are written
// into data before the voices are set, so both pairs see the new record.
void flanger::applyFloat(int id, float value) {
    // At 48000 Hz one millisecond is 48 samples, so A's default 5 ms delay becomes 240 samples.
    const float msToSamples = getProcessingRate() * 0.001f;
    switch (id) {
    case kOutputLevelId:
        // A level of 0 dB gives the gain of -3 dB, about 0.708.
        outputGain = gainFromDb(value - kFlangerLevelOffsetDb);
        break;
    case kDelayId:
        // B's delay follows A's at 0.39: 5 ms gives 1.95 ms.
        data.voiceB.delay = kSecondDelay * value;
        setVoices(firstVoices, &qwxChorus::setDelaySamples, data.voiceA.delay * msToSamples);
        setVoices(secondVoices, &qwxChorus::setDelaySamples, data.voiceB.delay * msToSamples);
        break;
    case kMixId:
        setVoices(firstVoices, &qwxChorus::setMix, data.voiceA.mix);
        break;
    case kSecondMixId:
        setVoices(secondVoices, &qwxChorus::setMix, data.voiceB.mix);
        break;
    case kFeedbackId:
        // Taken from valueSet, the value as set: a feedback of 10 gives B -7.65, while A holds the
        // stored 9.
        data.voiceB.feedback = kFeedbackToB * valueSet;
        setVoices(firstVoices, &qwxChorus::setFeedback, data.voiceA.feedback);
        setVoices(secondVoices, &qwxChorus::setFeedback, data.voiceB.feedback);
        break;
    case kSpeedId:
        // A speed of 1 gives B 0.542, while A holds the stored 0.2.
        data.voiceB.rate = kSpeedToB * valueSet;
        setVoices(firstVoices, &qwxChorus::setRate, data.voiceA.rate);
        setVoices(secondVoices, &qwxChorus::setRate, data.voiceB.rate);
        break;
    case kDepthId:
        // B's depth follows A's at 0.67: 6 gives 4.02.
        data.voiceB.depth = kSecondDepth * value;
        setVoices(firstVoices, &qwxChorus::setDepth, data.voiceA.depth);
        setVoices(secondVoices, &qwxChorus::setDepth, data.voiceB.depth);
        break;
    case kWidthId:
        // Width and colour reach only voice A's pair.
        setVoices(firstVoices, &qwxChorus::setStereoPhase, data.voiceA.stereoPhase);
        break;
    case kColourId:
        setVoices(firstVoices, &qwxChorus::setColour, data.voiceA.colour);
        break;
    default:
        break;
    }
}

// Both channels are prepared whatever the channel count, and the second channel's voices get the
// flag true. The low pass is cleared and then tuned at the new rate.
void flanger::prepareBlocks(float rate) {
    for (std::size_t c = 0; c < firstVoices.size(); ++c) {
        firstVoices[c].prepare(&data.voiceA, rate, c == 1);
        secondVoices[c].prepare(&data.voiceB, rate, c == 1);
    }
    setFixedFilter(lowPass, rate, qwxGenfilter::kLowPass, kLowPassHz, 0.0f, kLowPassQ);
}

// The voices' state is copied into lane objects, the block runs in chunks, and the state is stored
// back at the end. Without the store the next block would start from stale state.
inline __attribute__((always_inline)) void flanger::processLanes(float** channels, int frames,
                                                                 int channelCount) noexcept {
    FlangerVoiceLanes first[2];
    FlangerVoiceLanes second[2];
    // channelCount must not exceed two, because the lane arrays and voice arrays hold two
    // channels.
    for (int c = 0; c < channelCount; ++c) {
        first[c].load(firstVoices[static_cast<std::size_t>(c)]);
        second[c].load(secondVoices[static_cast<std::size_t>(c)]);
    }
    for (int start = 0; start < frames; start += FlangerVoiceLanes::kChunk) {
        // The last chunk may be short: 100 frames with a kChunk of 32 run as 32, 32, 32 and 4.
        const int count = std::min(FlangerVoiceLanes::kChunk, frames - start);
        for (int c = 0; c < channelCount; ++c) {
            // Within a chunk, voice A runs before voice B on each channel, matching the per-sample
            // order.
            first[c].process(channels[c] + start, count);
            second[c].process(channels[c] + start, count);
        }
        // In stereo the low pass runs on both channels in one call. Otherwise only channel 0 is
        // filtered, sample by sample with its state.
        if (channelCount == 2) {
            float* left = channels[0] + start;
            float* right = channels[1] + start;
            lowPass.processStereoBlock(left, right, count);
            for (int n = 0; n < count; ++n) {
                left[n] *= outputGain;
                right[n] *= outputGain;
            }
        } else {
            float* chunk = channels[0] + start;
            for (int n = 0; n < count; ++n) chunk[n] = lowPass.processSample(0, chunk[n]) * outputGain;
        }
    }
    for (int c = 0; c < channelCount; ++c) {
        first[c].store();
        second[c].store();
    }
}

// Here the inlined kernel is compiled for the baseline instruction set.
void flanger::processLanesBaseline(float** channels, int frames, int channelCount) noexcept {
    processLanes(channels, frames, channelCount);
}

// Because processLanes is always inlined, this target attribute compiles a separate AVX2 copy of
// its body.
__attribute__((target("avx2"))) void flanger::processLanesWide(float** channels, int frames,
                                                               int channelCount) noexcept {
    processLanes(channels, frames, channelCount);
}

// If either voice of any processed channel does not fit, the whole block takes the per-sample
// path.
bool flanger::fitsLanes(int channelCount) const noexcept {
    for (int c = 0; c < channelCount; ++c) {
        if (!FlangerVoiceLanes::fits(firstVoices[static_cast<std::size_t>(c)]) ||
            !FlangerVoiceLanes::fits(secondVoices[static_cast<std::size_t>(c)])) {
            return false;
        }
    }
    return true;
}

void flanger::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // A lane kernel is chosen only for a non-plain form whose voices all fit. Otherwise the plain
    // loop runs.
    if (form != tmn::LaneForm::Plain && fitsLanes(channelCount)) {
        if (form == tmn::LaneForm::WideLanes) {
            processLanesWide(channels, frames, channelCount);
        } else {
            processLanesBaseline(channels, frames, channelCount);
        }
    } else {
        for (int c = 0; c < channelCount; ++c) {
            qwxChorus& a = firstVoices[static_cast<std::size_t>(c)];
            qwxChorus& b = secondVoices[static_cast<std::size_t>(c)];
            float* samples = channels[c];
            for (int i = 0; i < frames; ++i) {
                // Per sample, A's output feeds B, then the channel's low-pass state, then the
                // output gain.
                const float y = lowPass.processSample(c, b.processFlanger(a.processFlanger(samples[i])));
                samples[i] = y * outputGain;
            }
        }
    }
    // Whichever path ran, every voice and the low pass are flushed after each block.
    for (int c = 0; c < channelCount; ++c) {
        firstVoices[static_cast<std::size_t>(c)].flushState();
        secondVoices[static_cast<std::size_t>(c)].flushState();
    }
    lowPass.flushState();
}
