// Preparation of the valve stage: the plate-current curve, the operating points, the two table rows and the
// circuit filters.

#include "dsp/valve/tube.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/decibels.h"

namespace {

using tmn::kTubeConfigPushPull;
using tmn::kTubeConfigSingleEnded;
using tmn::kTubeConfigTriode;
using tmn::tubeSwitchOn;

// Entry count of each table row; every loop here over a row's entries runs 0 to kEntries-1, and
// setTangent keeps its index at most kEntries-2 so entry i+1 stays in the row.
constexpr int kEntries = 4096;
// findCutoff's answer when nothing in its scan reaches zero current. The scan checks 0 down to
// -199, so the lowest real answer is -200, and this lies one volt below that.
constexpr float kNoCutoff = -201.0f;
// The grid range buildLinearPath falls back to when the range left by preparation is not finite,
// not increasing, or too wide to divide into entries.
constexpr float kFallbackMin = -1.0f;
constexpr float kFallbackMax = 1.0f;

bool finite(float v) noexcept { return std::isfinite(v); }

// NaN and infinities fail the first test, so they count as not positive.
bool positiveFinite(float v) noexcept { return std::isfinite(v) && v > 0.0f; }

// num / den, or 1 when the divisor is 0 or not finite.
float ratioOrOne(float num, float den) noexcept { return den != 0.0f && finite(den) ? num / den : 1.0f; }

// All four values of a row's operating point must be finite before beginRow hands them to transfer
// and the table build.
bool pointFinite(const qwxTube::OperatingPoint& p) noexcept {
    return finite(p.supply) && finite(p.limit) && finite(p.quiescentCurrent) && finite(p.plateVoltage);
}

// The straight line y = x, the source of the unity path's table.
class IdentityCurve : public qwxLutTransferFunction {
public:
    // Gives the table build a curve to sample. makeIdentityRow then rewrites each entry on the
    // same straight line.
    float transfer(float x) const override { return x; }
};

}  // namespace

qwxTube::qwxTube() = default;

qwxTube::~qwxTube() = default;

// Koren plate current, evaluated in single precision throughout: 1 + e^z is rounded to float before the logarithm,
// so the current is exactly 0 once e^z < 2^-24 (the cut-off scan depends on it).
float qwxTube::transfer(float v) const {
    const TubeParameters& p = params_;
    const float ep = plateVoltage_;
    // The triode branch reads plateVoltage_, which beginRow sets from the row's operating point.
    // findCutoff and table_.build must run after beginRow, or they sample the previous row's
    // curve.
    if (triode_) {
        const float z = p.kp * (1.0f / p.mu + v / std::sqrt(p.kvb + ep * ep));
        const float onePlus = 1.0f + std::exp(z);
        const float e1 = (ep / p.kp) * std::log(onePlus);
        return std::max(std::pow(e1, p.exponent) / p.kg1, -10.0f);
    }
    // The pentode treats the screen as 0.95 of the plate voltage and scales the current by atan(ep
    // / kvb). At ep = 0 the factor is 0, and the result is floored at 0 instead of the triode's
    // -10.
    const float eg2 = 0.95f * ep;
    const float z = p.kp * (1.0f / p.mu + v / eg2);
    const float onePlus = 1.0f + std::exp(z);
    const float e1 = (eg2 / p.kp) * std::log(onePlus);
    return std::max((std::pow(e1, p.exponent) / p.kg1) * std::atan(ep / p.kvb), 0.0f);
}

void qwxTube::prepare(float sampleRate, const TubeParameters* record) { prepareStage(sampleRate, record, nullptr); }

// Same as the plain overload, but the curves may be taken from built when it was prepared from the
// same record and rate. The takeCurves swap leaves built with this stage's freed table.
void qwxTube::prepare(float sampleRate, const TubeParameters* record, qwxTube& built) {
    prepareStage(sampleRate, record, &built);
}

void qwxTube::prepareStage(float sampleRate, const TubeParameters* record, qwxTube* built) {
    // The curves are a function of the record and the rate: a stage prepared again from the same keeps them.
    const bool curvesKept = table_.isBuilt() && !linearFallback_ && sampleRate == sampleRate_ &&
                            std::memcmp(&params_, record, sizeof params_) == 0;
    // The copy comes after the curvesKept comparison, so that test compares the previous record
    // with the new one.
    params_ = *record;
    // Zeroing the range means a record that fails before buildCurves sets xMin_ and xMax_ reaches
    // buildLinearPath with 0..0. That range fails its check, so the fallback range of -1..1 is
    // used.
    if (!curvesKept) {
        table_.freeTables();
        xMin_ = xMax_ = 0.0f;
        operatingPoints_[0] = operatingPoints_[1] = OperatingPoint{};
    }
    triode_ = isTriode(params_.type);
    pentode_ = !triode_;
    sampleRate_ = sampleRate;
    configuration_ = params_.configuration;
    singleEndedPentode_ = configuration_ == kTubeConfigSingleEnded;
    linear_ = tubeSwitchOn(params_.linearSwitch);
    // Both corners are set again only by setUpMillerFilters and setUpCathodeFilters, which the
    // fallback path never reaches, so a fallback stage reports 0 for each.
    millerCorner_ = 0.0f;
    cathodeCorner_ = 0.0f;

    const TubeParameters& p = params_;
    // a is (mu + 1) * rk only with the unbypassed switch on. Example: mu 100, ra 100, rp 62.5 with
    // the switch off gives a 0 and av = 10000 / 162.5 ≈ 61.5.
    const float a = tubeSwitchOn(p.unbypassedSwitch) ? (p.mu + 1.0f) * p.rk : 0.0f;
    const float av = p.mu * p.ra / (p.ra + p.rp + a);
    // Short-circuit order matters. inputsUsable needs sampleRate_ set above. Curves are taken from
    // built only when they were not kept, and built from scratch only when neither worked. Any
    // failure sends the stage to the unity path.
    linearFallback_ =
        !(inputsUsable() && finite(av) && (curvesKept || (built && takeCurves(*built)) || buildCurves(a, av)));
    // States are cleared before buildLinearPath, so the precharge it performs is not wiped out.
    restAllStates();
    if (linearFallback_) {
        buildLinearPath();
    }
    // Read after any fallback, so it uses the range that was actually built, e.g. 2 for the -1..1
    // fallback.
    biasShiftLimit_ = xMax_ - xMin_;
    // Runs on both paths, so the lane copies always match the scalars the stage now holds.
    spreadLaneConstants();
    if (linearFallback_) {
        return;
    }
    setUpFilters(av);
    // setUpFilters has already run, so the linear switch overrides every filter it just
    // configured.
    if (linear_) {
        neutraliseFilters();
    }
}

// Each scalar is copied into four lanes. The tangents go to lane 2 * row + c: lanes 0 and 1 get
// row 0 and lanes 2 and 3 get row 1, so row 1 channel 0 lands in lane 2.
void qwxTube::spreadLaneConstants() noexcept {
    const auto spread = [](float(&lanes)[4], float value) { std::fill(std::begin(lanes), std::end(lanes), value); };
    LaneConstants& k = lanes_;
    spread(k.xMin, xMin_);
    spread(k.inverseStep, table_.inverseStep());
    spread(k.inverseStageGain, inverseStageGain_);
    spread(k.biasShiftLimit, biasShiftLimit_);
    spread(k.negativeMu, -mu_);
    spread(k.screenSagRate, screenSagRate_);
    spread(k.screenSagLeak, screenSagLeak_);
    for (int row = 0; row < 2; ++row) {
        for (int c = 0; c < 2; ++c) {
            k.tangentSlope[2 * row + c] = tangentSlope_[row];
            k.tangentIntercept[2 * row + c] = tangentIntercept_[row];
        }
    }
}

// What buildCurves computes, taken from a stage built from the same record at the same rate; false, taking nothing,
// when it was built from another (or could not be built).
bool qwxTube::takeCurves(qwxTube& built) noexcept {
    // memcmp compares the records bit for bit, so records that differ only in the sign of a zero
    // or in a NaN's bits count as different.
    if (built.linearFallback_ || !built.table_.isBuilt() || built.sampleRate_ != sampleRate_ ||
        std::memcmp(&built.params_, &params_, sizeof params_) != 0) {
        return false;
    }
    // The table is swapped rather than copied, so built gives up its rows and gets whatever this
    // stage held after freeTables.
    table_.swap(built.table_);
    pentodeFactor_ = built.pentodeFactor_;
    xMin_ = built.xMin_;
    xMax_ = built.xMax_;
    outputGain_ = built.outputGain_;
    operatingPoints_[0] = built.operatingPoints_[0];
    operatingPoints_[1] = built.operatingPoints_[1];
    limit_ = built.limit_;
    quiescentCurrent_ = built.quiescentCurrent_;
    plateVoltage_ = built.plateVoltage_;
    mu_ = built.mu_;
    screenSagLeak_ = built.screenSagLeak_;
    screenSagRate_ = built.screenSagRate_;
    for (int row = 0; row < 2; ++row) {
        bias_[row][0] = built.bias_[row][0];
        bias_[row][1] = built.bias_[row][1];
        tangentSlope_[row] = built.tangentSlope_[row];
        tangentIntercept_[row] = built.tangentIntercept_[row];
    }
    quiescentCurrent0_ = built.quiescentCurrent0_;
    biasVoltage0_ = built.biasVoltage0_;
    stageGain_ = built.stageGain_;
    inverseStageGain_ = built.inverseStageGain_;
    return true;
}

// The record's words that preparation computes with must be finite, and mu, kg1 and kp positive.
bool qwxTube::inputsUsable() const noexcept {
    const TubeParameters& p = params_;
    // sampleRate_ is assigned in prepareStage before this check runs. mu, kg1 and kp must also be
    // positive, because transfer and the operating points divide by them.
    if (!positiveFinite(sampleRate_) || !positiveFinite(p.mu) || !positiveFinite(p.kg1) || !positiveFinite(p.kp)) {
        return false;
    }
    // Words read in every configuration. The ones below are needed only for certain
    // configurations, matching the branches of buildRow and setUpFilters that read them.
    const float always[] = {p.exponent,
                            p.kvb,
                            p.sagFactor,
                            p.supply,
                            p.biasOffset,
                            p.screenSagLeak,
                            p.screenSagRate,
                            p.biasShiftAmount,
                            p.cathodeFeedbackAmount,
                            p.headroom,
                            p.limitSoftness,
                            p.rk,
                            p.ck,
                            p.ra,
                            p.rp,
                            p.cgk,
                            p.cgp,
                            p.rg,
                            p.outputLevelDb,
                            p.inputTrimDb};
    for (float v : always) {
        if (!finite(v)) {
            return false;
        }
    }
    const bool fixedBias = pentode_ && tubeSwitchOn(p.fixedBiasSwitch);
    if (fixedBias && !finite(p.fixedBias)) {
        return false;
    }
    // biasPoint is read only in buildRow's pentode push-pull branch, which runs without fixed
    // bias.
    if (pentode_ && !fixedBias && configuration_ == kTubeConfigPushPull && !finite(p.biasPoint)) {
        return false;
    }
    // setUpFilters uses a fixed 15000 Hz for single-ended, so only the other configurations need
    // outputHighPassHz.
    return configuration_ == kTubeConfigSingleEnded || finite(p.outputHighPassHz);
}

qwxTube::OperatingPoint qwxTube::operatingPointOfRow(int row) const noexcept {
    const TubeParameters& p = params_;
    OperatingPoint point;
    // Row 1 is the sagged row: its supply is scaled by sagFactor.
    point.supply = row == 1 ? p.supply * p.sagFactor : p.supply;
    const float b = point.supply;
    if (triode_) {
        point.limit = p.headroom * b * 0.9f;
    } else if (configuration_ == kTubeConfigSingleEnded) {
        point.limit = 2.0f * p.headroom * b / ((p.mu + 1.0f) * p.rk * 1000.0f + 100.0f);
    } else {
        point.limit = 2.0f * p.headroom * b / ((p.mu + 1.0f) * p.rk * 1000.0f + p.ra * 1000.0f + 100.0f);
    }
    const bool fixedBias = tubeSwitchOn(p.fixedBiasSwitch);
    if (configuration_ == kTubeConfigTriode) {
        // Example, triode: supply 300, mu 100, rk 1.5, rp 62.5 and ra 100 give 300 / 314000 ≈
        // 0.000955 here. The plate voltage below is then 300 - 100 * 0.000955 * 1000 ≈ 204.5.
        point.quiescentCurrent = b / (((p.mu + 1.0f) * p.rk + p.rp + p.ra) * 1000.0f);
    } else if (configuration_ == kTubeConfigSingleEnded && !fixedBias) {
        point.quiescentCurrent = b / (((p.mu + 1.0f) * p.rk + p.rp) * 1000.0f);
    } else if (configuration_ == kTubeConfigSingleEnded || configuration_ == kTubeConfigPushPull) {
        point.quiescentCurrent = 1001.0f;
    } else {
        point.quiescentCurrent = 1000.0f;
    }
    if (configuration_ == kTubeConfigTriode) {
        point.plateVoltage = b - p.ra * point.quiescentCurrent * 1000.0f;
    } else if (configuration_ == kTubeConfigSingleEnded || configuration_ == kTubeConfigPushPull) {
        point.plateVoltage = 0.98f * b;
    } else {
        point.plateVoltage = 1000.0f;
    }
    return point;
}

// Sets the three members transfer and buildRow read. It must come before each row's table build
// and before the cut-off scan.
void qwxTube::beginRow(const OperatingPoint& point) noexcept {
    limit_ = point.limit;
    quiescentCurrent_ = point.quiescentCurrent;
    plateVoltage_ = point.plateVoltage;
}

// One volt below the first whole grid voltage (from 0 down) at which no current flows.
float qwxTube::findCutoff() noexcept {
    // Scans whole volts downward using the current row's plate voltage. If the current first
    // reaches 0 at -3, the answer is -4.
    for (int i = 0; i > -200; --i) {
        if (transfer(static_cast<float>(i)) <= 0.0f) {
            return static_cast<float>(i - 1);
        }
    }
    return kNoCutoff;
}

bool qwxTube::buildCurves(float a, float av) {
    const TubeParameters& p = params_;
    pentodeFactor_ = pentode_ ? p.ra * p.mu * 5.0f : 1.0f;
    xMax_ = triode_ ? 2.0f * (1.0f + 0.0033333334f * a) * (p.headroom + 1.0f) * p.supply / p.mu
                    : p.supply * 2.5f / p.mu + 150.0f;
    outputGain_ = gainFromDb(p.outputLevelDb);
    // Row 0's point is applied first because the cut-off scan, and so xMin_, depend on its plate
    // voltage. Both rows share this xMin_.
    operatingPoints_[0] = operatingPointOfRow(0);
    if (!pointFinite(operatingPoints_[0])) {
        return false;
    }
    beginRow(operatingPoints_[0]);
    xMin_ = findCutoff();
    mu_ = p.mu;
    // The leak is rescaled to the rate. At 44100 it equals the record's value. At 88200 a leak of
    // 0.99 becomes 1 - 0.5 * 0.01 = 0.995.
    screenSagLeak_ = 1.0f - (44100.0f / sampleRate_) * (1.0f - p.screenSagLeak);
    screenSagRate_ = p.screenSagRate / p.mu;
    if (!finite(xMax_) || !(xMax_ > xMin_) || !finite(outputGain_ * pentodeFactor_) || !finite(screenSagLeak_) ||
        !finite(screenSagRate_)) {
        return false;
    }
    // Row 1 is built only if row 0 succeeded.
    return buildRow(0, av) && buildRow(1, av);
}

bool qwxTube::buildRow(int row, float av) {
    const TubeParameters& p = params_;
    OperatingPoint& point = operatingPoints_[row];
    point = operatingPointOfRow(row);
    if (!pointFinite(point)) {
        return false;
    }
    beginRow(point);
    // The row samples this stage's transfer over xMin_..xMax_ at the plate voltage beginRow just
    // set.
    table_.build(row, xMin_, xMax_, *this);

    float b = 0.0f;
    float s = 1.0f;
    // Chooses the bias b and the scale s. Fixed bias reads the current at that grid voltage.
    // Push-pull places the current between 0.4 and 0.9 of the limit (biasPoint 0 to 1) and inverts
    // the row for b. A single-ended pentode scales the row so its value at b equals the computed
    // current.
    if (pentode_ && tubeSwitchOn(p.fixedBiasSwitch)) {
        quiescentCurrent_ = table_.lookup(p.fixedBias, row);
        b = p.fixedBias;
    } else if (pentode_ && configuration_ == kTubeConfigPushPull) {
        quiescentCurrent_ = (0.4f + 0.5f * p.biasPoint) * limit_;
        b = table_.inverse(row, quiescentCurrent_);
    } else if (pentode_) {
        b = -p.rk * quiescentCurrent_ * 1000.0f;
        s = ratioOrOne(quiescentCurrent_, table_.lookup(b, row));
    } else {
        b = p.rk * quiescentCurrent_ * 1000.0f;
    }
    point.quiescentCurrent = quiescentCurrent_;
    // The operating point lies on the curve the table holds: an offset beyond the grid span stops at its end.
    const float shiftedBias = std::clamp(b + p.biasOffset, xMin_, xMax_);
    if (!finite(quiescentCurrent_) || !finite(shiftedBias)) {
        return false;
    }
    bias_[row][0] = bias_[row][1] = shiftedBias;
    if (row == 0) {
        quiescentCurrent0_ = quiescentCurrent_;
        biasVoltage0_ = b;
    }

    // For a triode, entries become ra * current * 1000. Then s scales the row so that its central
    // slope over ±0.01 V around the bias (difference times 50, i.e. divided by 0.02) equals av.
    float* entries = table_.mutableEntries(row);
    if (triode_) {
        for (int i = 0; i < kEntries; ++i) {
            entries[i] = p.ra * entries[i] * 1000.0f;
        }
        const float slope = (table_.lookup(shiftedBias + 0.01f, row) - table_.lookup(shiftedBias - 0.01f, row)) * 50.0f;
        s = ratioOrOne(av, slope);
    }
    if (!finite(s)) {
        return false;
    }
    // Scaling comes before softLimit, so the limit is applied to the scaled entries.
    table_.scale(row, s);
    softLimit(row, limit_);
    // Push-pull rows are shifted so the entry at the shifted bias reads 0 at rest.
    if (configuration_ == kTubeConfigPushPull) {
        const float atRest = table_.lookup(shiftedBias, row);
        for (int i = 0; i < kEntries; ++i) {
            entries[i] -= atRest;
        }
    }
    table_.scale(row, 1.0f);
    // The tangent is taken at b, before biasOffset and clamping are applied.
    setTangent(row, b);
    if (row == 0) {
        // A pentode's gain is the tangent's rise per entry times entries per volt times
        // pentodeFactor_. A zero gain becomes 1, so the inverse stays finite.
        stageGain_ = triode_ ? av : tangentSlope_[0] * table_.inverseStep() * pentodeFactor_;
        if (stageGain_ == 0.0f) {
            stageGain_ = 1.0f;
        }
        inverseStageGain_ = 1.0f / stageGain_;
    }
    if (!rowIsFinite(row) || !finite(stageGain_) || !finite(inverseStageGain_)) {
        return false;
    }
    // The linear switch applies only after the curve built and checked finite, so a failing record
    // still falls back to the unity path.
    if (linear_) {
        bias_[row][0] = bias_[row][1] = 0.0f;
        stageGain_ = inverseStageGain_ = outputGain_ = pentodeFactor_ = 1.0f;
        makeIdentityRow(row);
        return rowIsFinite(row);
    }
    return true;
}

// Entries above the limit continue with geometrically shrinking increments.
void qwxTube::softLimit(int row, float limit) noexcept {
    // Softness is clamped so the root's argument stays within 0..0.999, giving k from 0 to about
    // 0.9995. Softness 0 gives k ≈ 0.943.
    const float softness = std::clamp(params_.limitSoftness, -8.9f, 1.09f);
    const float k = std::sqrt(std::max(0.0f, 0.1f * softness + 0.89f));
    float* entries = table_.mutableEntries(row);
    bool started = false;
    float d = 0.0f;
    // The first entry above the limit keeps its value, and its rise from the entry before becomes
    // d. Later entries above the limit become the previous entry plus d, with d shrinking by k
    // each time. With k 0 the row goes flat after the first. If entry 0 is already above the
    // limit, d is 0 and the row stays flat.
    for (int i = 0; i < kEntries; ++i) {
        if (entries[i] > limit) {
            if (!started) {
                d = i > 0 ? entries[i] - entries[i - 1] : 0.0f;
                started = true;
            }
            if (i > 0) {
                entries[i] = entries[i - 1] + d;
            }
            d = d * k;
        }
    }
}

// The straight line through the two entries around the bias voltage.
void qwxTube::setTangent(int row, float biasVoltage) noexcept {
    // position is in entries, and i is clamped to 0..kEntries-2 (a NaN position gives 0). Example:
    // position 10.7 gives i 10, slope e[11] - e[10] and intercept e[10] - 10 * slope, i.e. the
    // line in entry units extended back to index 0.
    const float position = (biasVoltage - xMin_) * table_.inverseStep();
    int i = 0;
    if (position >= static_cast<float>(kEntries - 2)) {
        i = kEntries - 2;
    } else if (position > 0.0f) {
        i = static_cast<int>(position);
    }
    const float* entries = table_.entries(row);
    tangentSlope_[row] = entries[i + 1] - entries[i];
    tangentIntercept_[row] = entries[i] - static_cast<float>(i) * tangentSlope_[row];
}

bool qwxTube::rowIsFinite(int row) const noexcept {
    const float* entries = table_.entries(row);
    for (int i = 0; i < kEntries; ++i) {
        if (!finite(entries[i])) {
            return false;
        }
    }
    // A row counts as usable only when all its entries and its tangent are finite.
    return finite(tangentSlope_[row]) && finite(tangentIntercept_[row]);
}

void qwxTube::makeIdentityRow(int row) noexcept {
    float* entries = table_.mutableEntries(row);
    for (int i = 0; i < kEntries; ++i) {
        // Entry i is xMin_ + i * range / kEntries, so the last entry sits one step below xMax_.
        // For -1..1: entry 0 is -1, entry 2048 is 0, and entry 4095 ≈ 0.9995.
        entries[i] = static_cast<float>(i) * (xMax_ - xMin_) / static_cast<float>(kEntries) + xMin_;
    }
    table_.scale(row, 1.0f);
}

// The unity path of a record that could not be built: identity rows, bias 0, unit gains, no screen sag, neutral
// filters.
void qwxTube::buildLinearPath() {
    // The last test catches a range so wide that multiplying it by the entry count overflows.
    const bool rangeUsable =
        finite(xMin_) && finite(xMax_) && xMax_ > xMin_ && finite((xMax_ - xMin_) * static_cast<float>(kEntries));
    if (!rangeUsable) {
        xMin_ = kFallbackMin;
        xMax_ = kFallbackMax;
    }
    IdentityCurve identity;
    for (int row = 0; row < 2; ++row) {
        table_.build(row, xMin_, xMax_, identity);
        makeIdentityRow(row);
        setTangent(row, 0.0f);
        bias_[row][0] = bias_[row][1] = 0.0f;
    }
    stageGain_ = inverseStageGain_ = outputGain_ = pentodeFactor_ = 1.0f;
    // With mu_ 0, the lanes' negativeMu is 0 too. Zero screen sag rate and leak turn the sag off.
    mu_ = screenSagLeak_ = screenSagRate_ = 0.0f;
    // An unusable rate still gets resampling filters, set at 44100.
    setUpResampling(positiveFinite(sampleRate_) ? sampleRate_ : 44100.0f);
    // Runs only for a triode configuration. The bias is 0, so the rest value is read from the
    // identity row near 0. neutraliseFilters then runs last and overrides the filter settings.
    precharge();
    neutraliseFilters();
}

void qwxTube::setUpFilters(float av) {
    const TubeParameters& p = params_;
    const float rate = sampleRate_;
    outputFilter_.setSampleRate(rate);
    outputFilter_.setLevel(outputGain_ * pentodeFactor_);
    outputFilter_.setType(singleEndedPentode_ ? 4 : 5);
    outputFilter_.setFrequency(singleEndedPentode_ ? 15000.0f : p.outputHighPassHz);
    // Runs once the output filter has its rate, level, type and frequency.
    precharge();

    // The same 25 Hz low pass is set up for the single rate and for twice the rate, each with the
    // record's bias shift amount as its level.
    for (qwxGenfilter* f : {&biasShiftLowPass_, &biasShiftLowPass2x_}) {
        f->setLowPass(f == &biasShiftLowPass_ ? rate : 2.0f * rate, 25.0f, 0.5f);
        f->setLevel(p.biasShiftAmount);
    }
    setUpMillerFilters(av);
    setUpCathodeFilters();
    setUpResampling(rate);
    applyCharacter(p.characterPreset, rate);
    // For pentodes this overrides the cathode low passes set by setUpCathodeFilters. The shelf is
    // reset again below for any pentode.
    if (pentode_) {
        cathodeLowPass_.reset(true);
        cathodeLowPass2x_.reset(true);
        cathodeShelf_.reset(false);
    }
    // The trim cuts the input by trimDb. A triode's output character adds the same trimDb back,
    // e.g. 6 dB gives about 0.5 in and 2 out.
    const float inputLevel = gainFromDb(-p.inputTrimDb);
    inputFilterA_.setLevel(inputLevel);
    inputFilterB_.setLevel(inputLevel);
    if (triode_) {
        outputCharacter_.setLevel(gainFromDb(p.inputTrimDb));
    }
    if (triode_ && !tubeSwitchOn(p.unbypassedSwitch)) {
        // Uses cathodeCorner_, so setUpCathodeFilters must already have run. The gain argument
        // reaches -2 once the feedback amount is 1 or more.
        cathodeShelf_.setLowShelf(rate, cathodeCorner_, -2.0f * std::min(p.cathodeFeedbackAmount, 1.0f), 0.5f);
    } else {
        cathodeShelf_.reset(false);
    }
}

// Grid stopper against the Miller capacitance; neutral when the corner lies at or above half the rate.
void qwxTube::setUpMillerFilters(float av) {
    const TubeParameters& p = params_;
    const float rate = sampleRate_;
    const float r = std::max(p.rg * 1000.0f, 1.0f);
    const float c = std::max(p.cgk + p.cgp * (av + 1.0f), 1e-12f);
    // Miller capacitance: cgk plus cgp times (av + 1). Example: r 68000 and c 1e-10 give about
    // 23405 Hz. That is above 22050, half of 44100, so at that rate the filters are neutral. A NaN
    // corner also fails the test below.
    millerCorner_ = 1.0f / (6.283185f * r * c);
    if (!(millerCorner_ < rate / 2.0f)) {
        millerLowPass_.reset(false);
        millerLowPass2x_.reset(false);
        millerFeedbackHighPass2x_.reset(true);
        return;
    }
    const bool miller = tubeSwitchOn(p.millerSwitch);
    millerLowPass_.setLowPass(rate, millerCorner_, 0.5f);
    // With the Miller switch on, the oversampled low pass uses twice the corner. The feedback
    // level is 1 / av only for a triode with the switch on, and 0 otherwise.
    millerLowPass2x_.setLowPass(2.0f * rate, miller ? 2.0f * millerCorner_ : millerCorner_, 0.5f);
    millerFeedbackHighPass2x_.setHighPass(2.0f * rate, millerCorner_, 0.5f);
    millerFeedbackHighPass2x_.setLevel(triode_ && miller ? 1.0f / av : 0.0f);
}

// Cathode resistor with its bypass capacitor, and the cathode feedback high passes.
void qwxTube::setUpCathodeFilters() {
    const TubeParameters& p = params_;
    const float rate = sampleRate_;
    // The cathode sees rk in parallel with (rp + ra) / (mu + 1). A zero or negative side makes the
    // parallel value 1, and both r and c are floored so the corner stays finite.
    const float rc = (p.rp + p.ra) * 1000.0f / (p.mu + 1.0f);
    const float rk = p.rk * 1000.0f;
    const float parallel = rk > 0.0f && rc > 0.0f ? rk * rc / (rk + rc) : 1.0f;
    const float r = std::max(parallel, 1.0f);
    const float c = std::max(p.ck * 1e-6f, 1e-12f);
    cathodeCorner_ = 1.0f / (6.283185f * r * c);
    const bool unbypassed = tubeSwitchOn(p.unbypassedSwitch);
    const float share = rk + rc != 0.0f ? rk / (rk + rc) : 0.0f;
    // The feedback share is rk / (rk + rc), capped at 0.9. It is 0 when unbypassed.
    const float lowPassLevel = unbypassed ? 0.0f : std::min(p.cathodeFeedbackAmount * share, 0.9f);
    cathodeLowPass_.setLowPass(rate, cathodeCorner_, 0.5f);
    cathodeLowPass2x_.setLowPass(2.0f * rate, cathodeCorner_, 0.5f);
    cathodeLowPass_.setLevel(lowPassLevel);
    cathodeLowPass2x_.setLevel(lowPassLevel);
    // inverseStageGain_ must already be set by buildCurves or takeCurves. The two 22 Hz filters
    // run at the single rate and at twice the rate.
    const float feedbackLevel = unbypassed ? 0.0f : inverseStageGain_;
    for (qwxGenfilter* f : {&cathodeFeedbackHighPass_, &cathodeFeedbackHighPass2x_}) {
        f->setSampleRate(f == &cathodeFeedbackHighPass_ ? rate : 2.0f * rate);
        f->setType(5);
        f->setFrequency(22.0f);
        f->setLevel(feedbackLevel);
    }
}

void qwxTube::setUpResampling(float rate) {
    // The interpolation low pass sits at half the given rate with Q 0.7.
    interpolationLowPass_.setLowPass(rate, rate / 2.0f, 0.7f);
    decimationLowPass_.setAntiAlias(rate);
}

// A triode stage starts at rest: the output filter has already seen the plate voltage at the bias.
void qwxTube::precharge() noexcept {
    if (params_.configuration != kTubeConfigTriode) {
        return;
    }
    // Reads row 0 at channel 0's bias. setState takes y2, y1, x2, x1, so both past inputs become
    // the rest value and both past outputs 0.
    const float atRest = table_.lookup(bias_[0][0], 0);
    for (int c = 0; c < 2; ++c) {
        outputFilter_.setState(c, 0.0f, 0.0f, atRest, atRest);
    }
}

void qwxTube::clearState() noexcept {
    restAllStates();
    // Without a built table there is nothing to read the rest value from, so precharge is skipped.
    if (table_.isBuilt()) {
        precharge();
    }
}

void qwxTube::restAllStates() noexcept {
    for (qwxGenfilter* f : {&outputFilter_, &inputFilterA_, &inputFilterB_, &cathodeShelf_, &outputCharacter_,
                            &cathodeLowPass_, &cathodeLowPass2x_, &millerLowPass_, &millerLowPass2x_,
                            &millerFeedbackHighPass2x_, &cathodeFeedbackHighPass_, &cathodeFeedbackHighPass2x_,
                            &biasShiftLowPass_, &biasShiftLowPass2x_, &interpolationLowPass_, &decimationLowPass_}) {
        f->clearState();
    }
    for (int c = 0; c < 2; ++c) {
        previousInput_[c] = cathodeFeedback_[c] = screenSag_[c] = 0.0f;
    }
}

// At rest the grid sees only its bias less the cathode feedback (and the Miller feedback of the oversampled step),
// and the feedback holds only the bias shift (its high pass passes no steady value); they settle together in a few
// rounds. Answers the plate signal e at rest.
float qwxTube::restFeedback(int c, float w, RestPath path) noexcept {
    // Each round rebuilds d0 and d1 from the previous round's feedback, starting from zero
    // feedback. The Miller term is used only when the path supplies its filter.
    constexpr int kFeedbackRounds = 4;
    cathodeFeedback_[c] = 0.0f;
    float miller = 0.0f;
    float e = 0.0f;
    for (int round = 0; round < kFeedbackRounds; ++round) {
        const float d0 = miller + bias_[0][c] - cathodeFeedback_[c];
        const float d1 = miller + bias_[1][c] - cathodeFeedback_[c];
        e = lookupBlend(d0, d1, w);
        const float shift = biasShiftInput(e - tangentBlend(d0, d1, w));
        const float g = path.biasShift.restBiquadAt(c, shift);
        const float cathode = path.cathodeLowPass.restFirstOrderAt(c, e);
        cathodeFeedback_[c] = path.cathodeHighPass.restFirstOrderAt(c, cathode) - g;
        if (path.millerFeedback) miller = -path.millerFeedback->restFirstOrderAt(c, e);
    }
    return e;
}

void qwxTube::restTriodeSag(float w) noexcept {
    for (int c = 0; c < 2; ++c) {
        // The single-rate path: its input filters rest at 0, and no Miller feedback is passed.
        inputFilterA_.restBiquadAt(c, 0.0f);
        millerLowPass_.restFirstOrderAt(c, 0.0f);
        cathodeShelf_.restFirstOrderAt(c, 0.0f);
        const float e = restFeedback(c, w, {biasShiftLowPass_, cathodeLowPass_, cathodeFeedbackHighPass_, nullptr});
        outputCharacter_.restBiquadAt(c, outputFilter_.restFirstOrderAt(c, e));
    }
}

void qwxTube::restOversampled(float w) noexcept {
    for (int c = 0; c < 2; ++c) {
        for (qwxGenfilter* f : {&inputFilterA_, &cathodeShelf_, &interpolationLowPass_}) f->restBiquadAt(c, 0.0f);
        millerLowPass2x_.restFirstOrderAt(c, 0.0f);
        previousInput_[c] = 0.0f;
        const float e = restFeedback(
            c, w, {biasShiftLowPass2x_, cathodeLowPass2x_, cathodeFeedbackHighPass2x_, &millerFeedbackHighPass2x_});
        // The decimation filter is fed -e because half flips the plate signal's sign before
        // decimation.
        const float q = decimationLowPass_.restBiquadAt(c, -e);
        outputFilter_.restFirstOrderAt(c, outputCharacter_.restBiquadAt(c, q));
    }
}

// The path filters are reset with false and the feedback and side filters with true, matching the
// pentode resets in setUpFilters.
void qwxTube::neutraliseFilters() {
    for (qwxGenfilter* f : {&outputFilter_, &inputFilterA_, &inputFilterB_, &outputCharacter_, &cathodeShelf_,
                            &millerLowPass_, &millerLowPass2x_}) {
        f->reset(false);
    }
    for (qwxGenfilter* f : {&biasShiftLowPass_, &biasShiftLowPass2x_, &cathodeLowPass_, &cathodeLowPass2x_,
                            &cathodeFeedbackHighPass_, &cathodeFeedbackHighPass2x_, &millerFeedbackHighPass2x_}) {
        f->reset(true);
    }
    quiescentCurrent0_ = biasVoltage0_ = 0.0f;
}

namespace {

// Compares bits, so 0 and -0 differ while two NaNs with the same bits match.
bool sameBits(float a, float b) noexcept { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool sameCoefficients(const qwxGenfilter& a, const qwxGenfilter& b) noexcept {
    return sameBits(a.nb0Coefficient(), b.nb0Coefficient()) && sameBits(a.nb1Coefficient(), b.nb1Coefficient()) &&
           sameBits(a.nb2Coefficient(), b.nb2Coefficient()) && sameBits(a.na1Coefficient(), b.na1Coefficient()) &&
           sameBits(a.na2Coefficient(), b.na2Coefficient()) && sameBits(a.firstOrderPole(), b.firstOrderPole()) &&
           sameBits(a.firstOrderB0(), b.firstOrderB0()) && sameBits(a.firstOrderB1(), b.firstOrderB1());
}

bool sameRow(const qwxTube::Table& a, const qwxTube::Table& b, int row) noexcept {
    const float* first = a.entries(row);
    const float* second = b.entries(row);
    // A row with no entries never matches, not even another empty row.
    return first != nullptr && second != nullptr &&
           std::memcmp(first, second, sizeof(float) * qwxTube::Table::kSize) == 0;
}

}  // namespace

// The same 16 filters, in the same order, as restAllStates.
qwxGenfilter qwxTube::*const qwxTube::kEveryFilter[16] = {&qwxTube::outputFilter_,
                                                          &qwxTube::inputFilterA_,
                                                          &qwxTube::inputFilterB_,
                                                          &qwxTube::cathodeShelf_,
                                                          &qwxTube::outputCharacter_,
                                                          &qwxTube::cathodeLowPass_,
                                                          &qwxTube::cathodeLowPass2x_,
                                                          &qwxTube::millerLowPass_,
                                                          &qwxTube::millerLowPass2x_,
                                                          &qwxTube::millerFeedbackHighPass2x_,
                                                          &qwxTube::cathodeFeedbackHighPass_,
                                                          &qwxTube::cathodeFeedbackHighPass2x_,
                                                          &qwxTube::biasShiftLowPass_,
                                                          &qwxTube::biasShiftLowPass2x_,
                                                          &qwxTube::interpolationLowPass_,
                                                          &qwxTube::decimationLowPass_};

// Compares everything the four-lane step reads from the first stage: each filter's coefficients,
// both rows bit for bit, the table's slopes, step and start, the row biases, tangents, inverse
// gain and bias shift limit.
bool qwxTube::oversampledStepsAlike(const qwxTube& a, const qwxTube& b) noexcept {
    for (qwxGenfilter qwxTube::*filter : kEveryFilter) {
        if (!sameCoefficients(a.*filter, b.*filter)) return false;
    }
    const Table& ta = a.table_;
    const Table& tb = b.table_;
    return sameRow(ta, tb, 0) && sameRow(ta, tb, 1) && sameBits(ta.upperSlope(), tb.upperSlope()) &&
           sameBits(ta.lowerSlope(), tb.lowerSlope()) && sameBits(ta.inverseStep(), tb.inverseStep()) &&
           sameBits(ta.xMin(), tb.xMin()) && sameBits(a.bias_[0][1], b.bias_[0][0]) &&
           sameBits(a.bias_[1][1], b.bias_[1][0]) && sameBits(a.xMin_, b.xMin_) &&
           sameBits(a.tangentSlope_[0], b.tangentSlope_[0]) && sameBits(a.tangentSlope_[1], b.tangentSlope_[1]) &&
           sameBits(a.tangentIntercept_[0], b.tangentIntercept_[0]) &&
           sameBits(a.tangentIntercept_[1], b.tangentIntercept_[1]) &&
           sameBits(a.inverseStageGain_, b.inverseStageGain_) && sameBits(a.biasShiftLimit_, b.biasShiftLimit_);
}

// For each of the 16 filters, swaps a's channel ca with b's channel cb, then swaps the three
// per-channel scalars. Coefficients stay with their stage.
void qwxTube::exchangeChannelState(qwxTube& a, int ca, qwxTube& b, int cb) noexcept {
    for (qwxGenfilter qwxTube::*filter : kEveryFilter) {
        qwxGenfilter& fa = a.*filter;
        qwxGenfilter& fb = b.*filter;
        const float y2 = fa.stateY2(ca);
        const float y1 = fa.stateY1(ca);
        const float x2 = fa.stateX2(ca);
        const float x1 = fa.stateX1(ca);
        fa.setState(ca, fb.stateY2(cb), fb.stateY1(cb), fb.stateX2(cb), fb.stateX1(cb));
        fb.setState(cb, y2, y1, x2, x1);
    }
    std::swap(a.previousInput_[ca], b.previousInput_[cb]);
    std::swap(a.cathodeFeedback_[ca], b.cathodeFeedback_[cb]);
    std::swap(a.screenSag_[ca], b.screenSag_[cb]);
}

// Sets both shelves to 320 Hz at b's rate. A later preparation's setUpFilters sets the shelf
// again, so the link has to follow preparation.
void qwxTube::linkPhaseInverter(qwxTube& a, qwxTube& b) {
    b.partner_ = &a;
    const float rate = b.sampleRate_;
    a.cathodeShelf_.setLowShelf(rate, 320.0f, -2.0f, 0.5f);
    b.cathodeShelf_.setLowShelf(rate, 320.0f, -2.0f, 0.5f);
}
