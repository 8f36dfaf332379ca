/*
 * Runs a three-channel amplifier whose channels all take the same scaled input and are mixed into
 * one phase inverter with no feedback loop. Channel 1 is a valve stage and a pot, negated; channel
 * 2 is two stages that split into a treble branch and a middle branch, each with its own filters
 * and stage, then a tremolo, a chain of first-order filters and a pot; channel 3 is a pot between
 * two stages followed by the tone stack. The mix o + k - l goes to the phase inverter; each phase
 * passes through a presence-controlled high shelf before the output stage, sag and the
 * transformer. prepareBlocks depends on its order: stored knob values are re-sent after the blocks
 * they retune have been set up.
 */
#include "modules/amps/amp_09.h"

#include <algorithm>

#include "dsp/amp_blocks/tremolo_settings.h"
#include "dsp/foundation/denormals.h"
#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"
#include "platform/stored_switch.h"

namespace {

using namespace tmn;

// Ids handled by applyFloat; the middle id is absent, so this tone stack has no middle knob here.
constexpr int kAmp09BassId = 1;
constexpr int kAmp09TrebleId = 3;
constexpr int kAmp09LevelId = 28;
constexpr int kGain1Id = 106;
constexpr int kGain2Id = 107;
constexpr int kGain3Id = 108;
constexpr int kAmp09TremoloDepthId = 166;
constexpr int kAmp09TremoloSpeedId = 167;
constexpr int kAmp09PresenceId = 199;

// The speed after the tremolo's preparation, which would otherwise keep the rate of its record's word 0.
constexpr std::array<int, 1> kTremoloResends{kAmp09TremoloSpeedId};
// After the pots' and the tone cut's set-up, so that the knobs win; the gains re-send the level.
constexpr std::array<int, 3> kAmp09KnobResends{kGain1Id, kGain2Id, kAmp09PresenceId};

// Applied to the input before any of the three channels.
constexpr float kAmp09InputScale = 0.125f;
// Subtracted with half the largest channel gain. Example: gains 3, 7 and 10 at level 0 give 0 - 5
// - 37 = -42 dB.
constexpr float kAmp09LevelOffsetDb = 37.0f;
// Passed as the last argument of every pot's setup.
constexpr float kAmp09NoLoad = -1.0f;

using Amp09Data = Amp09PresetData;

// Shared by the treble-branch and middle-branch stages, which start from identical records.
constexpr TubeDefaults kChannel2Branch{
    kTube12AX7Syl,
    {TubeWord{9, 0.75f}, TubeWord{10, 320.0f}, TubeWord{18, 3.0f}, TubeWord{21, 1.0f}, TubeWord{22, 3.6f},
     TubeWord{24, 70.0f}, TubeWord{28, 20.0f}, TubeWord{29, -12.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
    9};

// One definition for both phase-inverter halves.
constexpr TubeDefaults kAmp09PhaseInverterHalf{
    kTube12AX7Syl,
    {TubeWord{9, 0.75f}, TubeWord{10, 340.0f}, TubeWord{21, 1.0f}, TubeWord{22, 1.0f}, TubeWord{24, 100.0f},
     TubeWord{28, 2.0f}, TubeWord{29, -3.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
    8};

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 22> kAmp09Layout{
    floatField(TMN_FIELD(Amp09Data, gain1), kGain1Id, 3.0f, kResendsLevel),
    floatField(TMN_FIELD(Amp09Data, gain2), kGain2Id, 7.0f, kResendsLevel),
    floatField(TMN_FIELD(Amp09Data, gain3), kGain3Id, 10.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Amp09Data, channel1),
               {kTube12AX7Syl,
                {TubeWord{9, 0.75f}, TubeWord{10, 320.0f}, TubeWord{21, 1.0f}, TubeWord{22, 3.0f}, TubeWord{23, 22.0f},
                 TubeWord{24, 220.0f}, TubeWord{28, 68.0f}, TubeWord{29, 0.0f}},
                8}),
    tubeRecord(TMN_FIELD(Amp09Data, channel3In),
               {kTube12AX7Syl,
                {TubeWord{6, 720.0f}, TubeWord{9, 0.75f}, TubeWord{10, 320.0f}, TubeWord{21, 1.0f}, TubeWord{22, 3.0f},
                 TubeWord{23, 22.0f}, TubeWord{24, 220.0f}, TubeWord{28, 68.0f}, TubeWord{29, 0.0f}},
                9}),
    tubeRecord(TMN_FIELD(Amp09Data, channel3Out),
               {kTube12AX7Syl,
                {TubeWord{7, 3.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 320.0f}, TubeWord{21, 1.0f},
                 TubeWord{22, 1.5f}, TubeWord{23, 22.0f}, TubeWord{24, 100.0f}, TubeWord{28, 1.0f}, TubeWord{29, 0.0f}},
                9}),
    tubeRecord(TMN_FIELD(Amp09Data, channel2In),
               {kTube12AX7Syl,
                {TubeWord{9, 0.75f}, TubeWord{10, 320.0f}, TubeWord{21, 1.0f}, TubeWord{22, 2.2f}, TubeWord{23, 25.0f},
                 TubeWord{24, 150.0f}, TubeWord{28, 68.0f}, TubeWord{29, 0.0f}},
                8}),
    tubeRecord(TMN_FIELD(Amp09Data, channel2Out),
               {kTube12AX7Syl,
                {TubeWord{9, 0.75f}, TubeWord{10, 320.0f}, TubeWord{18, 3.0f}, TubeWord{21, 1.0f}, TubeWord{22, 1.5f},
                 TubeWord{23, 0.01f}, TubeWord{24, 22.0f}, TubeWord{28, 20.0f}, TubeWord{29, -20.0f}},
                9}),
    tubeRecord(TMN_FIELD(Amp09Data, trebleStage), kChannel2Branch),
    tubeRecord(TMN_FIELD(Amp09Data, middleStage), kChannel2Branch),
    tubeRecord(TMN_FIELD(Amp09Data, positiveInput), kAmp09PhaseInverterHalf),
    tubeRecord(TMN_FIELD(Amp09Data, negativeInput), kAmp09PhaseInverterHalf),
    tubeRecord(TMN_FIELD(Amp09Data, outputStage),
               {kTubeEL84,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{10, 350.0f}, TubeWord{14, 0.75f},
                 TubeWord{15, 2.0f, TubeWordKind::Int32}, TubeWord{22, 0.26f}, TubeWord{23, 25.0f}, TubeWord{28, 2.0f}},
                7}),
    powerSupplyRecord(TMN_FIELD(Amp09Data, supply), {5, 0, 0.001f, 0.0004f, 15.0f}),
    floatField(TMN_FIELD(Amp09Data, outputLevel), kAmp09LevelId, 0.0f),
    transformerRecord(TMN_FIELD(Amp09Data, transformer), {5}),
    tonestackRecord(TMN_FIELD(Amp09Data, tonestack), {5.0f, 5.0f, 5.0f, 5.0f, 8}),
    floatView(TMN_SUBFIELD(Amp09Data, tonestack, bass), kAmp09BassId),
    floatView(TMN_SUBFIELD(Amp09Data, tonestack, treble), kAmp09TrebleId),
    floatField(TMN_FIELD(Amp09Data, presence), kAmp09PresenceId, 0.0f),
    floatField(TMN_FIELD(Amp09Data, tremoloSpeed), kAmp09TremoloSpeedId, 0.0f),
    floatField(TMN_FIELD(Amp09Data, tremoloDepth), kAmp09TremoloDepthId, 0.0f),
};
// Fails the build if any entry overruns the preset-data block.
static_assert(fitsBlock(kAmp09Layout, sizeof(Amp09Data)));

// The power half without a loop: no presence network, no loop gain; the output stage's rows follow supply node 1, the
// transformer takes the stage's output as it is; two supply nodes feed the stages.
constexpr PowerSectionConfig kAmp09Section{false, {}, FeedbackGainForm::PositiveHalf, 0.0f, OutputRowBlend::FirstNode,
                                           1.0f,  2};

// The tremolo's rate for a speed knob: 2 Hz at 0, 7 Hz at 10.
float tremoloRate(float speed) noexcept { return speed * 0.5f + 2.0f; }

// Presence 0 leaves the shelves at 0 dB; presence 10 cuts them by 6 dB.
float toneCutDb(float presence) noexcept { return presence * -0.6f; }

}  // namespace

// An empty resend list at construction; prepareBlocks issues its own resends instead.
amp_09::amp_09(tmn::ModuleHost* host)
    : LayoutModule(host, "amp_09", kAmp09Layout, {}, blockBytes(data), tubes),
      section(kAmp09Section, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier, transformer,
              nullptr) {
    finishConstruction();
}

// 1 and 2 pick those pots; any other number returns the channel 3 pot.
const qwxSignalSplit& amp_09::gainPot(int channel) const noexcept {
    return channel == 1 ? gain1Pot : channel == 2 ? gain2Pot : gain3Pot;
}

// Every case only retunes a block; level reads the gains straight from data, so a gain change
// takes effect in outputGain only through its re-sent level.
void amp_09::applyFloat(int id, float value) {
    switch (id) {
    case kAmp09BassId:
        tonestack.setBass(value);
        break;
    case kAmp09TrebleId:
        tonestack.setTreble(value);
        break;
    case kAmp09LevelId:
        // Compensates with the largest of the three stored gains, whichever channel it belongs to.
        outputGain = gainFromDb(value - 0.5f * std::max({data.gain1, data.gain2, data.gain3}) - kAmp09LevelOffsetDb);
        break;
    case kGain1Id:
        gain1Pot.setKnob(value);
        break;
    case kGain2Id:
        gain2Pot.setKnob(value);
        break;
    case kGain3Id:
        gain3Pot.setKnob(value);
        break;
    case kAmp09TremoloDepthId:
        tremolo.setDepth(value);
        break;
    case kAmp09TremoloSpeedId:
        // Speed 4 gives 4 * 0.5 + 2 = 4 Hz.
        tremolo.setRate(tremoloRate(value));
        break;
    case kAmp09PresenceId:
        // Both phases get the same shelf gain, so they stay matched.
        toneCutPositive.setGainDb(toneCutDb(value));
        toneCutNegative.setGainDb(toneCutDb(value));
        break;
    default:
        break;
    }
}

// Tubes and blocks are prepared in this order, and each resend follows the block it retunes.
void amp_09::prepareBlocks(float rate) {
    prepareTube(tubes[kChannel1], data.channel1, rate);
    prepareTube(tubes[kChannel3In], data.channel3In, rate);
    prepareTube(tubes[kChannel3Out], data.channel3Out, rate);
    TremoloSettings tremoloRecord{};
    // The record takes the raw speed knob as its rate, so the resend just after converts it.
    // Example: speed 0 gives rate 0 until the resend sets 2 Hz.
    tremoloRecord.rate = data.tremoloSpeed;
    tremoloRecord.depth = data.tremoloDepth;
    tremoloRecord.valveMode = kSwitchOn;
    tremolo.prepare(&tremoloRecord, rate);
    resendStored(kTremoloResends);
    prepareTube(tubes[kChannel2In], data.channel2In, rate);
    prepareTube(tubes[kChannel2Out], data.channel2Out, rate);
    prepareTube(tubes[kTrebleStage], data.trebleStage, rate);
    prepareTube(tubes[kMiddleStage], data.middleStage, rate);
    // Both trailing values are 0, and kAmp09Section's loop gain is 0, so no feedback is set up.
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        0.0f, 0.0f);
    tonestack.prepare(&data.tonestack, rate);
    // The shelves start at 0 dB here; the presence resend below sets their gain from the knob.
    toneCutPositive.setHighShelf(rate, 400.0f, 0.0f, 0.5f);
    // The negative phase takes a copy of the positive shelf's coefficients.
    toneCutNegative.assign(toneCutPositive);
    // Each pot starts from its stored gain times 0.1; the resends below then pass the gain 1, gain
    // 2 and presence knobs through applyFloat, and the gains re-send the level.
    gain1Pot.setup(0, true, rate, 1000000.0f, 1e-10f, data.gain1 * 0.1f, kAmp09NoLoad);
    gain3Pot.setup(0, true, rate, 470000.0f, 1.2e-10f, data.gain3 * 0.1f, kAmp09NoLoad);
    gain2Pot.setup(0, true, rate, 1000000.0f, 1e-10f, data.gain2 * 0.1f, kAmp09NoLoad);
    resendStored(kAmp09KnobResends);
    // Runs last, so every filter state it clears, tone-cut shelves included, starts from zero
    // after the resends.
    prepareFixedFilters(rate);
}

void amp_09::prepareFixedFilters(float rate) noexcept {
    highPass340.setHighPass(rate, 340.0f, 0.5f);
    lowShelf300.setLowShelf(rate, 300.0f, 0.0f, 0.5f);
    lowShelf270.setLowShelf(rate, 270.0f, 0.0f, 0.5f);
    lowShelf190.setLowShelf(rate, 190.0f, 0.0f, 0.5f);
    highPass100.setHighPass(rate, 100.0f, 0.5f);
    trebleLowPass.setLowPass(rate, 3700.0f, 0.5f);
    treblePeak.setPeaking(rate, 8500.0f, 3.0f, 0.7f);
    middleCut.setPeaking(rate, 800.0f, -3.0f, 0.5f);
    middlePeak.setPeaking(rate, 9000.0f, 3.0f, 0.5f);
    for (qwxGenfilter* filter : {&highPass340, &lowShelf300, &lowShelf270, &lowShelf190, &highPass100, &trebleLowPass,
                                 &treblePeak, &middleCut, &middlePeak, &toneCutPositive, &toneCutNegative}) {
        filter->clearState();
    }
}

// Both channel 2 stages run in series to give r, which feeds both branches. Treble: a 3700 Hz
// low-pass, an 8500 Hz +3 dB peak, then its stage. Middle: an 800 Hz -3 dB cut, a 9000 Hz +3 dB
// peak, then its stage. Every stage sags on w.
float amp_09::channel2(float x, float w, int c) noexcept {
    const float r = tubes[kChannel2Out].processTriodeSag(tubes[kChannel2In].processTriodeSag(x, w, c), w, c);
    const float u = treblePeak.processSample(c, trebleLowPass.processFirstOrder(c, r));
    const float q = tubes[kTrebleStage].processTriodeSag(u, w, c);
    const float v = middlePeak.processSample(c, middleCut.processSample(c, r));
    const float s = tubes[kMiddleStage].processTriodeSag(v, w, c);
    // The branch sum reaches the tremolo at 1/20 of its level and is scaled back by 20 afterwards.
    float m = tremolo.processSample((q + s) * 0.05f, c) * 20.0f;
    m = highPass340.processFirstOrder(c, m);
    m = lowShelf300.processFirstOrder(c, m);
    m = lowShelf270.processFirstOrder(c, m);
    m = lowShelf190.processFirstOrder(c, m);
    m = highPass100.processFirstOrder(c, m);
    // The pot runs as a plain divider at the end of the chain, after the fixed filters.
    return gain2Pot.plainDivider(m);
}

// A muted pot skips its whole channel, so that channel's stages and filters do not advance while
// it is muted.
float amp_09::processSample(float input, int c, bool monoLanes) noexcept {
    const float x = kAmp09InputScale * input;
    const float s0 = rectifier.supply(c);
    const SupplyNodes nodes = section.advanceSupply(s0, c);
    const float l = gain2Pot.isMuted() ? 0.0f : channel2(x, nodes.w2, c);
    // Channel 1 is negated and channel 2 is subtracted in the sum below, so both enter the
    // inverter opposite in sign to channel 3.
    const float k =
        gain1Pot.isMuted() ? 0.0f : -gain1Pot.plainDivider(tubes[kChannel1].processTriodeSag(x, nodes.w2, c));
    float o = 0.0f;
    if (!gain3Pot.isMuted()) {
        const float a = gain3Pot.plainDivider(tubes[kChannel3In].processTriodeSag(x, nodes.w2, c));
        o = tonestack.processSample(c, tubes[kChannel3Out].processTriodeSag(a, nodes.w2, c));
    }
    // A single-channel call uses the mono inverter, bracketed by OnProcess's mono block calls.
    PowerSection::PhaseInverterOutput phases =
        monoLanes ? section.invertPhaseMono(o + k - l, nodes.w1) : section.invertPhase(o + k - l, nodes.w1, c);
    // The presence cut acts on each phase separately, between the inverter and the output stage.
    phases.a = toneCutPositive.processSample(c, phases.a);
    phases.b = toneCutNegative.processSample(c, phases.b);
    // The output stage takes supply node w1 rather than s0, matching the section's first-node
    // blend.
    const float y = section.driveOutputStage(phases, nodes.w1, c);
    section.sag(y, c);
    // No closeLoop follows, in line with the zero loop gain.
    const float t = section.transform(y, s0, c);
    return flushDenormal(t) * outputGain;
}

// Lane form of channel2 with the same filter order; the loop keeps the five first-order filters in
// sequence.
__m128 amp_09::channel2Stereo(__m128 x, __m128 w) noexcept {
    const __m128 r = tubes[kChannel2Out].processStereoTriodeSag(tubes[kChannel2In].processStereoTriodeSag(x, w), w);
    const __m128 u = treblePeak.processStereoLanes(trebleLowPass.processStereoFirstOrder(r));
    const __m128 q = tubes[kTrebleStage].processStereoTriodeSag(u, w);
    const __m128 v = middlePeak.processStereoLanes(middleCut.processStereoLanes(r));
    const __m128 s = tubes[kMiddleStage].processStereoTriodeSag(v, w);
    __m128 m =
        _mm_mul_ps(tremolo.processStereoLanes(_mm_mul_ps(_mm_add_ps(q, s), _mm_set1_ps(0.05f))), _mm_set1_ps(20.0f));
    for (qwxGenfilter* filter : {&highPass340, &lowShelf300, &lowShelf270, &lowShelf190, &highPass100}) {
        m = filter->processStereoFirstOrder(m);
    }
    return gain2Pot.stereoPlainDivider(m);
}

// Lane form of processSample for two channels; muted pots skip their channel here too.
__m128 amp_09::processStereoFrame(__m128 input) noexcept {
    const __m128 x = _mm_mul_ps(_mm_set1_ps(kAmp09InputScale), input);
    const __m128 s0 = stereoSupply(rectifier);
    const StereoSupplyNodes nodes = section.advanceStereoSupply(s0);
    const __m128 l = gain2Pot.isMuted() ? _mm_setzero_ps() : channel2Stereo(x, nodes.w2);
    const __m128 k =
        gain1Pot.isMuted()
            ? _mm_setzero_ps()
            : negateLanes(gain1Pot.stereoPlainDivider(tubes[kChannel1].processStereoTriodeSag(x, nodes.w2)));
    __m128 o = _mm_setzero_ps();
    if (!gain3Pot.isMuted()) {
        const __m128 a = gain3Pot.stereoPlainDivider(tubes[kChannel3In].processStereoTriodeSag(x, nodes.w2));
        o = tonestack.processStereoLanes(tubes[kChannel3Out].processStereoTriodeSag(a, nodes.w2));
    }
    // The lanes go through the stereo inverter form that treats both channels alike.
    PowerSection::StereoPhases phases = section.invertPhaseStereoAlike(_mm_sub_ps(_mm_add_ps(o, k), l), nodes.w1);
    phases.a = toneCutPositive.processStereoLanes(phases.a);
    phases.b = toneCutNegative.processStereoLanes(phases.b);
    const __m128 y = section.driveOutputStageStereo(phases, nodes.w1);
    section.sagStereo(y);
    const __m128 t = section.transformStereo(y, s0);
    return _mm_mul_ps(flushDenormalLanes(t), _mm_set1_ps(outputGain));
}

// The tremolo is synced to the channel count before any sample; stereo and mono runs are bracketed
// by the section's begin and end calls.
void amp_09::OnProcess(float** channels, int frames, int channelCount) noexcept {
    tremolo.syncChannels(channelCount);
    if (channelCount == 2) {
        section.beginStereoBlock();
        runStereoFrames(channels[0], channels[1], frames, [this](__m128 x) { return processStereoFrame(x); });
        section.endStereoBlock();
        return;
    }
    // Counts above two run each channel separately without the mono bracket and with the
    // per-channel inverter.
    const bool monoLanes = channelCount == 1;
    if (monoLanes) section.beginMonoBlock();
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(samples[i], c, monoLanes);
        }
    }
    if (monoLanes) section.endMonoBlock();
}
