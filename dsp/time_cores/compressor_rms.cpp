#include "dsp/time_cores/compressor_rms.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDbPerNeper = 8.685889638065037;    // 20 / ln 10
constexpr double kNeperPerDb = 0.11512925464970228;  // ln 10 / 20
constexpr double kMinimumRatioValue = 0.01;
// Upward expansion (a slope above 1) raises the level by at most this much, and never past this level over full scale:
// what 1:2 does to a full-scale signal at the lowest threshold (-48 dB). The steepest slope, 100, so lifts a level just
// over the threshold by this much instead of past the float range.
constexpr double kExpansionCeilingDb = 48.0;

// The level change of the gain law: a cut as the slope gives it, a lift within the expansion ceiling.
double gainChangeDb(double overDb, double slope, double keyDb) noexcept {
    const double changeDb = overDb * (slope - 1.0);
    if (!(changeDb > 0.0)) return changeDb;
    const double room = kExpansionCeilingDb - std::max(keyDb, 0.0);
    return std::min(changeDb, std::max(room, 0.0));
}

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
    return std::exp(gainChangeDb(envelopeDb - kTinyLevel, slope, keyDb) * kNeperPerDb);
}

void qwxCompressorRMS::setRatioValue(double r) noexcept {
    setRatio(1.0 / (r > kMinimumRatioValue ? r : kMinimumRatioValue));
}
