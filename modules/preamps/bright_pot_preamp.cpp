/*
 * Implements the pre_04 and pre_05 preamps with one class, BrightPotPreamp, and a BrightPotVariant
 * per module that carries its registry name, layout, bright capacitance and the role of its single
 * switch. layoutOf builds the two layouts, which differ in tone-stack model, the first triode's
 * word 23, the switch id and the switch default. applyFloat forwards tone controls and gain to the
 * channel core and recomputes the output gain from the level and the stored gain. prepareBlocks
 * sets up the core, applies the stored switch and prepares both triodes. OnProcess then runs each
 * sample through the core and the two triodes, flushes denormals and applies the output gain.
 */
#include "modules/preamps/bright_pot_preamp.h"

#include "dsp/foundation/denormals.h"
#include "modules/family/plain_stage_steps.h"
#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"
#include "platform/stored_switch.h"

namespace {

using namespace tmn;

constexpr int kBrightPotPreampBassId = 1;
constexpr int kBrightPotPreampMiddleId = 2;
constexpr int kBrightPotPreampTrebleId = 3;
constexpr int kBrightPotPreampDeepId = 19;
constexpr int kBrightPotPreampBrightId = 20;
constexpr int kBrightPotPreampLevelId = 28;
constexpr int kBrightPotPreampGainId = 106;

constexpr std::array<int, 1> kBrightPotPreampResendIds{kBrightPotPreampLevelId};

constexpr float kBrightPotPreampLevelOffsetDb = 36.0f;

using BrightPotPreampData = BrightPotPreampData;

// The two triodes' coded words; the first stage's word 23 differs between the modules.
constexpr TubeDefaults stageDefaults(float word22, float word23, float word28) {
    // Stage 1 passes 1.5, the module's word 23 and 68, and stage 2 passes 1.04, 5 and 34; the
    // trailing 10 equals the number of words listed.
    return {kTube7025,
            {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 375.0f}, TubeWord{20, 1.0f},
             TubeWord{21, 1.0f}, TubeWord{22, word22}, TubeWord{23, word23}, TubeWord{24, 100.0f}, TubeWord{28, word28},
             TubeWord{29, 0.0f}},
            10};
}

// Bass, middle and treble are float views into the tone-stack record, so those ids read and write
// the record's own floats rather than separate fields.
constexpr std::array<LayoutField, 9> layoutOf(std::int32_t toneModel, float stage1Word23, int switchId, bool switchOn) {
    return {
        floatField(TMN_FIELD(BrightPotPreampData, gain), kBrightPotPreampGainId, 5.0f, kResendsLevel),
        tubeRecord(TMN_FIELD(BrightPotPreampData, stage1), stageDefaults(1.5f, stage1Word23, 68.0f)),
        tubeRecord(TMN_FIELD(BrightPotPreampData, stage2), stageDefaults(1.04f, 5.0f, 34.0f)),
        tonestackRecord(TMN_FIELD(BrightPotPreampData, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, toneModel}),
        floatView(TMN_SUBFIELD(BrightPotPreampData, tonestack, bass), kBrightPotPreampBassId),
        floatView(TMN_SUBFIELD(BrightPotPreampData, tonestack, middle), kBrightPotPreampMiddleId),
        floatView(TMN_SUBFIELD(BrightPotPreampData, tonestack, treble), kBrightPotPreampTrebleId),
        floatField(TMN_FIELD(BrightPotPreampData, outputLevel), kBrightPotPreampLevelId, 0.0f),
        switchField(TMN_FIELD(BrightPotPreampData, feature), switchId, switchOn),
    };
}

// pre_04 uses tone model 7 and a word 23 of 5 for stage 1, so both its stages carry 5; its Deep
// switch starts off.
constexpr auto kPre04Layout = layoutOf(7, 5.0f, kBrightPotPreampDeepId, false);
// pre_05 uses tone model 1 and a word 23 of 25, and its Bright switch starts on.
constexpr auto kPre05Layout = layoutOf(1, 25.0f, kBrightPotPreampBrightId, true);
static_assert(fitsBlock(kPre04Layout, sizeof(BrightPotPreampData)));
static_assert(fitsBlock(kPre05Layout, sizeof(BrightPotPreampData)));

constexpr BrightPotVariant kPre04{"pre_04", kPre04Layout, 1e-10f, false};
// pre_05's bright capacitor is 120 pF against pre_04's 100 pF, and only pre_05's switch acts on
// it.
constexpr BrightPotVariant kPre05{"pre_05", kPre05Layout, 1.2e-10f, true};

}  // namespace

BrightPotPreamp::BrightPotPreamp(tmn::ModuleHost* host, const BrightPotVariant& variant)
    : LayoutModule(host, variant.registryName, variant.layout, kBrightPotPreampResendIds, blockBytes(data), tubes),
      variant(variant) {
    finishConstruction();
}

void BrightPotPreamp::applyFloat(int id, float value) {
    switch (id) {
    case kBrightPotPreampBassId:
        core.toneStack().setBass(value);
        break;
    case kBrightPotPreampMiddleId:
        core.toneStack().setMiddle(value);
        break;
    case kBrightPotPreampTrebleId:
        core.toneStack().setTreble(value);
        break;
    case kBrightPotPreampLevelId: {
        float gain = 0.0f;
        // The level case reads the stored gain and subtracts half of it: a gain of 5 and a level
        // of 0 give gainFromDb(0 - 2.5 - 36), that is -38.5 dB.
        getParameter(kBrightPotPreampGainId, &gain);
        outputGain = gainFromDb(value - 0.5f * gain - kBrightPotPreampLevelOffsetDb);
        break;
    }
    case kBrightPotPreampGainId:
        // The 0-10 knob maps to a pot position of 0-1; the default of 5 gives 0.5.
        core.gainPot().setPosition(0.1f * value);
        break;
    default:
        break;
    }
}

// The id is not checked because each variant has a single switch, and the variant decides what
// that switch drives.
void BrightPotPreamp::applySwitch(int, bool on) {
    if (variant.switchesBright) {
        bright = on;
    } else {
        core.toneStack().setVariant(on);
    }
}

void BrightPotPreamp::prepareBlocks(float rate) {
    core.prepare(rate, data.tonestack, variant.brightFarads, data.gain);
    // Only the exact kSwitchOn word counts as on, and any other stored value as off; the branch
    // below repeats applySwitch so the prepared state matches the stored switch.
    const bool switchOn = data.feature == kSwitchOn;
    if (variant.switchesBright) {
        bright = switchOn;
    } else {
        core.toneStack().setVariant(switchOn);
    }
    prepareTube(tubes[kStage1], data.stage1, rate);
    prepareTube(tubes[kStage2], data.stage2, rate);
}

void BrightPotPreamp::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // pre_04 always runs with the bright capacitor, and pre_05 runs with it only while its switch
    // is on.
    const bool withBrightCapacitor = !variant.switchesBright || bright;
    // Copied once, so a level change during the block does not alter the gain within it.
    const float gain = outputGain;
    qwxTube& first = tubes[kStage1];
    qwxTube& second = tubes[kStage2];
    runChannels(
        channels, frames, channelCount,
        [&](float x, int c) {
            return gain * flushDenormal(core.process(first, second, x, c, withBrightCapacitor, plainTriodeStep));
        },
        [&](__m128 x) {
            const __m128 v = core.processStereo(first, second, x, withBrightCapacitor, plainStereoTriodeStep);
            return _mm_mul_ps(_mm_set1_ps(gain), flushDenormalLanes(v));
        });
}

pre_04::pre_04(tmn::ModuleHost* host) : BrightPotPreamp(host, kPre04) {}

pre_05::pre_05(tmn::ModuleHost* host) : BrightPotPreamp(host, kPre05) {}
