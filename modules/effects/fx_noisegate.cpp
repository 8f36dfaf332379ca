/*
 * Runs the four-band noise filter. A layout table binds the block's range, custom frequency,
 * thresholds and cuts to parameter ids, and applyFloat turns each set into a threshold or a
 * rebuilt gate table. prepareBlocks resets every band's detector, gate history, envelope and level
 * for the rate and builds all four tables. Per sample, gate passes the signal through the bands in
 * order, and each band's envelope picks a row of its table whose coefficients drive that band's
 * biquad. The values the panel reads without the lock, the levels and the audition counter, are
 * atomics.
 */
#include "modules/effects/fx_noisegate.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/foundation/integer_conversions.h"
#include "dsp/foundation/tapers.h"
#include "modules/effects/fixed_filter.h"

namespace {

using namespace tmn;
using FxNoisegateData = FxNoisegatePresetData;

// Bands 2 to 4 take the three ids after kThreshold1Id.
constexpr int kThreshold2Id = fx_noisegate::kThreshold1Id + 1;
constexpr int kThreshold3Id = fx_noisegate::kThreshold1Id + 2;
constexpr int kThreshold4Id = fx_noisegate::kThreshold1Id + 3;

// Fields with id -1 only keep their default in the block. Thresholds accept -infinity so a learnt
// silence can be stored. Learn is unstored and always reads off.
constexpr std::array<LayoutField, 13> kFxNoisegateLayout{
    floatField(TMN_FIELD(FxNoisegateData, range), fx_noisegate::kRangeId, 10.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(FxNoisegateData, reservedOne1), -1, 1.0f),
    floatField(TMN_FIELD(FxNoisegateData, reservedOne2), -1, 1.0f),
    floatField(TMN_FIELD(FxNoisegateData, customFrequency), fx_noisegate::kCustomFrequencyId, 3500.0f),
    floatField(TMN_FIELD(FxNoisegateData, threshold1), fx_noisegate::kThreshold1Id, 2.0f).acceptingNegativeInfinity(),
    floatField(TMN_FIELD(FxNoisegateData, threshold2), kThreshold2Id, 2.0f).acceptingNegativeInfinity(),
    floatField(TMN_FIELD(FxNoisegateData, threshold3), kThreshold3Id, 2.0f).acceptingNegativeInfinity(),
    floatField(TMN_FIELD(FxNoisegateData, threshold4), kThreshold4Id, 2.0f).acceptingNegativeInfinity(),
    floatField(TMN_FIELD(FxNoisegateData, reservedCut), -1, -24.0f),
    floatField(TMN_FIELD(FxNoisegateData, cut2), fx_noisegate::kCut2Id, -24.0f),
    floatField(TMN_FIELD(FxNoisegateData, cut3), fx_noisegate::kCut3Id, -24.0f),
    floatField(TMN_FIELD(FxNoisegateData, cut4), fx_noisegate::kCut4Id, -24.0f),
    unstoredParameter(fx_noisegate::kLearnId, FieldType::Switch),
};
static_assert(fitsBlock(kFxNoisegateLayout, sizeof(FxNoisegateData)));

constexpr std::array<int, fx_noisegate::kBands> kThresholdIds{fx_noisegate::kThreshold1Id, kThreshold2Id, kThreshold3Id,
                                                              kThreshold4Id};

// Threshold at knob 0 per band; knob 10 is 1000 times as high.
constexpr float kThresholdBase[fx_noisegate::kBands] = {0.0001f, 0.0003f, 0.0003f, 0.0003f};
constexpr float kThresholdSpan = 1000.0f;
// Envelope coefficient per band at 44100 Hz.
constexpr double kEnvelopeCoefficient44k[fx_noisegate::kBands] = {0.999, 0.999, 0.9998, 0.999};

struct DetectorDesign {
    int type;
    float frequency;  // Hz; band 4 takes the custom frequency instead
};
// Detector designs of bands 1 to 3 only; band 4's detectors are set by setCustomDetectors.
constexpr DetectorDesign kDetectorDesigns[fx_noisegate::kBands - 1] = {
    {qwxGenfilter::kLowPass, 10000.0f},
    {qwxGenfilter::kBandPass, 750.0f},
    {qwxGenfilter::kLowPass, 200.0f},
};

constexpr float kFilterQ = 0.5f;
constexpr float kBand2Frequency = 750.0f;
constexpr float kBand3Frequency = 200.0f;
// Band 1's low pass closes no lower than this.
constexpr float kLowestHissCorner = 1000.0f;
constexpr float kRangeTaperCurve = 4.5f;
// Learning sets the threshold to this multiple of the envelope.
constexpr float kLearnHeadroom = 25.0f;
constexpr double kAuditionSeconds = 2.0;

}  // namespace

fx_noisegate::fx_noisegate(tmn::ModuleHost* host)
    : LayoutModule(host, "fx_noisegate", kFxNoisegateLayout, {}, blockBytes(data), {}) {
    // Levels start fully open, so the panel reads 1 before the first block.
    for (auto& band : levels) {
        for (std::atomic<float>& level : band) {
            level.store(1.0f, std::memory_order_relaxed);
        }
    }
    finishConstruction();
}

void fx_noisegate::setThreshold(int band, float knob) noexcept {
    // Knob 2 on band 1 gives 0.0001 × 1000^0.2 ≈ 0.0004. A knob of -infinity gives T = 0, and the
    // inverse then falls back to 1.
    const float t = kThresholdBase[band] * std::pow(kThresholdSpan, knob / 10.0f);
    thresholds[band] = t;
    inverseThresholds[band] = t > 0.0f ? 1.0f / t : 1.0f;
}

// Entry n of the table, through a local filter at the processing rate.
void fx_noisegate::rebuildTable(int band) noexcept {
    const float rate = getProcessingRate();
    const float nyquist = rate / 2.0f;
    // Band 1's table starts at this corner, never below 1000 Hz; range 0 gives a taper input of 1
    // and range 10 an input of 0.
    const float hissCorner =
        std::max(exponentialTaper((10.0f - data.range) * 0.1f, kRangeTaperCurve) * nyquist, kLowestHissCorner);
    const float cuts[kBands] = {0.0f, data.cut2, data.cut3, data.cut4};
    // A local filter computes the coefficients, so the live gate histories are left alone.
    qwxGenfilter design;
    for (int n = 0; n < kTableEntries; ++n) {
        // Entry 0 applies 0.999 of the band's cut and entry 999 none. Band 1 instead raises its
        // corner from hissCorner toward Nyquist by n / 1000 of the gap.
        const float share = static_cast<float>(999 - n) / 1000.0f;
        switch (band) {
        case 0:
            setFixedFilter(design, rate, qwxGenfilter::kLowPass,
                           hissCorner + static_cast<float>(n) * (nyquist - hissCorner) / 1000.0f, 0.0f, kFilterQ);
            break;
        case 1:
            setFixedFilter(design, rate, qwxGenfilter::kEqualizer, kBand2Frequency, cuts[band] * share, kFilterQ);
            break;
        case 2:
            setFixedFilter(design, rate, qwxGenfilter::kLowShelf, kBand3Frequency, cuts[band] * share, kFilterQ);
            break;
        default:
            setFixedFilter(design, rate, qwxGenfilter::kEqualizer, data.customFrequency, cuts[band] * share, kFilterQ);
            break;
        }
        gateTables[band][n] = {design.nb0Coefficient(), design.nb1Coefficient(), design.nb2Coefficient(),
                               design.na1Coefficient(), design.na2Coefficient()};
    }
}

void fx_noisegate::rebuildAllTables() noexcept {
    for (int band = 0; band < kBands; ++band) {
        rebuildTable(band);
    }
}

void fx_noisegate::setCustomDetectors(float frequency) noexcept {
    // Band 4's table reads the block's custom frequency, while the detectors take frequency.
    rebuildTable(3);
    for (qwxGenfilter& detector : detectors[3]) {
        retuneFixedFilter(detector, getProcessingRate(), qwxGenfilter::kBandPass, frequency, 0.0f, kFilterQ);
    }
}

void fx_noisegate::applyFloat(int id, float value) {
    switch (id) {
    case kRangeId:
        rebuildTable(0);
        break;
    case kCut2Id:
    case kCut3Id:
    case kCut4Id:
        // A change to any cut rebuilds all four tables.
        rebuildAllTables();
        break;
    case kCustomFrequencyId:
        // A new custom frequency starts a two-second audition, 96000 samples at 48000 Hz. It is
        // stored atomically because the audio thread counts it down.
        audition.store(integerPart(kAuditionSeconds * getProcessingRate()), std::memory_order_relaxed);
        setCustomDetectors(value);
        break;
    default:
        for (int band = 0; band < kBands; ++band) {
            if (id == kThresholdIds[band]) {
                setThreshold(band, value);
            }
        }
        break;
    }
}

// T = 25 x the louder channel's envelope; the knob is its inverse mapping, halved for bands 1 to 3. Exact silence
// gives T = 0 and a knob of -infinity.
void fx_noisegate::learnThresholds() {
    float* knobs[kBands] = {&data.threshold1, &data.threshold2, &data.threshold3, &data.threshold4};
    for (int band = 0; band < kBands; ++band) {
        // Takes the louder channel: an envelope of 0.0001 on band 1 gives T = 0.0025 and a knob of
        // 10 × ln 25 / ln 1000 ≈ 4.66, halved to 2.33; band 4 keeps its full knob.
        const float t = kLearnHeadroom * std::max(envelopes[band][0], envelopes[band][1]);
        thresholds[band] = t;
        inverseThresholds[band] = t > 0.0f ? 1.0f / t : 1.0f;
        float knob = 10.0f * std::log(t / kThresholdBase[band]) / std::log(kThresholdSpan);
        if (band < kBands - 1) {
            knob *= 0.5f;
        }
        *knobs[band] = knob;
    }
    // The thresholds are set directly first, then the knobs are written and resent. Range goes to
    // 10, and all tables are rebuilt from the new block values.
    resendStored(kThresholdIds);
    data.range = 10.0f;
    rebuildAllTables();
}

void fx_noisegate::applySwitch(int id, bool on) {
    // Only a set to on learns; off does nothing.
    if (id == kLearnId && on) {
        learnThresholds();
    }
}

// The learn switch always reads off.
bool fx_noisegate::readSwitch(int) { return false; }

void fx_noisegate::prepareBlocks(float rate) {
    // Preparation cancels any audition in progress.
    audition.store(-1, std::memory_order_relaxed);
    resendStored(kThresholdIds);
    for (int band = 0; band < kBands; ++band) {
        for (int c = 0; c < 2; ++c) {
            gateStates[band][c].setSampleRate(rate);
            gateStates[band][c].clearState();
            levels[band][c].store(1.0f, std::memory_order_relaxed);
            envelopes[band][c] = 0.0f;
            if (band < kBands - 1) {
                // Band 4's detectors are left to setCustomDetectors after the loop, which also
                // rebuilds table 3, so only tables 0 to 2 are rebuilt separately.
                setFixedFilter(detectors[band][c], rate, kDetectorDesigns[band].type, kDetectorDesigns[band].frequency,
                               0.0f, kFilterQ);
            }
            detectors[band][c].clearState();
        }
        // Keeps each envelope's time constant in seconds: at 88200 Hz band 1's 0.999 becomes
        // 0.999^0.5 ≈ 0.9995.
        envelopeCoefficients[band] = static_cast<float>(std::pow(kEnvelopeCoefficient44k[band], 44100.0 / rate));
    }
    rebuildTable(0);
    rebuildTable(1);
    rebuildTable(2);
    setCustomDetectors(data.customFrequency);
}

void fx_noisegate::audition4(float* samples, int channel, int frames) noexcept {
    qwxGenfilter& detector = detectors[3][channel];
    for (int i = 0; i < frames; ++i) {
        // Shares slot 0 of the same filter that gate uses as band 4's detector.
        samples[i] = detector.processSample(0, samples[i]);
    }
}

void fx_noisegate::gate(float* samples, int channel, int first, int frames) noexcept {
    for (int i = first; i < frames; ++i) {
        float d = samples[i];
        for (int band = 0; band < kBands; ++band) {
            // The bands run in series: d is updated after each one, so each band's detector sees
            // the previous band's output.
            const float v = detectors[band][channel].processSample(0, d);
            const float k = envelopeCoefficients[band];
            float& e = envelopes[band][channel];
            // One-pole envelope of what the detector filter removes, |d - v|.
            e = std::fabs(d - v) * (1.0f - k) + k * e;
            // Above T the gate stays open at level 1; below T the level is E / T, e.g. 0.5 when E
            // is half of T.
            const float level = e > thresholds[band] ? 1.0f : e * inverseThresholds[band];
            levels[band][channel].store(level, std::memory_order_relaxed);
            // The row comes from tableRow of 999 × level over 1000 rows; entry 999 is the open end
            // and entry 0 the closed end.
            const GateCoefficients& g = gateTables[band][tableRow(999.0 * level, kTableEntries)];
            d = gateStates[band][channel].processSampleWith(0, d, g.b0, g.b1, g.b2, g.a1, g.a2);
        }
        samples[i] = d;
    }
}

// The audition counts samples: the first ones of the block while it lasts, so that every block size gives the same
// output.
void fx_noisegate::OnProcess(float** channels, int frames, int channelCount) noexcept {
    const std::int32_t left = audition.load(std::memory_order_relaxed);
    // With 232 samples left and a 256-frame block, 232 samples are auditioned and 24 gated, and
    // after is -24, stored as -1. An idle -1 gives 0 auditioned and stays -1.
    const int auditioned = left > 0 ? std::min(left, frames) : 0;
    for (int c = 0; c < channelCount; ++c) {
        audition4(channels[c], c, auditioned);
        gate(channels[c], c, auditioned, frames);
    }
    const std::int32_t after = left - frames;
    audition.store(after < 0 ? -1 : after, std::memory_order_relaxed);
}
