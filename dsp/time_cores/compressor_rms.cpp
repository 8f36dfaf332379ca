#include "dsp/time_cores/compressor_rms.h"

#include <cmath>

namespace {

constexpr double kDbPerNeper = 8.685889638065037;    // 20 / ln 10
constexpr double kNeperPerDb = 0.11512925464970228;  // ln 10 / 20
constexpr double kMinimumRatioValue = 0.01;

}  // namespace

void SimpleComp::setThreshold(double db) noexcept { thresholdDb = db; }

void SimpleComp::setRatio(double r) noexcept { slope = r; }

double SimpleComp::threshold() const noexcept { return thresholdDb; }

double SimpleComp::ratio() const noexcept { return slope; }

void SimpleComp::resetState() noexcept { envelopeDb = kTinyLevel; }

void SimpleCompRms::setSampleRate(double hz) noexcept {
    AttRelEnvelope::setSampleRate(hz);
    averaging.setSampleRate(hz);
}

void SimpleCompRms::resetState() noexcept {
    SimpleComp::resetState();
    meanSquare = kTinyLevel;
}

void SimpleCompRms::setWindow(double ms) noexcept { averaging.setTimeConstant(ms); }

double SimpleCompRms::window() const noexcept { return averaging.timeConstant(); }

void SimpleCompRms::processPair(double& in1, double& in2) noexcept {
    const double gain = pairGain(in1, in2);
    in1 *= gain;
    in2 *= gain;
}

double SimpleCompRms::pairGain(double in1, double in2) noexcept {
    const double power = in1 * in1 + in2 * in2 + kTinyLevel;
    averaging.follow(power, meanSquare);
    const double keyDb = kDbPerNeper * std::log(std::fabs(std::sqrt(meanSquare)) + kTinyLevel);
    double overDb = keyDb - thresholdDb;
    if (overDb < 0.0) overDb = 0.0;
    follow(overDb + kTinyLevel, envelopeDb);
    const double reductionDb = (envelopeDb - kTinyLevel) * (slope - 1.0);
    return std::exp(reductionDb * kNeperPerDb);
}

void qwxCompressorRMS::setRatioValue(double r) noexcept {
    setRatio(1.0 / (r > kMinimumRatioValue ? r : kMinimumRatioValue));
}
