/*
 * Builds an amplifier module with two stored knob sets, Orange and Red, and five channel types
 * selected by switches. The knob ids have no bytes of their own. activeFieldOffset points them at
 * the Orange or Red field, depending on orangeRouted(), and applyFloat forwards the stored value
 * to that set's blocks. The type is stored in data.channelType, and route holds a copy clamped to
 * kTypeA..kTypeE. prepareBlocks builds every variant block: the clean valve copies, both drives,
 * both gain pots, both tone stacks and the shelves. OnProcess therefore only chooses among them
 * once per block and runs the chosen ones through FourStageCore and then the power section.
 */
#include "modules/amps/amp_07.h"

#include "dsp/foundation/denormals.h"
#include "modules/amps/channel_knobs.h"
#include "modules/amps/copied_valve_record.h"
#include "modules/family/stereo_frames.h"
#include "modules/family/supply_sag.h"
#include "modules/preamps/four_stage_valves.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kAmp07BassId = 1;
constexpr int kAmp07MiddleId = 2;
constexpr int kAmp07TrebleId = 3;
constexpr int kAmp07DriveId = 23;
constexpr int kAmp07LevelId = 28;
constexpr int kAmp07GainId = 106;
constexpr int kAmp07PresenceId = 199;
// The type switch ids are not contiguous: 198 follows 183. typeOfSwitch maps them through kTypeIds
// instead of by arithmetic.
constexpr int kTypeAId = 180;
constexpr int kTypeBId = 181;
constexpr int kTypeCId = 182;
constexpr int kTypeDId = 183;
constexpr int kTypeEId = 198;

// Level is the only resent id.
constexpr std::array<int, 1> kAmp07ResendIds{kAmp07LevelId};

// Every input sample is multiplied by 0.16 before the first stage.
constexpr float kAmp07InputScale = 0.16f;
// Unlike amp_06, the level offset ignores the gain knobs: level 0 gives gainFromDb(-30).
constexpr float kAmp07LevelOffsetDb = 30.0f;
constexpr float kAmp07ShelfSlope = 0.5f;
constexpr float kAmp07PotOhms = 1000000.0f;
constexpr float kPotFarads = 1e-9f;
// This is passed as the last setup argument of the plain dividers. orangeBrightDrive gets 82000
// there instead.
constexpr float kAmp07NoLoad = -1.0f;

using Amp07Data = Amp07PresetData;

// The knobs that read and write the active channel's field: the Orange field first, then the Red one.
constexpr std::array<ChannelKnob, 6> kAmp07ChannelKnobs{{
    {kAmp07BassId, TMN_SUBFIELD(Amp07Data, orangeTonestack, bass).offset,
     TMN_SUBFIELD(Amp07Data, redTonestack, bass).offset},
    {kAmp07MiddleId, TMN_SUBFIELD(Amp07Data, orangeTonestack, middle).offset,
     TMN_SUBFIELD(Amp07Data, redTonestack, middle).offset},
    {kAmp07TrebleId, TMN_SUBFIELD(Amp07Data, orangeTonestack, treble).offset,
     TMN_SUBFIELD(Amp07Data, redTonestack, treble).offset},
    {kAmp07DriveId, TMN_FIELD(Amp07Data, orangeDrive).offset, TMN_FIELD(Amp07Data, redDrive).offset},
    {kAmp07GainId, TMN_FIELD(Amp07Data, orangeGain).offset, TMN_FIELD(Amp07Data, redGain).offset},
    {kAmp07PresenceId, TMN_FIELD(Amp07Data, orangePresence).offset, TMN_FIELD(Amp07Data, redPresence).offset},
}};

// The switch that selects each channel type, in type order.
constexpr std::array<int, 5> kTypeIds{kTypeAId, kTypeBId, kTypeCId, kTypeDId, kTypeEId};

// Does a linear search of kTypeIds and returns the position: 180 gives 0 and 198 gives 4. Any
// other id, including a knob id, gives -1.
int typeOfSwitch(int id) noexcept {
    for (std::size_t type = 0; type < kTypeIds.size(); ++type) {
        if (kTypeIds[type] == id) {
            return static_cast<int>(type);
        }
    }
    return -1;
}

// Defaults of the second stage, used both for its own record and as the base of its clean copy.
constexpr TubeDefaults kAmp07SecondStage{
    kTube12AX7Syl,
    {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 406.0f}, TubeWord{19, 1.5f},
     TubeWord{20, 1.9f}, TubeWord{22, 1.8f}, TubeWord{23, 0.66f}, TubeWord{24, 100.0f}, TubeWord{28, 220.0f},
     TubeWord{29, -3.0f}},
    10};

// Both phase-inverter halves share this record and differ only in word 24: 82 for the positive
// input and 90 for the negative.
constexpr TubeDefaults amp07PhaseInverterHalf(float plateLoad) {
    return {kTube12AX7Syl,
            {TubeWord{9, 0.75f}, TubeWord{10, 422.0f}, TubeWord{22, 2.5f}, TubeWord{24, plateLoad}, TubeWord{28, 2.0f},
             TubeWord{29, -6.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
            7};
}

// These two words are added to each clean copy, together with a per-stage word 29 or 28, by
// copiedValveRecord.
constexpr TubeWord kCleanStageWord{21, 1.0f};
constexpr TubeWord kCleanConfigurationWord{31, 2006.0f, TubeWordKind::Int32};

// The stored fields, one line per member of the preset-data struct. The knobs of the two channels have no id here:
// the entries without bytes address the active channel's field.
constexpr std::array<LayoutField, 34> kAmp07Layout{
    floatField(TMN_FIELD(Amp07Data, redGain), -1, 5.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(Amp07Data, orangeGain), -1, 5.0f).limitedTo(kKnobRange),
    tubeRecord(TMN_FIELD(Amp07Data, firstStage), kFourStageInputStage),
    tubeRecord(
        TMN_FIELD(Amp07Data, firstStageClean),
        copiedValveRecord(kFourStageInputStage, {kCleanStageWord, TubeWord{29, -3.0f}, kCleanConfigurationWord})),
    tubeRecord(TMN_FIELD(Amp07Data, secondStage), kAmp07SecondStage),
    tubeRecord(TMN_FIELD(Amp07Data, secondStageClean),
               copiedValveRecord(kAmp07SecondStage, {kCleanStageWord, TubeWord{29, -15.0f}, kCleanConfigurationWord})),
    tubeRecord(TMN_FIELD(Amp07Data, thirdStage),
               {kTube12AX7Syl,
                {TubeWord{7, 2.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 406.0f}, TubeWord{13, 0.0f},
                 TubeWord{22, 1.0f}, TubeWord{24, 25.0f}, TubeWord{28, 120.0f}, TubeWord{29, -12.0f},
                 TubeWord{31, 0.0f, TubeWordKind::Int32}},
                9}),
    tubeRecord(TMN_FIELD(Amp07Data, fourthStage), kFourStageFourthStage),
    tubeRecord(TMN_FIELD(Amp07Data, fourthStageClean),
               copiedValveRecord(kFourStageFourthStage, {TubeWord{7, 2.0f, TubeWordKind::Int32}, kCleanStageWord,
                                                         TubeWord{28, 15.0f}, kCleanConfigurationWord})),
    tonestackRecord(TMN_FIELD(Amp07Data, orangeTonestack), {5.0f, 5.0f, 5.0f, 0.0f, 5}),
    tonestackRecord(TMN_FIELD(Amp07Data, redTonestack), {5.0f, 5.0f, 5.0f, 0.0f, 6}),
    floatField(TMN_FIELD(Amp07Data, orangePresence), -1, 0.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(Amp07Data, redPresence), -1, 0.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(Amp07Data, orangeDrive), -1, 7.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(Amp07Data, redDrive), -1, 7.0f).limitedTo(kKnobRange),
    int32Field(TMN_FIELD(Amp07Data, channelType), -1, amp_07::kTypeA),
    tubeRecord(TMN_FIELD(Amp07Data, positiveInput), amp07PhaseInverterHalf(82.0f)),
    tubeRecord(TMN_FIELD(Amp07Data, negativeInput), amp07PhaseInverterHalf(90.0f)),
    tubeRecord(TMN_FIELD(Amp07Data, outputStage),
               {kTubeEL34,
                {TubeWord{7, 4.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 454.0f},
                 TubeWord{15, 2.0f, TubeWordKind::Int32}, TubeWord{22, 0.0f}, TubeWord{29, -8.0f},
                 TubeWord{31, 2006.0f, TubeWordKind::Int32}, TubeWord{32, 8.0f}},
                8}),
    powerSupplyRecord(TMN_FIELD(Amp07Data, supply), {3, 0, 0.08f, 0.0004f, 5.0f}),
    floatField(TMN_FIELD(Amp07Data, outputLevel), kAmp07LevelId, 0.0f),
    transformerRecord(TMN_FIELD(Amp07Data, transformer), {5}),
    floatField(TMN_FIELD(Amp07Data, feedbackCoefficient), -1, 1.0f).limitedTo(PowerSection::kFeedbackCoefficientRange),
    unstoredParameter(kAmp07BassId, FieldType::Float),
    unstoredParameter(kAmp07MiddleId, FieldType::Float),
    unstoredParameter(kAmp07TrebleId, FieldType::Float),
    unstoredParameter(kAmp07DriveId, FieldType::Float),
    unstoredParameter(kAmp07GainId, FieldType::Float),
    unstoredParameter(kAmp07PresenceId, FieldType::Float),
    unstoredParameter(kTypeAId, FieldType::Switch),
    unstoredParameter(kTypeBId, FieldType::Switch),
    unstoredParameter(kTypeCId, FieldType::Switch),
    unstoredParameter(kTypeDId, FieldType::Switch),
    unstoredParameter(kTypeEId, FieldType::Switch),
};
static_assert(fitsBlock(kAmp07Layout, sizeof(Amp07Data)));

// The power section as power_06 has it, with three supply nodes for the preamp's stages.
constexpr PowerSectionConfig kAmp07Section{
    true, {25000.0f, 4700.0f, 1e-7f, false}, FeedbackGainForm::BothHalves, 1.5f, OutputRowBlend::Supply, 1.0f, 3};

}  // namespace

// route is set from data.channelType after finishConstruction. A stored type outside the valid
// range falls back to kTypeA.
amp_07::amp_07(tmn::ModuleHost* host)
    : LayoutModule(host, "amp_07", kAmp07Layout, kAmp07ResendIds, blockBytes(data), tubes),
      section(kAmp07Section, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutput], rectifier, transformer,
              &presence) {
    finishConstruction();
    setChannelType(data.channelType);
}

// Example: a stored type of 9 or -1 routes as kTypeA, while data.channelType keeps its value.
void amp_07::setChannelType(std::int32_t type) noexcept { route = type >= kTypeA && type <= kTypeE ? type : kTypeA; }

// Returns the Orange or Red field offset from kAmp07ChannelKnobs. Callers treat kNoBytes as an id
// without a channel field.
int amp_07::activeFieldOffset(int id) const noexcept {
    return channelKnobOffset(kAmp07ChannelKnobs, id, orangeRouted());
}

// The value is passed to closeLoop each sample. Types A and E use 1, B uses 2, and C and D use 0.
float amp_07::feedbackMultiplier() const noexcept {
    switch (route) {
    case kTypeA:
    case kTypeE:
        return 1.0f;
    case kTypeB:
        return 2.0f;
    default:
        return 0.0f;
    }
}

// Level is handled first because it has no channel field. For other ids the value is written into
// the active set's field and read back, so the blocks get the value as stored in the block.
void amp_07::applyFloat(int id, float value) {
    if (id == kAmp07LevelId) {
        outputGain = gainFromDb(value - kAmp07LevelOffsetDb);
        return;
    }
    const int offset = activeFieldOffset(id);
    if (offset == kNoBytes) {
        return;
    }
    storeFloat(offset, value);
    const float stored = storedFloat(offset);
    const bool orange = orangeRouted();
    switch (id) {
    case kAmp07BassId:
        activeToneStack().setBass(stored);
        break;
    case kAmp07MiddleId:
        activeToneStack().setMiddle(stored);
        break;
    case kAmp07TrebleId:
        activeToneStack().setTreble(stored);
        break;
    // An Orange drive change updates both drives, because OnProcess uses orangeBrightDrive on the
    // clean route and orangeDrive otherwise.
    case kAmp07DriveId:
        if (orange) {
            orangeBrightDrive.setKnob(stored);
            orangeDrive.setKnob(stored);
        } else {
            redDrive.setKnob(stored);
        }
        break;
    case kAmp07GainId:
        (orange ? path.gainPot() : redGain).setPosition(0.1f * stored);
        break;
    case kAmp07PresenceId:
        // Orange presence goes to the power section's presence network. Red presence instead
        // retunes the redPresence shelf, using the gain and frequency from presenceToFilter.
        if (orange) {
            section.setPresence(stored);
        } else {
            const PresenceFilter filter = presenceToFilter(stored);
            redPresence.setGainDb(filter.gainDb);
            redPresence.setFrequency(filter.hz);
        }
        break;
    default:
        break;
    }
}

// Switch-off events and unknown ids change nothing, so a type stays selected until another type
// switch is turned on.
void amp_07::applySwitch(int id, bool on) {
    const int type = typeOfSwitch(id);
    if (!on || type < 0) {
        return;
    }
    data.channelType = type;
    setChannelType(type);
}

// Ids without a channel field read as 0.
float amp_07::readFloat(int id) {
    const int offset = activeFieldOffset(id);
    return offset == kNoBytes ? 0.0f : storedFloat(offset);
}

// This is true only for the type switch whose position in kTypeIds equals the stored channelType.
bool amp_07::readSwitch(int id) { return data.channelType == typeOfSwitch(id); }

// The stored type is clamped first so that route is valid. Every block for both sets and all types
// is then set up, so a later type or channel change needs no new preparation. Drive and gain knobs
// become pot positions through the 0.1 factor: a drive of 7 gives 0.7.
void amp_07::prepareBlocks(float rate) {
    setChannelType(data.channelType);
    orangeBrightDrive.setup(0, true, rate, kAmp07PotOhms, 8.2e-11f, 0.1f * data.orangeDrive, 82000.0f);
    orangeDrive.setup(0, true, rate, kAmp07PotOhms, kPotFarads, 0.1f * data.orangeDrive, kAmp07NoLoad);
    redDrive.setup(0, true, rate, kAmp07PotOhms, kPotFarads, 0.1f * data.redDrive, kAmp07NoLoad);
    path.prepare(rate, data.orangeTonestack, data.orangeGain);
    redGain.setup(0, true, rate, kAmp07PotOhms, kPotFarads, 0.1f * data.redGain, kAmp07NoLoad);
    redTonestack.prepare(&data.redTonestack, rate);
    prepareTube(tubes[kFirst], data.firstStage, rate);
    prepareTube(tubes[kFirstClean], data.firstStageClean, rate);
    prepareTube(tubes[kSecond], data.secondStage, rate);
    prepareTube(tubes[kSecondClean], data.secondStageClean, rate);
    prepareTube(tubes[kThird], data.thirdStage, rate);
    prepareTube(tubes[kFourth], data.fourthStage, rate);
    prepareTube(tubes[kFourthClean], data.fourthStageClean, rate);
    cleanShelf.setLowShelf(rate, 1000.0f, -9.0f, kAmp07ShelfSlope);
    const PresenceFilter red = presenceToFilter(data.redPresence);
    redPresence.setHighShelf(rate, red.hz, red.gainDb, kAmp07ShelfSlope);
    path.lastShelf().setHighShelf(rate, 2411.4387f, -12.0f, kAmp07ShelfSlope);
    modernHighShelf.setHighShelf(rate, 434.84958f, -1.0f, kAmp07ShelfSlope);
    // The power section's presence always comes from the Orange field. Red presence is applied
    // through redPresence instead.
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        data.orangePresence, data.feedbackCoefficient);
}

void amp_07::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // The variant blocks are chosen once per block from route. Type B takes the clean valve
    // copies, cleanShelf and the bright drive. Type C always ends in modernHighShelf, whatever the
    // knob set, and the other types end in the Orange last shelf or the Red presence shelf.
    const bool clean = route == kTypeB;
    const bool orange = orangeRouted();
    qwxTube& first = tubes[clean ? kFirstClean : kFirst];
    qwxTube& second = tubes[clean ? kSecondClean : kSecond];
    qwxTube& third = tubes[kThird];
    qwxTube& fourth = tubes[clean ? kFourthClean : kFourth];
    qwxGenfilter& firstShelf = clean ? cleanShelf : path.inputShelf();
    qwxSignalSplit& gainPot = orange ? path.gainPot() : redGain;
    qwxTonestack& toneStack = orange ? path.toneStack() : redTonestack;
    qwxGenfilter& lastFilter = route == kTypeC ? modernHighShelf : (orange ? path.lastShelf() : redPresence);
    const float multiplier = feedbackMultiplier();

    // The two-lane path is used only for exactly two channels. Any other count runs the scalar
    // loop, finishing each channel across all frames before starting the next.
    if (channelCount == 2) {
        runStereoFrames(channels[0], channels[1], frames, [&](__m128 input) {
            const __m128 s0 = stereoSupply(rectifier);
            const StereoSupplyNodes nodes = section.advanceStereoSupply(s0);
            // Each call yields a stage step bound to one supply node. w3 feeds the front and w2
            // feeds the scalar middle triode.
            const auto triodeAt = [](__m128 node) {
                return [node](qwxTube& stage, __m128 x) { return stage.processStereoTriodeSag(x, node); };
            };
            // The third stage runs oversampled on node w2, and the other oversampled stage on w1.
            const auto oversampled = [&third, &nodes](qwxTube& stage, __m128 x) {
                return stage.processStereoOversampled(x, &stage == &third ? nodes.w2 : nodes.w1);
            };
            const __m128 a =
                FourStageCore::frontStepStereo(first, firstShelf, gainPot, path.highCut(),
                                               _mm_mul_ps(_mm_set1_ps(kAmp07InputScale), input), triodeAt(nodes.w3));
            const __m128 d = FourStageCore::middleStepStereo(second, third, path.divider(), fourth, a,
                                                             triodeAt(nodes.w2), oversampled);
            __m128 e = FourStageCore::backStepStereo(toneStack, lastFilter, d);
            // The clean route mixes through the high-pass form of the bright drive. The other
            // routes use the plain divider of the active set.
            e = clean ? orangeBrightDrive.stereoHighPassMix(e)
                      : (orange ? orangeDrive : redDrive).stereoPlainDivider(e);
            // The feedback network is run only while Orange is routed. closeLoop still runs every
            // sample, scaled by the type's multiplier.
            if (orange) {
                section.runFeedbackNetworkStereo();
            }
            const PowerSection::StereoPhases phases = section.invertPhaseStereo(e, nodes.w1);
            const __m128 y = section.driveOutputStageStereo(phases, s0);
            section.sagStereo(y);
            const __m128 t = section.transformStereo(y, s0);
            // With a multiplier of 0 (types C and D), the loop is closed with no feedback gain.
            section.closeLoopStereo(t, multiplier);
            return _mm_mul_ps(flushDenormalLanes(t), _mm_set1_ps(outputGain));
        });
    } else {
        for (int c = 0; c < channelCount; ++c) {
            float* samples = channels[c];
            for (int i = 0; i < frames; ++i) {
                // Supply and section state are indexed by c, so running each channel through all
                // its frames in turn keeps the channels apart.
                const float s0 = rectifier.supply(c);
                const SupplyNodes nodes = section.advanceSupply(s0, c);
                const auto triodeAt = [](float node) {
                    return [node](qwxTube& stage, float x, int ch) { return stage.processTriodeSag(x, node, ch); };
                };
                // V3 runs on node 2, the fourth stage on node 1.
                const auto oversampled = [&third, &nodes](qwxTube& stage, float x, int ch) {
                    return stage.processOversampled(ch, x, &stage == &third ? nodes.w2 : nodes.w1);
                };
                const float a = FourStageCore::frontStep(first, firstShelf, gainPot, path.highCut(),
                                                         kAmp07InputScale * samples[i], c, triodeAt(nodes.w3));
                const float d = FourStageCore::middleStep(second, third, path.divider(), fourth, a, c,
                                                          triodeAt(nodes.w2), oversampled);
                float e = FourStageCore::backStep(toneStack, lastFilter, d, c);
                if (clean) {
                    e = orangeBrightDrive.highPassMix(c, e);
                } else {
                    e = (orange ? orangeDrive : redDrive).plainDivider(e);
                }
                if (orange) {
                    section.runFeedbackNetwork(c);
                }
                const PowerSection::PhaseInverterOutput phases = section.invertPhase(e, nodes.w1, c);
                const float y = section.driveOutputStage(phases, s0, c);
                section.sag(y, c);
                const float t = section.transform(y, s0, c);
                section.closeLoop(t, c, multiplier);
                samples[i] = flushDenormal(t) * outputGain;
            }
        }
    }
    // After each block, the front and the three shelves chosen among by route call flushState.
    path.flushState();
    cleanShelf.flushState();
    redPresence.flushState();
    modernHighShelf.flushState();
}
