/*
 * Defines pre_03's 13-field preset layout and maps knob ids onto the tone stack, the two gain
 * pots, Channel II's tremolo and an output gain. prepareBlocks builds the three triodes from their
 * records. It then hands the stored tone stack, tremolo and gain values to a
 * TremoloTwoChannelFront, which holds the filters, pots, tremolo and tone stack. Each block calls
 * beginBlock first and flushState last. In between, every sample runs through the front with the
 * three triodes and the plain triode step, is scaled by 0.15, has denormals flushed, and is
 * multiplied by the output gain.
 */
#include "modules/preamps/pre_03.h"

#include <algorithm>

#include "dsp/foundation/denormals.h"
#include "modules/family/plain_stage_steps.h"
#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"
#include "platform/stored_switch.h"

namespace {

using namespace tmn;

constexpr int kPre03BassId = 1;
constexpr int kPre03MiddleId = 2;
constexpr int kPre03TrebleId = 3;
constexpr int kPre03LevelId = 28;
constexpr int kPre03GainIId = 106;
constexpr int kPre03GainIIId = 107;
constexpr int kPre03TremoloDepthId = 166;
constexpr int kPre03TremoloSpeedId = 167;

// Only the level is listed, because its gain is derived from the larger of the two stored gain
// knobs.
constexpr std::array<int, 1> kPre03ResendIds{kPre03LevelId};

constexpr float kPre03LevelOffsetDb = 32.0f;
constexpr float kPre03ToneStackScale = 0.15f;
// A set of the depth knob passes this share of it; preparation takes the stored depth whole.
constexpr float kPre03DepthKnobScale = 0.75f;

using Pre03Data = Pre03PresetData;

// Channel I's input stage is Channel II's record as it stood with word 7 at 5, then its own words 24 and 29.
constexpr std::array<LayoutField, 13> kPre03Layout{
    floatField(TMN_FIELD(Pre03Data, gainI), kPre03GainIId, 5.0f, kResendsLevel),
    floatField(TMN_FIELD(Pre03Data, gainII), kPre03GainIIId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Pre03Data, channelIIInput),
               {kTube12AX7Syl,
                {TubeWord{7, 2.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 360.0f}, TubeWord{22, 1.6f},
                 TubeWord{23, 10.0f}, TubeWord{24, 150.0f}, TubeWord{29, 0.0f}},
                7}),
    tubeRecord(
        TMN_FIELD(Pre03Data, channelIInput),
        {kTube12AX7Syl,
         {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 360.0f}, TubeWord{22, 1.6f},
          TubeWord{23, 10.0f}, TubeWord{24, 150.0f}, TubeWord{29, 0.0f}, TubeWord{24, 100.0f}, TubeWord{29, -2.0f}},
         9}),
    tubeRecord(TMN_FIELD(Pre03Data, sumStage),
               {kTube12AX7Syl,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{20, 1.0f},
                 TubeWord{21, 0.75f}, TubeWord{22, 1.0f}, TubeWord{23, 0.0f}, TubeWord{28, 170.0f}, TubeWord{29, 0.0f},
                 TubeWord{31, 2006.0f, TubeWordKind::Int32}},
                10}),
    tonestackRecord(TMN_FIELD(Pre03Data, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, 4}),
    floatView(TMN_SUBFIELD(Pre03Data, tonestack, bass), kPre03BassId),
    floatView(TMN_SUBFIELD(Pre03Data, tonestack, middle), kPre03MiddleId),
    floatView(TMN_SUBFIELD(Pre03Data, tonestack, treble), kPre03TrebleId),
    floatField(TMN_FIELD(Pre03Data, outputLevel), kPre03LevelId, 0.0f),
    tremoloRecord(TMN_FIELD(Pre03Data, tremolo), tremoloWithoutWarpSpeeds(6.0f, 0.0f, 0, kSwitchOn)),
    floatView(TMN_SUBFIELD(Pre03Data, tremolo, rate), kPre03TremoloSpeedId),
    floatView(TMN_SUBFIELD(Pre03Data, tremolo, depth), kPre03TremoloDepthId),
};
static_assert(fitsBlock(kPre03Layout, sizeof(Pre03Data)));

}  // namespace

pre_03::pre_03(tmn::ModuleHost* host)
    : LayoutModule(host, "pre_03", kPre03Layout, kPre03ResendIds, blockBytes(data), tubes) {
    finishConstruction();
}

void pre_03::applyFloat(int id, float value) {
    switch (id) {
    case kPre03BassId:
        path.toneStack().setBass(value);
        break;
    case kPre03MiddleId:
        path.toneStack().setMiddle(value);
        break;
    case kPre03TrebleId:
        path.toneStack().setTreble(value);
        break;
    case kPre03LevelId:
        // Gains 5 and 8 with level 0 give 0 - 4 - 32 = -36 dB, since only the higher knob counts.
        outputGain = gainFromDb(value - 0.5f * std::max(data.gainI, data.gainII) - kPre03LevelOffsetDb);
        break;
    case kPre03GainIId:
        // The 0 to 10 knob becomes a 0 to 1 pot position, so 7 sets 0.7. No clamp is applied here.
        path.gainPotI().setPosition(0.1f * value);
        break;
    case kPre03GainIIId:
        path.gainPotII().setPosition(0.1f * value);
        break;
    case kPre03TremoloDepthId:
        // A knob set after preparation therefore gives 0.75 of the depth that preparation gave the
        // same stored value.
        path.channelIITremolo().setDepth(kPre03DepthKnobScale * value);
        break;
    case kPre03TremoloSpeedId:
        path.channelIITremolo().setRate(value);
        break;
    default:
        break;
    }
}

void pre_03::prepareBlocks(float rate) {
    prepareTube(tubes[kChannelIIInput], data.channelIIInput, rate);
    prepareTube(tubes[kChannelIInput], data.channelIInput, rate);
    prepareTube(tubes[kSumStage], data.sumStage, rate);
    // The front takes the stored gains directly rather than through applyFloat.
    path.prepare(rate, data.tonestack, data.tremolo, data.gainI, data.gainII);
}

void pre_03::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // The gain is copied once, so a level change during a block takes effect from the next block.
    const float gain = outputGain;
    qwxTube& channelIIStage = tubes[kChannelIIInput];
    qwxTube& channelIStage = tubes[kChannelIInput];
    qwxTube& sumStage = tubes[kSumStage];
    // beginBlock is told the channel count before any sample runs.
    path.beginBlock(channelCount);
    runChannels(
        channels, frames, channelCount,
        [&](float x, int c) {
            const float t = path.process(channelIIStage, channelIStage, sumStage, x, c, plainTriodeStep);
            // The tone stack's output is scaled by 0.15 before the denormal flush, and the output
            // gain is applied after it.
            return gain * flushDenormal(kPre03ToneStackScale * t);
        },
        [&](__m128 x) {
            const __m128 t = path.processStereo(channelIIStage, channelIStage, sumStage, x, plainStereoTriodeStep);
            return _mm_mul_ps(_mm_set1_ps(gain), flushDenormalLanes(_mm_mul_ps(_mm_set1_ps(kPre03ToneStackScale), t)));
        });
    path.flushState();
}
