/*
 * Binds the pre_08 preamp's preset block to its processing, in the same scheme as pre_07, with a
 * presence knob that drives the last shelf in place of a fixed one. The layout ties the block's
 * fields to ids and defaults. applyFloat applies single changes to the FourStageCore path or the
 * output gain. prepareBlocks rebuilds the path, the four tubes and the shelf for a sample rate,
 * and OnProcess runs them with this model's input scale.
 */
#include "modules/preamps/pre_08.h"

#include "modules/preamps/four_stage_valves.h"
#include "modules/preamps/plain_four_stage.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kPre08BassId = 1;
constexpr int kPre08MiddleId = 2;
constexpr int kPre08TrebleId = 3;
constexpr int kPre08LevelId = 28;
constexpr int kPre08GainId = 106;
// The one control beyond the tone stack, gain and level; its value is mapped through
// presenceToFilter onto the last shelf.
constexpr int kPre08PresenceId = 199;

constexpr std::array<int, 1> kPre08ResendIds{kPre08LevelId};

// Input scale passed to runPlainFourStage on every block.
constexpr float kPre08InputScale = 0.1f;
constexpr float kPre08LevelOffsetDb = 34.0f;
constexpr float kPre08ShelfSlope = 0.5f;

using Pre08Data = Pre08PresetData;

// Eleven fields in block order. The floatView entries share the tonestack's storage, while
// presence has its own float and a default of 5.
constexpr std::array<LayoutField, 11> kPre08Layout{
    floatField(TMN_FIELD(Pre08Data, gain), kPre08GainId, 5.0f),
    tubeRecord(TMN_FIELD(Pre08Data, stage1), kFourStageInputStage),
    tubeRecord(TMN_FIELD(Pre08Data, stage2), kFourStageSecondStage),
    tubeRecord(TMN_FIELD(Pre08Data, stage3),
               {kTube12AX7Syl,
                {TubeWord{7, 2.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 406.0f}, TubeWord{13, 0.0f},
                 TubeWord{22, 1.0f}, TubeWord{23, 10.0f}, TubeWord{24, 25.0f}, TubeWord{28, 120.0f},
                 TubeWord{29, -18.0f}, TubeWord{31, 0.0f, TubeWordKind::Int32}},
                10}),
    tubeRecord(TMN_FIELD(Pre08Data, stage4), kFourStageFourthStage),
    tonestackRecord(TMN_FIELD(Pre08Data, tonestack), {5.0f, 5.0f, 5.0f, 5.0f, 6}),
    floatView(TMN_SUBFIELD(Pre08Data, tonestack, bass), kPre08BassId),
    floatView(TMN_SUBFIELD(Pre08Data, tonestack, middle), kPre08MiddleId),
    floatView(TMN_SUBFIELD(Pre08Data, tonestack, treble), kPre08TrebleId),
    floatField(TMN_FIELD(Pre08Data, presence), kPre08PresenceId, 5.0f),
    floatField(TMN_FIELD(Pre08Data, outputLevel), kPre08LevelId, 0.0f),
};
static_assert(fitsBlock(kPre08Layout, sizeof(Pre08Data)));

}  // namespace

pre_08::pre_08(tmn::ModuleHost* host)
    : LayoutModule(host, "pre_08", kPre08Layout, kPre08ResendIds, blockBytes(data), tubes) {
    finishConstruction();
}

void pre_08::applyFloat(int id, float value) {
    switch (id) {
    case kPre08BassId:
        path.toneStack().setBass(value);
        break;
    case kPre08MiddleId:
        path.toneStack().setMiddle(value);
        break;
    case kPre08TrebleId:
        path.toneStack().setTreble(value);
        break;
    case kPre08LevelId:
        // A level of 0 dB gives gainFromDb(-34), and 34 dB gives gainFromDb(0).
        outputGain = gainFromDb(value - kPre08LevelOffsetDb);
        break;
    case kPre08GainId:
        // The 0-10 knob becomes a 0-1 pot position, so 5 gives 0.5.
        path.gainPot().setPosition(0.1f * value);
        break;
    // A live change updates only the shelf's gain and frequency, keeping the rate and slope set by
    // prepareBlocks. Both paths use the same presenceToFilter mapping, so a live change and a
    // rebuild agree.
    case kPre08PresenceId: {
        const PresenceFilter presence = presenceToFilter(value);
        path.lastShelf().setGainDb(presence.gainDb);
        path.lastShelf().setFrequency(presence.hz);
        break;
    }
    default:
        break;
    }
}

void pre_08::prepareBlocks(float rate) {
    path.prepare(rate, data.tonestack, data.gain);
    prepareTube(tubes[0], data.stage1, rate);
    prepareTube(tubes[1], data.stage2, rate);
    prepareTube(tubes[2], data.stage3, rate);
    prepareTube(tubes[3], data.stage4, rate);
    // On a rebuild the stored presence knob is mapped again, and the whole shelf is set with the
    // new rate and the fixed 0.5 slope.
    const PresenceFilter presence = presenceToFilter(data.presence);
    path.lastShelf().setHighShelf(rate, presence.hz, presence.gainDb, kPre08ShelfSlope);
}

void pre_08::OnProcess(float** channels, int frames, int channelCount) noexcept {
    runPlainFourStage(path, tubes, channels, frames, channelCount, kPre08InputScale, outputGain);
}
