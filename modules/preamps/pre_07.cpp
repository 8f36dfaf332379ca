/*
 * Binds the pre_07 preamp's preset block to its processing. kPre07Layout maps each field of
 * Pre07PresetData to a parameter id, a default or a valve record, and LayoutModule receives that
 * layout, the raw block and the four tubes. applyFloat turns a single parameter change into a
 * setting on the FourStageCore path or the cached output gain. prepareBlocks rebuilds the path and
 * every tube from the block for a sample rate, and OnProcess runs them through runPlainFourStage.
 */
#include "modules/preamps/pre_07.h"

#include "modules/preamps/four_stage_valves.h"
#include "modules/preamps/plain_four_stage.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kPre07BassId = 1;
constexpr int kPre07MiddleId = 2;
constexpr int kPre07TrebleId = 3;
constexpr int kPre07LevelId = 28;
constexpr int kPre07GainId = 106;

constexpr std::array<int, 1> kPre07ResendIds{kPre07LevelId};

// Input scale handed to runPlainFourStage with the channels; it is 1.6 times the 0.1 that pre_08
// passes.
constexpr float kPre07InputScale = 0.16f;
constexpr float kPre07LevelOffsetDb = 34.0f;

using Pre07Data = Pre07PresetData;

// Ten fields in block order. The three floatView entries add no storage: they point ids 1 to 3 at
// the bass, middle and treble floats inside the tonestack record.
constexpr std::array<LayoutField, 10> kPre07Layout{
    floatField(TMN_FIELD(Pre07Data, gain), kPre07GainId, 5.0f),
    tubeRecord(TMN_FIELD(Pre07Data, stage1), kFourStageInputStage),
    tubeRecord(TMN_FIELD(Pre07Data, stage2), kFourStageSecondStage),
    tubeRecord(TMN_FIELD(Pre07Data, stage3),
               {kTube12AX7Syl,
                {TubeWord{7, 2.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 406.0f}, TubeWord{13, 0.0f},
                 TubeWord{22, 1.0f}, TubeWord{24, 25.0f}, TubeWord{28, 120.0f}, TubeWord{29, -12.0f},
                 TubeWord{31, 0.0f, TubeWordKind::Int32}},
                9}),
    tubeRecord(TMN_FIELD(Pre07Data, stage4), kFourStageFourthStage),
    tonestackRecord(TMN_FIELD(Pre07Data, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, 5}),
    floatView(TMN_SUBFIELD(Pre07Data, tonestack, bass), kPre07BassId),
    floatView(TMN_SUBFIELD(Pre07Data, tonestack, middle), kPre07MiddleId),
    floatView(TMN_SUBFIELD(Pre07Data, tonestack, treble), kPre07TrebleId),
    floatField(TMN_FIELD(Pre07Data, outputLevel), kPre07LevelId, 0.0f),
};
static_assert(fitsBlock(kPre07Layout, sizeof(Pre07Data)));

// The fixed high shelf at the end of the path.
constexpr float kPre07ShelfHz = 434.84958f;
constexpr float kShelfGainDb = -1.0f;
constexpr float kPre07ShelfSlope = 0.5f;

}  // namespace

pre_07::pre_07(tmn::ModuleHost* host)
    : LayoutModule(host, "pre_07", kPre07Layout, kPre07ResendIds, blockBytes(data), tubes) {
    finishConstruction();
}

void pre_07::applyFloat(int id, float value) {
    switch (id) {
    case kPre07BassId:
        path.toneStack().setBass(value);
        break;
    case kPre07MiddleId:
        path.toneStack().setMiddle(value);
        break;
    case kPre07TrebleId:
        path.toneStack().setTreble(value);
        break;
    case kPre07LevelId:
        // The level is kept in dB and shifted down by 34 before conversion: the default of 0 dB
        // gives gainFromDb(-34), and 34 dB gives gainFromDb(0).
        outputGain = gainFromDb(value - kPre07LevelOffsetDb);
        break;
    case kPre07GainId:
        // The 0-10 knob becomes a 0-1 pot position, so the default of 5 gives 0.5 and 10 gives
        // 1.0.
        path.gainPot().setPosition(0.1f * value);
        break;
    default:
        break;
    }
}

void pre_07::prepareBlocks(float rate) {
    // The core path is rebuilt first from the stored tonestack settings and gain. Then tubes[0] to
    // tubes[3] are rebuilt from stage1 to stage4. The fixed shelf is set last, at the new rate.
    path.prepare(rate, data.tonestack, data.gain);
    prepareTube(tubes[0], data.stage1, rate);
    prepareTube(tubes[1], data.stage2, rate);
    prepareTube(tubes[2], data.stage3, rate);
    prepareTube(tubes[3], data.stage4, rate);
    path.lastShelf().setHighShelf(rate, kPre07ShelfHz, kShelfGainDb, kPre07ShelfSlope);
}

void pre_07::OnProcess(float** channels, int frames, int channelCount) noexcept {
    runPlainFourStage(path, tubes, channels, frames, channelCount, kPre07InputScale, outputGain);
}
