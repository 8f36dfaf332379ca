/*
 * Implements the wah. The stored frequency and Q pairs become two 1000-row tables of biquad
 * coefficients: the main filter and a band pass at twice the frequency. Per sample, a
 * mode-specific position selects the row. Four stored amounts share the single unstored parameter
 * 186, whose meaning follows the stored mode. applyInt re-seeds the positions and sets that
 * parameter again when the mode changes. Changes to frequency, Q or filter type rebuild the tables
 * and clear every filter state. OnProcess mixes the swept output with the dry input.
 */
#include "modules/effects/wah.h"

#include <cmath>

#include "dsp/foundation/denormals.h"
#include "dsp/foundation/integer_conversions.h"
#include "modules/effects/fixed_filter.h"

namespace {

using namespace tmn;
using WahData = WahPresetData;

// The entries with id -1 store one mode's amount each; they are reached only through kAmountId by
// way of amountOffset.
constexpr std::array<LayoutField, 13> kWahLayout{
    floatField(TMN_FIELD(WahData, lowFrequency), wah::kLowFrequencyId, 200.0f),
    floatField(TMN_FIELD(WahData, lowQ), wah::kLowQId, 1.5f),
    floatField(TMN_FIELD(WahData, highFrequency), wah::kHighFrequencyId, 1500.0f),
    floatField(TMN_FIELD(WahData, highQ), wah::kHighQId, 1.6f),
    int32Field(TMN_FIELD(WahData, mode), wah::kModeId, 0),
    int32Field(TMN_FIELD(WahData, filterType), wah::kFilterTypeId, 0),
    floatField(TMN_FIELD(WahData, oscillatorRate), -1, 2.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(WahData, pedalPosition), -1, 0.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(WahData, sensitivity), -1, 2.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(WahData, followerGain), -1, 7.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(WahData, overtones), wah::kOvertonesId, 0.0f),
    floatField(TMN_FIELD(WahData, mix), wah::kMixId, 100.0f),
    unstoredParameter(wah::kAmountId, FieldType::Float),
};
static_assert(fitsBlock(kWahLayout, sizeof(WahData)));

constexpr std::array<int, 3> kWahResends{wah::kOvertonesId, wah::kModeId, wah::kMixId};

enum Mode : int { kOscillator = 0, kPedal = 1, kEnvelopeSweep = 2, kEnvelopeFollower = 3 };
// The stored filter choice (id 14).
enum FilterChoice : int { kLowPassChoice = 0, kBandPassChoice = 1, kHighPassChoice = 2 };

// The pedal and follower modes move the position by this much per sample, outside a dead band of the same width.
constexpr float kPositionStep = 0.0005f;
// Mode 2's position decays by this factor per sample.
constexpr float kSweepDecay = 0.99999f;
constexpr float kWahReferenceRate = 44100.0f;

// Any stored mode outside 0..3 behaves as the oscillator.
int validMode(std::int32_t mode) noexcept { return mode >= kOscillator && mode <= kEnvelopeFollower ? mode : 0; }

// The position after one step toward the target, or where it was inside the dead band.
float stepToward(float position, float goal) noexcept {
    // With a step of 0.0005, a pedal jump from 0 to 1 takes 2000 samples.
    if (goal > position + kPositionStep) {
        return position + kPositionStep;
    }
    if (goal < position - kPositionStep) {
        return position - kPositionStep;
    }
    return position;
}

// A triangle between 0 and 1: the position after a move, turning the direction at either end.
void bounce(float& position, float& direction, float move) noexcept {
    // An overshoot is clamped at the end, not reflected, and the direction sign flips so the
    // caller's next move goes back.
    position += move;
    if (position <= 0.0f) {
        position = 0.0f;
        direction = 1.0f;
    } else if (position >= 1.0f) {
        position = 1.0f;
        direction = -1.0f;
    }
}

wah::Row rowOfCoefficients(const qwxGenfilter& f) noexcept {
    return {f.nb0Coefficient(), f.nb1Coefficient(), f.nb2Coefficient(), f.na1Coefficient(), f.na2Coefficient()};
}

}  // namespace

wah::wah(tmn::ModuleHost* host) : LayoutModule(host, "wah", kWahLayout, kWahResends, blockBytes(data), {}) {
    finishConstruction();
    rebuildTables();
}

// Position 0.4567 gives floor(456.7) = 456; position 1 would give 1000 and is clamped to 999.
int wah::rowOf(float position) noexcept { return floorToInt(static_cast<double>(position) * kRows, 0, kRows - 1); }

int wah::amountOffset() const noexcept {
    // This uses the stored mode, not activeMode, so it follows data.mode directly.
    switch (validMode(data.mode)) {
    case kPedal:
        return offsetof(WahData, pedalPosition);
    case kEnvelopeSweep:
        return offsetof(WahData, sensitivity);
    case kEnvelopeFollower:
        return offsetof(WahData, followerGain);
    default:
        return offsetof(WahData, oscillatorRate);
    }
}

void wah::rebuildTables() noexcept {
    const bool bandPass = data.filterType == kBandPassChoice;
    const float bandPassShare = bandPass ? 0.25f : 1.0f;
    // A stored Q maps to 1 + 0.9q: the default 1.5 gives 2.35, or 0.5875 once quartered for band
    // pass.
    const float lowQ = (1.0f + 0.9f * data.lowQ) * bandPassShare;
    const float highQ = (1.0f + 0.9f * data.highQ) * bandPassShare;
    GenfilterSettings main{};
    switch (data.filterType) {
    case kLowPassChoice:
        main.type = qwxGenfilter::kLowPass;
        break;
    case kBandPassChoice:
        main.type = qwxGenfilter::kBandPass;
        break;
    case kHighPassChoice:
        main.type = qwxGenfilter::kHighPass;
        break;
    // An unknown filter type leaves main.type at its value-initialised setting.
    default:
        break;
    }
    main.frequency = data.lowFrequency;
    main.q = lowQ;
    main.level = bandPass ? 0.0f : -3.0f;
    GenfilterSettings overtones{};
    overtones.type = qwxGenfilter::kBandPass;
    overtones.frequency = 2.0f * data.lowFrequency;
    overtones.q = lowQ;
    overtones.level = -3.0f;
    // Rows step linearly by a thousandth of the span. With 200 and 1500 Hz, row k has 200 + 1.3k
    // Hz, so row 999 has 1498.7 Hz.
    const float frequencyStep = (data.highFrequency - data.lowFrequency) * 0.001f;
    const float qStep = (highQ - lowQ) * 0.001f;
    for (std::size_t k = 0; k < mainTable.size(); ++k) {
        // Coefficients are read back from the design filters after each apply, so those filters
        // end holding row 999's settings.
        mainDesign.applySettingsAt(designRate, &main);
        overtoneDesign.applySettingsAt(designRate, &overtones);
        mainTable[k] = rowOfCoefficients(mainDesign);
        overtoneTable[k] = rowOfCoefficients(overtoneDesign);
        main.frequency += frequencyStep;
        main.q += qStep;
        overtones.frequency += 2.0f * frequencyStep;
        overtones.q += qStep;
    }
}

void wah::applyFloat(int id, float value) {
    // This ratio scales the per-sample factors so the sweep speed in time stays the same at any
    // rate; at 88200 Hz it is 0.5.
    const float rateRatio = kWahReferenceRate / getProcessingRate();
    switch (id) {
    case kLowFrequencyId:
    case kLowQId:
    case kHighFrequencyId:
    case kHighQId:
        // The value argument is unused here; the rebuild reads all four fields from the block.
        rebuildTables();
        restartFilters();
        break;
    case kOvertonesId:
        overtone = value * 0.1f;
        break;
    case kMixId:
        wet = value * 0.01f;
        dry = 1.0f - wet;
        break;
    case kAmountId:
        // The amount is written into whichever of the four fields the stored mode selects, then
        // that mode's per-sample factor is set.
        storeFloat(amountOffset(), value);
        switch (validMode(data.mode)) {
        case kPedal:
            // A pedal value of 0-10 maps to a target of 0-1.
            target = value * 0.1f;
            break;
        case kEnvelopeSweep:
            // For example, sensitivity 2 at 44100 Hz gives 0.0002.
            pushFactor = value * rateRatio * 0.0001f;
            break;
        case kEnvelopeFollower:
            follow = value * 4.0f;
            break;
        default:
            // Rate 2 at 44100 Hz gives 2.1e-5 per sample, so one ramp from 0 to 1 takes about
            // 47600 samples, roughly 1.08 s. The 0.1 offset keeps the step above zero at rate 0.
            step = (value + 0.1f) * rateRatio * 0.00001f;
            break;
        }
        break;
    default:
        break;
    }
}

void wah::applyInt(int id, std::int32_t) {
    if (id == kFilterTypeId) {
        rebuildTables();
        restartFilters();
        return;
    }
    if (id != kModeId) {
        return;
    }
    // Both channels are re-seeded. The pedal starts at the stored pedal position and the follower
    // at 0; the oscillator and the sweep start at 0, moving upward.
    activeMode = validMode(data.mode);
    for (int c = 0; c < 2; ++c) {
        switch (activeMode) {
        case kPedal:
            positions[c] = data.pedalPosition * 0.1f;
            break;
        case kEnvelopeFollower:
            positions[c] = 0.0f;
            break;
        default:
            positions[c] = 0.0f;
            directions[c] = 1.0f;
            break;
        }
    }
    // Parameter 186 is set to the amount stored for the new mode.
    setParameter(kAmountId, storedFloat(amountOffset()));
}

// Any other float id answers 0 here.
float wah::readFloat(int id) { return id == kAmountId ? storedFloat(amountOffset()) : 0.0f; }

void wah::prepareBlocks(float rate) {
    // This low pass is fixed and its state cleared before the tables are redesigned at the
    // prepared rate.
    setFixedFilter(envelope, rate, qwxGenfilter::kLowPass, 10.0f, 0.0f, 0.5f);
    envelope.clearState();
    // The tables are rebuilt at the real rate and every state is cleared, replacing the 44100 Hz
    // design made at construction.
    designRate = rate;
    rebuildTables();
    restartFilters();
}

void wah::restartFilters() noexcept {
    mainDesign.clearState();
    overtoneDesign.clearState();
    mainStates[0] = mainStates[1] = BiquadState{};
    overtoneStates[0] = overtoneStates[1] = BiquadState{};
}

float wah::runRow(const Row& row, BiquadState& s, float x) noexcept {
    const double sum = double(row[0]) * x + double(row[1]) * s.x1 + double(row[2]) * s.x2 - double(row[3]) * s.y1 -
                       double(row[4]) * s.y2;
    const float y = static_cast<float>(sum);
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

float wah::advancePosition(float x, int channel) noexcept {
    float& position = positions[channel];
    switch (activeMode) {
    case kPedal:
        position = stepToward(position, target);
        return position;
    case kEnvelopeSweep: {
        // Sweep mode: the envelope pushes the position in its current direction, scaled by
        // pushFactor, then the decay pulls it toward 0, so silence lets it settle back.
        const float e = envelope.processFirstOrder(channel, std::fabs(x));
        bounce(position, directions[channel], e * directions[channel] * pushFactor);
        position *= kSweepDecay;
        return position;
    }
    case kEnvelopeFollower: {
        const float a = std::fabs(x);
        const float b = envelope.processSampleFlushed(channel, a);
        // Follower mode: when |x| exceeds the filter's output it is used directly; otherwise the
        // filter runs a second time this sample and that output is used. The position then steps
        // toward e·follow.
        const float e = a > b ? a : envelope.processSampleFlushed(channel, a);
        position = stepToward(position, e * follow);
        return position;
    }
    default:
        bounce(position, directions[channel], step * directions[channel]);
        return position;
    }
}

float wah::filtered(float x, int channel, int row) noexcept {
    const Row& a = mainTable[static_cast<std::size_t>(row)];
    // Mode 0 runs the table rows through its own direct-form states; the other modes feed the
    // row's coefficients through the design filters' per-channel state.
    if (activeMode == kOscillator) {
        float y = runRow(a, mainStates[channel], x);
        if (overtone != 0.0f) {
            // The overtone band pass is soft-clipped by atan(15v) and scaled by overtone (1 at
            // knob 10); it is skipped when overtones is 0.
            y += std::atan(15.0f * runRow(overtoneTable[static_cast<std::size_t>(row)], overtoneStates[channel], x)) *
                 overtone;
        }
        return y;
    }
    float y = mainDesign.processSampleWith(channel, x, a[0], a[1], a[2], a[3], a[4]);
    if (overtone != 0.0f) {
        const Row& b = overtoneTable[static_cast<std::size_t>(row)];
        y += std::atan(15.0f * overtoneDesign.processSampleWith(channel, x, b[0], b[1], b[2], b[3], b[4])) * overtone;
    }
    return y;
}

void wah::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float x = samples[i];
            const int row = rowOf(advancePosition(x, c));
            // Mix 100 gives only the filtered signal, and mix 0 gives the input unchanged; in both
            // cases the position and filter states still advance.
            samples[i] = wet * filtered(x, c, row) + dry * x;
        }
    }
}
