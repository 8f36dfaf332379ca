/*
 * Implements a three-stage diode distortion whose gain follows a per-channel supply value.
 * applyFloat turns the six controls into divider positions, filter corners and cached gains, and
 * prepareBlocks sets the dividers, clippers, supply and filters for the rate before resending
 * every stored control. Each sample reads the supply at its start and drains it with the scaled
 * output at its end, so one sample's gain depends on earlier output. processSample and
 * processStereoFrame must keep that read-then-drain order.
 */
#include "modules/effects/ped_bwt03.h"

#include <algorithm>
#include <array>

#include "modules/effects/fixed_filter.h"
#include "modules/family/stereo_frames.h"
#include "modules/family/supply_sag.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;
using PedBwt03Data = PedBwt03PresetData;

// The level case of applyFloat reads data.gain and data.turbo directly, so outputGain is only
// current once level has been applied after either of them changes; gain and turbo are the entries
// marked kResendsLevel.
constexpr std::array<LayoutField, 6> kPedBwt03Layout{
    floatField(TMN_FIELD(PedBwt03Data, gain), ped_bwt03::kGainId, 3.0f, kResendsLevel),
    floatField(TMN_FIELD(PedBwt03Data, turbo), ped_bwt03::kTurboId, 0.0f, kResendsLevel),
    floatField(TMN_FIELD(PedBwt03Data, sag), ped_bwt03::kSagId, 0.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(PedBwt03Data, tone), ped_bwt03::kToneId, 5.0f),
    floatField(TMN_FIELD(PedBwt03Data, mix), ped_bwt03::kMixId, 100.0f),
    floatField(TMN_FIELD(PedBwt03Data, level), ped_bwt03::kLevelId, 0.0f),
};
static_assert(fitsBlock(kPedBwt03Layout, sizeof(PedBwt03Data)));

// All six controls are resent once prepareBlocks has set the rate-dependent blocks.
constexpr std::array<int, 6> kPedBwt03Resends{ped_bwt03::kGainId, ped_bwt03::kSagId,   ped_bwt03::kTurboId,
                                              ped_bwt03::kToneId, ped_bwt03::kLevelId, ped_bwt03::kMixId};

// Arguments shared by both signal splits: form 0, a 1e6 ohm pot, a 1.2e-10 farad capacitor and -1
// passed as the load.
constexpr std::int32_t kHighPassForm = 0;
constexpr float kPedBwt03PotOhms = 1e6f;
constexpr float kPedBwt03BrightFarads = 1.2e-10f;
constexpr float kPedBwt03NoLoad = -1.0f;
// Offset added ahead of the first two bias high passes, which remove it again.
constexpr float kPedBwt03Bias = 5.0f;

// Fills a value-initialized DiodeSettings with a 0.5 threshold and the given k and type; every
// other field stays zero.
void prepareBwt03Clipper(qwxDiode& clipper, float k, std::int32_t type) {
    DiodeSettings settings{};
    settings.threshold = 0.5f;
    settings.k = k;
    settings.type = type;
    clipper.prepare(&settings);
}

// y = sgn(x) x D(|x|), the sign +1 at 0.
float clipStage(const qwxDiode& clipper, float x) noexcept { return clipper.clipPositiveAtZero(x); }

// clipStage on both lanes.
__m128 clipLanes(const qwxDiode& clipper, __m128 x) noexcept {
    // No lane-wise clip exists, so lanes 0 and 1 are clipped with scalar calls and packed back
    // with pair.
    return tube_lanes::pair(clipStage(clipper, _mm_cvtss_f32(x)), clipStage(clipper, tube_lanes::lane1(x)));
}

}  // namespace

// {} takes the place of a tube array, since this module has no valve stages.
ped_bwt03::ped_bwt03(tmn::ModuleHost* host)
    : LayoutModule(host, "ped_bwt03", kPedBwt03Layout, {}, blockBytes(data), {}) {
    finishConstruction();
}

void ped_bwt03::applyFloat(int id, float value) {
    switch (id) {
    case kGainId: {
        // Gain moves the two dividers in opposite ranges: A rises from 0.1 by 0.1 per step and
        // stops at 0.5 from gain 4 on, while B is 0.1 times gain but never below 0.5. At gain 3, A
        // is 0.4, B 0.5, the input corner 290 Hz, the low shelf at 191.4 Hz with +4.8 dB, and the
        // stage 2 and 3 low passes at 1700 Hz.
        dividerA.setPosition(std::min(0.1f * value + 0.1f, 0.5f));
        dividerB.setPosition(std::max(0.1f * value, 0.5f));
        const float corner = 70.0f * value + 80.0f;
        inputHighPass.setFrequency(corner);
        lowShelf.setFrequency(0.66f * corner);
        lowShelf.setGainDb(6.0f - 0.4f * value);
        lowPasses[1].setFrequency(2000.0f - 100.0f * value);
        lowPasses[2].setFrequency(2000.0f - 100.0f * value);
        break;
    }
    case kTurboId:
        // Turbo trades the peak for stage 3 gain: turbo 0 gives the 1400 Hz peak +8 dB with unity
        // turboGain, and turbo 8 gives a 0 dB peak with +16 dB into stage 3.
        turboPeak.setGainDb(8.0f - value);
        turboGain = gainFromDb(2.0f * value);
        break;
    case kSagId:
        // sagDrive sets how much the output drains the supply, and sagGain adds level back: sag 3
        // gives 7.5 and gainFromDb(2.01).
        sagDrive = 2.5f * value;
        sagGain = gainFromDb(0.67f * value);
        break;
    case kToneId:
        // Tone 5 is flat; tone 10 gives a +10 dB shelf at 1000 Hz, and tone 0 gives -10 dB at 2000
        // Hz.
        toneShelf.setGainDb((value - 5.0f) * 2.0f);
        toneShelf.setFrequency(2000.0f - 100.0f * value);
        break;
    case kLevelId:
        // Takes off 28 dB plus half of turbo and gain, read from the stored block: level 0, gain 3
        // and turbo 0 give gainFromDb(-29.5).
        outputGain = gainFromDb(value - 28.0f - (0.5f * data.turbo + 0.5f * data.gain));
        break;
    case kMixId:
        wetGain = value * 0.01f;
        dryGain = 1.0f - wetGain;
        break;
    default:
        break;
    }
}

void ped_bwt03::prepareBlocks(float rate) {
    // Both dividers start from data.gain times 0.1; the gain resend at the end then sets their
    // positions with the limits in applyFloat.
    for (qwxSignalSplit* divider : {&dividerA, &dividerB}) {
        divider->setup(kHighPassForm, true, rate, kPedBwt03PotOhms, kPedBwt03BrightFarads, data.gain * 0.1f,
                       kPedBwt03NoLoad);
    }
    // Stages 1 and 2 share k 2.5 and type 9, and stage 3 uses k 10 and type 10.
    prepareBwt03Clipper(clippers[0], 2.5f, 9);
    prepareBwt03Clipper(clippers[1], 2.5f, 9);
    prepareBwt03Clipper(clippers[2], 10.0f, 10);
    supplySettings = PowerSupplySettings{2, 0, 0.02f, 0.0001f, 15.0f};
    supply.prepare(rate, &supplySettings);
    setFixedFilter(inputHighPass, rate, qwxGenfilter::kHighPass, 720.0f, 0.0f, 0.5f);
    // Per-stage corners: bias high passes at 20, 20 and 60 Hz, low passes at 1500, 1100 and 2650
    // Hz. The gain resend then replaces the stage 2 and 3 low-pass corners.
    const std::array<float, 3> biasCorners{20.0f, 20.0f, 60.0f};
    const std::array<float, 3> lowPassCorners{1500.0f, 1100.0f, 2650.0f};
    for (std::size_t stage = 0; stage < 3; ++stage) {
        setFixedFilter(biasHighPasses[stage], rate, qwxGenfilter::kHighPass, biasCorners[stage], 0.0f, 0.5f);
        setFixedFilter(lowPasses[stage], rate, qwxGenfilter::kLowPass, lowPassCorners[stage], 0.0f, 0.5f);
    }
    setFixedFilter(lowShelf, rate, qwxGenfilter::kLowShelf, 100.0f, 6.0f, 0.5f);
    setFixedFilter(toneShelf, rate, qwxGenfilter::kHighShelf, 1200.0f, 0.0f, 0.5f);
    setFixedFilter(turboPeak, rate, qwxGenfilter::kEqualizer, 1400.0f, 0.0f, 0.5f);
    // Runs last, so every control-dependent corner and gain overrides the fixed values set above.
    resendStored(kPedBwt03Resends);
}

float ped_bwt03::processSample(float x, int c) noexcept {
    // Reads this channel's supply value before any stage and advances its nodes: nodes.w2 scales
    // stage 2, nodes.w1 scales stage 3, and v scales stage 3's output into the low shelf.
    const float v = supply.supply(c);
    const SupplyNodes nodes = advanceSupplyNodes(supply, c, v, 2);

    const float b = inputHighPass.processFirstOrder(c, x);
    const float peaked = turboPeak.processSample(c, b);
    const float e = dividerA.highPassMix(c, 7.0f * peaked);

    const float f = clipStage(clippers[0], e);
    const float h1 = lowPasses[0].processFirstOrder(c, f);
    const float i = biasHighPasses[0].processFirstOrder(c, h1 + kPedBwt03Bias);

    const float j = 7.0f * i * nodes.w2;
    const float k = clipStage(clippers[1], j);
    const float l = lowPasses[1].processFirstOrder(c, k);
    const float m = biasHighPasses[1].processFirstOrder(c, l + kPedBwt03Bias);

    // Only dividerB's ratio is used here, together with the fixed 10, the supply node and
    // turboGain.
    const float n = 10.0f * m * nodes.w1 * turboGain * dividerB.ratio();
    const float o = clipStage(clippers[2], n);
    const float p = lowPasses[2].processFirstOrder(c, o);
    const float q = biasHighPasses[2].processFirstOrder(c, p);

    const float u = lowShelf.processFirstOrder(c, q * v);
    // Drains the supply after this sample's v was read, so the drain acts from the next sample on;
    // at sag 0 the amount passed is zero.
    drainThenCharge(supply, c, u * sagDrive);
    const float y = toneShelf.processFirstOrder(c, u * sagGain);
    // Here the dry path, 10 times the input times dryGain, is added to the wet signal rather than
    // subtracted.
    return (y * wetGain + 10.0f * x * dryGain) * outputGain;
}

// The stereo supply is read and advanced once per frame, for both lanes together, in the same
// order as in processSample.
__m128 ped_bwt03::processStereoFrame(__m128 x) noexcept {
    const __m128 v = stereoSupply(supply);
    const StereoSupplyNodes nodes = advanceTwoStereoSupplyNodes(supply, v);
    const __m128 bias = _mm_set1_ps(kPedBwt03Bias);

    const __m128 b = inputHighPass.processStereoFirstOrder(x);
    const __m128 peaked = turboPeak.processStereoLanes(b);
    const __m128 e = dividerA.stereoHighPassMix(_mm_mul_ps(_mm_set1_ps(7.0f), peaked));

    const __m128 f = clipLanes(clippers[0], e);
    const __m128 h1 = lowPasses[0].processStereoFirstOrder(f);
    const __m128 i = biasHighPasses[0].processStereoFirstOrder(_mm_add_ps(h1, bias));

    const __m128 j = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(7.0f), i), nodes.w2);
    const __m128 k = clipLanes(clippers[1], j);
    const __m128 l = lowPasses[1].processStereoFirstOrder(k);
    const __m128 m = biasHighPasses[1].processStereoFirstOrder(_mm_add_ps(l, bias));

    const __m128 m10 = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(10.0f), m), nodes.w1);
    const __m128 n = _mm_mul_ps(_mm_mul_ps(m10, _mm_set1_ps(turboGain)), _mm_set1_ps(dividerB.ratio()));
    const __m128 o = clipLanes(clippers[2], n);
    const __m128 p = lowPasses[2].processStereoFirstOrder(o);
    const __m128 q = biasHighPasses[2].processStereoFirstOrder(p);

    const __m128 u = lowShelf.processStereoFirstOrder(_mm_mul_ps(q, v));
    drainThenChargeStereo(supply, _mm_mul_ps(u, _mm_set1_ps(sagDrive)));
    const __m128 y = toneShelf.processStereoFirstOrder(_mm_mul_ps(u, _mm_set1_ps(sagGain)));
    const __m128 wet = _mm_mul_ps(y, _mm_set1_ps(wetGain));
    const __m128 dry = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(10.0f), x), _mm_set1_ps(dryGain));
    return _mm_mul_ps(_mm_add_ps(wet, dry), _mm_set1_ps(outputGain));
}

// Two channels use the lane path; any other count runs processSample per channel, each with its
// own supply and filter state.
void ped_bwt03::OnProcess(float** channels, int frames, int channelCount) noexcept {
    if (channelCount == 2) {
        runStereoFrames(channels[0], channels[1], frames, [this](__m128 x) { return processStereoFrame(x); });
        return;
    }
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(samples[i], c);
        }
    }
}
