/*
 * Builds an op-amp overdrive from its preset block. The layout table ties each stored field to its
 * id, default and range; applyFloat and applySwitch turn incoming values into cached gains, filter
 * settings and the selected diode. prepareBlocks, given the rate, picks the diode from the stored
 * switch and resends the drive. It then sets up the fixed filters and resends tone, mix, bass and
 * mid. OnProcess runs processSample in place over every channel, using the channel index as the
 * filters' state slot.
 */
#include "modules/effects/ped_screamer.h"

#include <array>
#include <cmath>

#include "dsp/foundation/interpolate_points.h"
#include "dsp/foundation/tapers.h"
#include "modules/effects/fixed_filter.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;
using PedScreamerData = PedScreamerPresetData;

// The drive field names the level id for resending because the level's output gain is computed
// from data.drive.
constexpr std::array<LayoutField, 7> kPedScreamerLayout{
    floatField(TMN_FIELD(PedScreamerData, drive), ped_screamer::kDriveId, 2.0f, Resend{ped_screamer::kLevelId})
        .limitedTo(kKnobRange),
    floatField(TMN_FIELD(PedScreamerData, tone), ped_screamer::kToneId, 5.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(PedScreamerData, level), ped_screamer::kLevelId, 0.0f).limitedTo(kLevelRangeDb),
    switchField(TMN_FIELD(PedScreamerData, germanium), ped_screamer::kGermaniumId, false),
    floatField(TMN_FIELD(PedScreamerData, mix), ped_screamer::kMixId, 100.0f),
    floatField(TMN_FIELD(PedScreamerData, bass), ped_screamer::kBassId, 0.0f).answering(false, false),
    floatField(TMN_FIELD(PedScreamerData, mid), ped_screamer::kMidId, 0.0f).answering(false, false),
};
static_assert(fitsBlock(kPedScreamerLayout, sizeof(PedScreamerData)));

// The drive goes out before the filters are set up and the others after, so stored tone, bass and
// mid values land on filters whose type and corner setFixedFilter has already written, instead of
// being replaced by that setup.
constexpr std::array<int, 1> kDriveResend{ped_screamer::kDriveId};
constexpr std::array<int, 4> kLaterResends{ped_screamer::kToneId, ped_screamer::kMixId, ped_screamer::kBassId,
                                           ped_screamer::kMidId};

// The tone tables over the tapered tone position, from 1 down to 0.
constexpr std::array<CurvePoint, 11> kToneFrequency{{{1.0f, 3200.0f},
                                                     {0.95f, 700.0f},
                                                     {0.9f, 387.0f},
                                                     {0.8f, 224.0f},
                                                     {0.65f, 80.0f},
                                                     {0.5f, 36.0f},
                                                     {0.35f, 80.0f},
                                                     {0.2f, 224.0f},
                                                     {0.1f, 387.0f},
                                                     {0.05f, 700.0f},
                                                     {0.0f, 3200.0f}}};
// The gain table mirrors itself about the centre: t = 0.9 gives 387 Hz at +3 dB, t = 0.1 gives 387
// Hz at -3 dB, and t = 0.5 leaves the shelf at 0 dB.
constexpr std::array<CurvePoint, 11> kToneGain{{{1.0f, 14.0f},
                                                {0.95f, 5.0f},
                                                {0.9f, 3.0f},
                                                {0.8f, 1.4f},
                                                {0.65f, 0.25f},
                                                {0.5f, 0.0f},
                                                {0.35f, -0.25f},
                                                {0.2f, -1.4f},
                                                {0.1f, -3.0f},
                                                {0.05f, -5.0f},
                                                {0.0f, -14.0f}}};

constexpr int kSiliconType = 1;
constexpr int kGermaniumType = 2;

// Fills a zeroed settings record with the type's defaults and prepares the diode from it.
void prepareDiodeType(qwxDiode& diode, int type) {
    DiodeSettings settings{};
    qwxDiode::setTypeDefaults(type, &settings);
    diode.prepare(&settings);
}

}  // namespace

// Both curves are built here and silicon is selected before finishConstruction, so diode is not
// null once construction ends.
ped_screamer::ped_screamer(tmn::ModuleHost* host)
    : LayoutModule(host, "ped_screamer", kPedScreamerLayout, {}, blockBytes(data), {}) {
    prepareDiodeType(siliconDiode, kSiliconType);
    prepareDiodeType(germaniumDiode, kGermaniumType);
    diode = &siliconDiode;
    finishConstruction();
}

void ped_screamer::applyFloat(int id, float value) {
    switch (id) {
    case kDriveId:
        // Knob 0..10 gives a gain of 10..110; the default drive 2 gives 30.
        driveGain = (value + 1.0f) * 10.0f;
        break;
    case kToneId: {
        // The 0..10 knob becomes 0..1 before the taper, and the same t indexes both tables.
        const float t = centreLogTaper(value * 0.1f);
        toneShelf.setFrequency(interpolatePoints(static_cast<int>(kToneFrequency.size()), kToneFrequency.data(), t));
        toneShelf.setGainDb(interpolatePoints(static_cast<int>(kToneGain.size()), kToneGain.data(), t));
        break;
    }
    case kLevelId:
        // Each drive step takes 0.25 dB off the output: level 0 with drive 2 gives 0 - 0.5 - 16 =
        // -16.5 dB.
        outputGain = gainFromDb(value - 0.25f * data.drive - 16.0f);
        break;
    case kMixId:
        // Mix 100 gives wet 1, dry 0; mix 50 gives 0.5 each.
        wetGain = value * 0.01f;
        dryGain = 1.0f - wetGain;
        break;
    case kBassId:
        bassShelf.setGainDb(value);
        break;
    case kMidId:
        midPeak.setGainDb(value);
        break;
    default:
        break;
    }
}

void ped_screamer::applySwitch(int id, bool on) {
    if (id == kGermaniumId) {
        // Only the pointer changes; processSample reads it on every sample.
        diode = on ? &germaniumDiode : &siliconDiode;
    }
}

void ped_screamer::prepareBlocks(float rate) {
    // Only a stored value equal to kSwitchOn selects germanium; any other value selects silicon.
    diode = data.germanium == kSwitchOn ? &germaniumDiode : &siliconDiode;
    resendStored(kDriveResend);
    setFixedFilter(inputHighPass, rate, qwxGenfilter::kHighPass, 720.484f, 0.0f, 0.5f);
    setFixedFilter(clipLowPass, rate, qwxGenfilter::kLowPass, 723.431f, 0.0f, 0.5f);
    toneShelf.setSampleRate(rate);
    toneShelf.setType(qwxGenfilter::kHighShelf);
    // The tone shelf skips setFixedFilter, so its state is cleared here, and its frequency and
    // gain come from the tone resend that follows.
    toneShelf.clearState();
    setFixedFilter(bassShelf, rate, qwxGenfilter::kLowShelf, 190.0f, 0.0f, 0.5f);
    setFixedFilter(midPeak, rate, qwxGenfilter::kEqualizer, 450.0f, 0.0f, 0.5f);
    resendStored(kLaterResends);
}

float ped_screamer::processSample(float x, int c) noexcept {
    const float d = inputHighPass.processFirstOrderUnflushed(c, x * driveGain);
    // The clipped signal is added to the clean input x, not to the amplified d.
    const float f = diode->clipPositiveAtZero(d) + x;
    const float g = clipLowPass.processFirstOrderUnflushed(c, f);
    const float h = toneShelf.processFirstOrderUnflushed(c, g);
    const float o = bassShelf.processFirstOrderUnflushed(c, h);
    const float y = midPeak.processSample(c, o);
    // The dry input is multiplied by 10 before the mix; with mix 0 the output is 10 x input x
    // outputGain.
    return (10.0f * x * dryGain + y * wetGain) * outputGain;
}

void ped_screamer::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(samples[i], c);
        }
    }
}
