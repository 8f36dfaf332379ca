/*
 * Runs amp_01. A layout table ties each field of Amp01PresetData to its id and default, applyFloat
 * turns knob values into cached gains, weights and filter frequencies, and prepareBlocks sets
 * every block from the stored records at the processing rate. A sample passes the input filter,
 * then splits three ways: a clean high pass, a diode clipping chain, and two sagging triodes. The
 * blend weights mix the three, and the result passes the tone stack, drive, the output stage, the
 * supply's charge, the character and output filters and the transformer. OnBeforeLockedPrepare
 * builds valve and diode tables outside the engine lock, and the next prepareBlocks takes them
 * once.
 */
#include "modules/amps/amp_01.h"

#include <algorithm>

#include "modules/family/supply_sag.h"
#include "platform/decibels.h"
#include "platform/locks.h"

namespace {

using namespace tmn;

// Host ids. Ids 1 to 3 reach the tone stack record through views; the others are the stored floats
// at the head of the block.
constexpr int kAmp01BassId = 1;
constexpr int kAmp01MiddleId = 2;
constexpr int kAmp01TrebleId = 3;
constexpr int kAmp01DriveId = 23;
constexpr int kAmp01LevelId = 28;
constexpr int kCleanGainId = 106;
constexpr int kDiodeGainId = 107;
constexpr int kTriodeGainId = 108;
constexpr int kCleanBlendId = 122;
constexpr int kDiodeBlendId = 123;
constexpr int kTriodeBlendId = 124;

// Handed to LayoutModule as the resend list. It holds the seven fields flagged kResendsLevel in
// the layout plus the output level, which carries no flag.
constexpr std::array<int, 8> kAmp01ResendIds{kCleanGainId,  kDiodeGainId,  kTriodeGainId,  kAmp01LevelId,
                                             kCleanBlendId, kDiodeBlendId, kTriodeBlendId, kAmp01DriveId};

// The stored fields, one line per member of the preset-data struct.
using Amp01Data = Amp01PresetData;

// With these defaults, applyFloat gives cleanGain 50 and a triode low pass at 4700 Hz for clean
// gain 5, and a weight of 0.49 for each blend of 7. The three floatView lines add no storage; they
// give ids to the bass, middle and treble inside the tonestack record.
constexpr std::array<LayoutField, 26> kAmp01Layout{
    floatField(TMN_FIELD(Amp01Data, cleanGain), kCleanGainId, 5.0f, kResendsLevel),
    floatField(TMN_FIELD(Amp01Data, diodeGain), kDiodeGainId, 0.0f, kResendsLevel),
    floatField(TMN_FIELD(Amp01Data, triodeGain), kTriodeGainId, 0.0f, kResendsLevel),
    floatField(TMN_FIELD(Amp01Data, outputLevel), kAmp01LevelId, 0.0f),
    floatField(TMN_FIELD(Amp01Data, drive), kAmp01DriveId, 0.0f, kResendsLevel),
    floatField(TMN_FIELD(Amp01Data, cleanBlend), kCleanBlendId, 7.0f, kResendsLevel),
    floatField(TMN_FIELD(Amp01Data, diodeBlend), kDiodeBlendId, 7.0f, kResendsLevel),
    floatField(TMN_FIELD(Amp01Data, triodeBlend), kTriodeBlendId, 7.0f, kResendsLevel),
    genfilterRecord(TMN_FIELD(Amp01Data, inputFilter), {qwxGenfilter::kEqualizer, 1820.0f, 18.0f, 0.4f, -12.0f}),
    genfilterRecord(TMN_FIELD(Amp01Data, diodeHighPass2), {qwxGenfilter::kHighPass, 150.0f, 0.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(Amp01Data, diodeLowPass2), {qwxGenfilter::kLowPass, 1800.0f, 0.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(Amp01Data, diodeLowPass3), {qwxGenfilter::kLowPass, 5500.0f, 0.0f, 0.7f, 0.0f}),
    genfilterRecord(TMN_FIELD(Amp01Data, outputEqualiser), {qwxGenfilter::kEqualizer, 450.0f, -16.0f, 10.0f, 0.0f}),
    tonestackRecord(TMN_FIELD(Amp01Data, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, 0}),
    floatView(TMN_SUBFIELD(Amp01Data, tonestack, bass), kAmp01BassId),
    floatView(TMN_SUBFIELD(Amp01Data, tonestack, middle), kAmp01MiddleId),
    floatView(TMN_SUBFIELD(Amp01Data, tonestack, treble), kAmp01TrebleId),
    genfilterRecord(TMN_FIELD(Amp01Data, character), {qwxGenfilter::kLowShelf, 120.0f, 6.0f, 0.3f, -8.0f}),
    genfilterRecord(TMN_FIELD(Amp01Data, diodeLowPass1), {qwxGenfilter::kLowPass, 1000.0f, 0.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(Amp01Data, triodeLowPass), {qwxGenfilter::kLowPass, 1000.0f, 0.0f, 0.5f, 0.0f}),
    diodeRecord(TMN_FIELD(Amp01Data, diode), {0.1f, 2.5f, 0, 4}),
    tubeRecord(TMN_FIELD(Amp01Data, preamp1), {kTube12AX7Syl, {}, 0}),
    tubeRecord(TMN_FIELD(Amp01Data, preamp2), {kTube12AX7Syl, {TubeWord{21, 1.0f}, TubeWord{29, -16.0f}}, 2}),
    tubeRecord(TMN_FIELD(Amp01Data, power), {kTubeEL84, {}, 0}),
    powerSupplyRecord(TMN_FIELD(Amp01Data, supply), {4, 0, 0.04f, 0.0004f, 15.0f}),
    transformerRecord(TMN_FIELD(Amp01Data, transformer), {5}),
};
static_assert(fitsBlock(kAmp01Layout, sizeof(Amp01Data)));

// Maps a blend knob of 0 to 10 onto a weight of 0 to 1 along a square law: 5 gives 0.25, 7 gives
// 0.49, 10 gives 1.
float squaredKnob(float value) noexcept {
    const float position = 0.1f * value;
    return position * position;
}

// A fixed filter of the circuit, set through its changing setters.
void amp01SetFixedFilter(qwxGenfilter& filter, float rate, float hz, int type, float gainDb, float q) noexcept {
    // prepareBlocks uses this for the 75 Hz clean and 175 Hz diode high passes, which have no
    // stored record; clearState runs before any setting changes.
    filter.clearState();
    filter.setSampleRate(rate);
    filter.setFrequency(hz);
    filter.setType(type);
    filter.setGainDb(gainDb);
    filter.setQ(q);
}

}  // namespace

// finishConstruction comes last, once every member of this class exists.
amp_01::amp_01(tmn::ModuleHost* host)
    : LayoutModule(host, "amp_01", kAmp01Layout, kAmp01ResendIds, blockBytes(data), tubes) {
    finishConstruction();
}

// Copies the request under the lock and returns if the waiting tables were built from an equal
// one. Otherwise it builds the tables with the lock free and takes the lock again only to swap
// them in.
void amp_01::OnBeforeLockedPrepare() {
    Tables::Request request;
    {
        LockGuard lock(engineLock());
        request = tableRequest();
        if (prebuilt && prebuilt->request.sameAs(request)) {
            return;
        }
    }
    auto built = std::make_unique<Tables>(request);
    LockGuard lock(engineLock());
    // The swap leaves the replaced tables in built. Declared before lock, built is destroyed after
    // it, so the old tables are freed once the lock is released.
    prebuilt.swap(built);
}

// The tubes go in stage order and the single diode follows, matching the indices prepareBlocks
// reads from tables->tubes and tables->diodes[0].
amp_01::Tables::Request amp_01::tableRequest() const {
    Tables::Request request;
    request.rate = getProcessingRate();
    request.tubes = {data.preamp1, data.preamp2, data.power};
    request.diodes = {data.diode};
    return request;
}

void amp_01::applyFloat(int id, float value) {
    switch (id) {
    case kAmp01BassId:
        tonestack.setBass(value);
        break;
    case kAmp01MiddleId:
        tonestack.setMiddle(value);
        break;
    case kAmp01TrebleId:
        tonestack.setTreble(value);
        break;
    case kAmp01DriveId:
        // Drive gets 32 dB added and level 32 dB taken off: drive 0 gives gainFromDb(32), level 0
        // gives gainFromDb(-32).
        driveGain = gainFromDb(value + 32.0f);
        break;
    case kAmp01LevelId:
        outputGain = gainFromDb(value - 32.0f);
        break;
    case kCleanGainId:
        cleanGain = 10.0f * value;
        // The frequency goes into data as well as the live filter, so it survives prepareBlocks,
        // which rebuilds triodeLowPass from data. Clean gain 0 gives 6200 Hz and 10 gives 3200 Hz.
        // Triode gain writes the same field on a 2500 Hz base, so whichever of the two is applied
        // last sets the filter.
        data.triodeLowPass.frequency = (10.0f - value) * 300.0f + 3200.0f;
        triodeLowPass.setFrequency(data.triodeLowPass.frequency);
        break;
    case kDiodeGainId:
        diodeGain = 10.0f * value;
        // Diode gain 0 gives 6200 Hz, 5 gives 4200 Hz and 10 gives 2200 Hz.
        data.diodeLowPass1.frequency = (10.0f - value) * 400.0f + 2200.0f;
        diodeLowPass1.setFrequency(data.diodeLowPass1.frequency);
        break;
    case kTriodeGainId:
        // Unlike the clean and diode gains, this one scales down: knob 5 gives 0.5 between the two
        // triodes. The same knob puts the triode low pass at 4000 Hz and the output equaliser at
        // -5 dB.
        triodeGain = 0.1f * value;
        data.triodeLowPass.frequency = (10.0f - value) * 300.0f + 2500.0f;
        triodeLowPass.setFrequency(data.triodeLowPass.frequency);
        outputEqualiser.setGainDb(-value);
        break;
    case kCleanBlendId:
        cleanWeight = squaredKnob(value);
        break;
    case kDiodeBlendId:
        diodeWeight = squaredKnob(value);
        break;
    case kTriodeBlendId:
        triodeWeight = squaredKnob(value);
        break;
    default:
        break;
    }
}

void amp_01::prepareBlocks(float rate) {
    // Moving prebuilt out leaves the member null, so each set of tables serves a single
    // preparation. Without tables, the tubes and diode are prepared from their records directly.
    const std::unique_ptr<Tables> tables = std::move(prebuilt);
    auto prepareStage = [&](int stage, const TubeParameters& record) {
        if (tables) {
            tubes[stage].prepare(rate, &record, tables->tubes[stage]);
        } else {
            prepareTube(tubes[stage], record, rate);
        }
    };
    prepareStage(kPreamp1, data.preamp1);
    prepareStage(kPreamp2, data.preamp2);
    prepareStage(kPower, data.power);
    prepareFilter(inputFilter, data.inputFilter, rate);
    prepareFilter(diodeHighPass2, data.diodeHighPass2, rate);
    prepareFilter(diodeLowPass2, data.diodeLowPass2, rate);
    prepareFilter(diodeLowPass3, data.diodeLowPass3, rate);
    prepareFilter(outputEqualiser, data.outputEqualiser, rate);
    prepareFilter(diodeLowPass1, data.diodeLowPass1, rate);
    prepareFilter(triodeLowPass, data.triodeLowPass, rate);
    amp01SetFixedFilter(cleanHighPass, rate, 75.0f, qwxGenfilter::kHighPass, 0.0f, 0.5f);
    amp01SetFixedFilter(diodeHighPass1, rate, 175.0f, qwxGenfilter::kHighPass, 0.0f, 0.5f);
    prepareFilter(characterFilter, data.character, rate);
    transformer.prepare(&data.transformer.settings, rate, data.power.configuration == tmn::kTubeConfigSingleEnded);
    rectifier.prepare(rate, &data.supply.settings);
    tonestack.prepare(&data.tonestack, rate);
    if (tables) {
        diode.prepare(&data.diode, tables->diodes[0]);
    } else {
        diode.prepare(&data.diode);
    }
    // This runs last because it is given tubes[kPower], which is prepared above.
    outputStage.prepare(tubes[kPower]);
}

qwxGenfilter* amp_01::liveFilter(int recordOffset) noexcept {
    // Only the character record maps to a live filter; every other offset gives null.
    return recordOffset == static_cast<int>(offsetof(Amp01PresetData, character)) ? &characterFilter : nullptr;
}

float amp_01::clipDiode(float x) const noexcept { return diode.clipPositiveAtZero(x); }

float amp_01::processSample(float x, int c) noexcept {
    // s0 is read before the supply nodes advance, and the transformer gets it at the end of the
    // sample. nodes.w2 feeds both preamp triodes; nodes.w1 feeds the output stage.
    const float s0 = rectifier.supply(c);
    const float y0 = inputFilter.processSample(c, x);
    const SupplyNodes nodes = advanceSupplyNodes(rectifier, c, s0, 2);

    const float a = cleanHighPass.processFirstOrder(c, cleanGain * y0);

    const float b = diodeHighPass1.processFirstOrder(c, diodeGain * y0);
    const float e1 = diodeLowPass1.processSample(c, b);
    const float e2 = diodeHighPass2.processSampleFlushed(c, e1);
    const float e3 = diodeLowPass2.processSample(c, e2);
    const float g = diodeLowPass3.processSample(c, clipDiode(e3));

    const float h = triodeLowPass.processSample(c, y0);
    const float p1 = tubes[kPreamp1].processTriodeSag(h, nodes.w2, c);
    const float p2 = tubes[kPreamp2].processTriodeSag(p1 * triodeGain, nodes.w2, c);

    // The diode share is 6 x g x diodeWeight.
    const float m = cleanWeight * a + (g + g) * diodeWeight * 3.0f + triodeWeight * p2;
    const float t = tonestack.processSample(c, m);
    const float u = t * driveGain * 0.1f;
    const float o = outputStage.process(u, -u, nodes.w1, c);

    chargeThenDrain(rectifier, c, o);

    const float k = characterFilter.processSample(c, o);
    const float q = outputEqualiser.processSample(c, k);
    const float r = transformer.processSample(q, c, s0);
    return r * outputGain;
}

void amp_01::processStereoChunk(float* left, float* right, int count) noexcept {
    runInputStages(left, right, count);
    runDiodeStages(count);
    runSupplyLoop(count);
    runOutputStages(left, right, count);
}

// Pass 1: lanes 0 and 1 hold left and right, and lanes 2 and 3 are zero. Nothing here depends on
// the supply, so these stages run before the supply loop. y0 waits in filtered for the diode pass,
// the grid input in grid, and the clean share in mixed.
void amp_01::runInputStages(const float* left, const float* right, int count) noexcept {
    const __m128 clean = _mm_set1_ps(cleanGain);
    for (int i = 0; i < count; ++i) {
        const __m128 y0 = inputFilter.processStereoLanes(_mm_setr_ps(left[i], right[i], 0.0f, 0.0f));
        const __m128 h = triodeLowPass.processStereoLanes(y0);
        filtered[i] = y0;
        grid[i] = tubes[kPreamp1].stereoGridInput(h);
        mixed[i] = cleanHighPass.processStereoFirstOrder(_mm_mul_ps(clean, y0));
    }
}

// Pass 2 runs the diode path as in processSample. The clip is a scalar call on lanes 0 and 1,
// repacked into a pair. Afterwards mixed holds cleanWeight times the clean share plus the diode
// share.
void amp_01::runDiodeStages(int count) noexcept {
    const __m128 gain = _mm_set1_ps(diodeGain);
    const __m128 weight = _mm_set1_ps(diodeWeight);
    const __m128 three = _mm_set1_ps(3.0f);
    const __m128 cleanShare = _mm_set1_ps(cleanWeight);
    for (int i = 0; i < count; ++i) {
        const __m128 b = diodeHighPass1.processStereoFirstOrder(_mm_mul_ps(gain, filtered[i]));
        const __m128 e1 = diodeLowPass1.processStereoLanes(b);
        const __m128 e2 = diodeHighPass2.processStereoLanesFlushed(e1);
        const __m128 e3 = diodeLowPass2.processStereoLanes(e2);
        const __m128 clipped = tube_lanes::pair(clipDiode(_mm_cvtss_f32(e3)), clipDiode(tube_lanes::lane1(e3)));
        const __m128 g = diodeLowPass3.processStereoLanes(clipped);
        const __m128 diodeShare = _mm_mul_ps(_mm_mul_ps(_mm_add_ps(g, g), weight), three);
        mixed[i] = _mm_add_ps(_mm_mul_ps(cleanShare, mixed[i]), diodeShare);
    }
}

// Pass 3 goes frame by frame in order, since each frame's supply follows the previous frame's
// charge and drain. filtered and grid are no longer needed after passes 1 and 2, so they are
// reused. filtered takes the output stage value, and grid takes the supply read at the frame's
// start.
void amp_01::runSupplyLoop(int count) noexcept {
    for (int i = 0; i < count; ++i) {
        const __m128 supply = stereoSupply(rectifier);
        const StereoSupplyNodes nodes = advanceTwoStereoSupplyNodes(rectifier, supply);
        const __m128 p1 = tubes[kPreamp1].processStereoTriodeSagFromGrid(grid[i], nodes.w2);
        const __m128 p2 = tubes[kPreamp2].processStereoTriodeSag(_mm_mul_ps(p1, _mm_set1_ps(triodeGain)), nodes.w2);
        const __m128 m = _mm_add_ps(mixed[i], _mm_mul_ps(_mm_set1_ps(triodeWeight), p2));
        const __m128 t = tonestack.processStereoLanes(m);
        const __m128 u = _mm_mul_ps(_mm_mul_ps(t, _mm_set1_ps(driveGain)), _mm_set1_ps(0.1f));
        // XOR with -0.0 flips each lane's sign bit, giving -u as in processSample.
        const __m128 o = outputStage.processStereo(u, _mm_xor_ps(u, _mm_set1_ps(-0.0f)), nodes.w1);
        chargeThenDrainStereo(rectifier, o);
        filtered[i] = o;
        grid[i] = supply;
    }
}

// Pass 4: the transformer steps one channel at a time, lane 0 as channel 0 and lane 1 as channel
// 1, with that frame's supply as s0.
void amp_01::runOutputStages(float* left, float* right, int count) noexcept {
    for (int i = 0; i < count; ++i) {
        const __m128 k = characterFilter.processStereoLanes(filtered[i]);
        const __m128 q = outputEqualiser.processStereoLanes(k);
        const __m128 supply = grid[i];
        left[i] = transformer.processSample(_mm_cvtss_f32(q), 0, _mm_cvtss_f32(supply)) * outputGain;
        right[i] = transformer.processSample(tube_lanes::lane1(q), 1, tube_lanes::lane1(supply)) * outputGain;
    }
}

// With two channels the block runs in 64-frame chunks, so 150 frames run as 64, 64 and 22. Any
// other channel count goes sample by sample, all channels of one frame before the next.
void amp_01::OnProcess(float** channels, int frames, int channelCount) noexcept {
    if (channelCount == 2) {
        // Both channels in the lanes of one register, the stages run over chunks of frames.
        for (int start = 0; start < frames; start += kStereoChunk) {
            processStereoChunk(channels[0] + start, channels[1] + start, std::min(kStereoChunk, frames - start));
        }
    } else {
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < channelCount; ++c) {
                channels[c][i] = processSample(channels[c][i], c);
            }
        }
    }
    // The five diode-path filters are flushed once per block, after all frames.
    diodeHighPass1.flushState();
    diodeLowPass1.flushState();
    diodeHighPass2.flushState();
    diodeLowPass2.flushState();
    diodeLowPass3.flushState();
}
