/*
 * Measures a module's frequency response. nextInput feeds one kImpulse every count samples, and
 * addSample keeps the last count outputs in a ring. computeResponse transforms those outputs,
 * oldest first, into a magnitude in decibels and an unwrapped phase for each bin below count / 2.
 * unwrapPhase keeps each bin's phase within a limit of the previous bin's by whole pi steps.
 */
#include "gui/models/bode_flogger.h"

#include <cmath>

#include "engine/log/trace_log.h"
#include "platform/fft_real.h"

namespace {

// pi as the single-precision constant of the phase steps.
constexpr float kPi = 3.1415925f;
constexpr float kHalfPi = 1.5707963f;
constexpr float kLargestPrevious = 1e6f;
// 20 / ln 10: natural logarithm of an amplitude ratio to decibels.
constexpr float kDecibelsPerNeper = 8.685889638f;

}  // namespace

namespace tmn {

float unwrapPhase(ComplexBin bin, float previous, float limit) {
    if (!std::isfinite(bin.re) || !std::isfinite(bin.im) || !std::isfinite(previous) || !std::isfinite(limit) ||
        limit < 0.5f || std::fabs(previous) > kLargestPrevious)
        return NAN;
    float p = 0.0f;
    if (bin.re == 0.0f)
        p = bin.im >= 0.0f ? kHalfPi : -kHalfPi;
    else
        p = std::atan(bin.im / bin.re);
    while (p - previous > limit * kPi) p -= kPi;
    while (p - previous < -limit * kPi) p += kPi;
    return p;
}

}  // namespace tmn

qwxBodeFlogger::qwxBodeFlogger(int count) : count_(count) {
    // For an unsupported count no transform is made, and computeResponse then logs and answers
    // silence.
    if (FFTReal::isSupportedLength(count)) fft_ = std::make_unique<FFTReal>(count);
}

qwxBodeFlogger::~qwxBodeFlogger() = default;

float qwxBodeFlogger::nextInput() {
    const float input = inputPosition_ == 0 ? kImpulse : 0.0f;
    if (++inputPosition_ >= count_) inputPosition_ = 0;
    return input;
}

void qwxBodeFlogger::addSample(float sample) {
    if (count_ <= 0) return;
    // The ring is sized and zero-filled on the first sample.
    if (ring_.empty()) ring_.assign(static_cast<size_t>(count_), 0.0f);
    ring_[static_cast<size_t>(writePosition_)] = sample;
    if (++writePosition_ >= count_) writePosition_ = 0;
}

qwxBodeFlogger::Response qwxBodeFlogger::computeResponse() {
    const int half = count_ > 0 ? count_ / 2 : 0;
    Response response{std::vector<float>(static_cast<size_t>(half), kSilence),
                      std::vector<float>(static_cast<size_t>(half), 0.0f)};
    if (!fft_) {
        pbLog(tmn::LogLevel::Error, "Frequency response: %d samples cannot be transformed; the response is silence",
              count_);
        return response;
    }
    if (ring_.empty()) return response;
    ordered_.resize(static_cast<size_t>(count_));
    // Starts at writePosition_, the oldest sample. With count 8 and position 3 the order is ring
    // 3..7, then 0..2.
    for (int i = 0; i < count_; ++i)
        ordered_[static_cast<size_t>(i)] = ring_[static_cast<size_t>((writePosition_ + i) % count_)];
    fft_->forward(ordered_.data(), ordered_.data());
    float previous = 0.0f;
    for (int i = 0; i < half; ++i) {
        const tmn::ComplexBin bin{ordered_[static_cast<size_t>(i)],
                                  i == 0 ? 0.0f : -ordered_[static_cast<size_t>(i + half)]};
        const float m = std::sqrt(bin.re * bin.re + bin.im * bin.im);
        // m is scaled by 100 before the logarithm, so m = 0.01 gives 0 dB. A zero magnitude keeps
        // kSilence.
        if (100.0f * m > 0.0f) response.magnitude[static_cast<size_t>(i)] = kDecibelsPerNeper * std::log(100.0f * m);
        if (i == 0) continue;
        // Bin 1 uses limit 10, so it keeps its own arctangent value, and each later bin stays
        // within 0.75 pi of its neighbour. Bin 0's phase stays 0.
        previous = tmn::unwrapPhase(bin, previous, i == 1 ? 10.0f : 0.75f);
        response.phase[static_cast<size_t>(i)] = previous;
    }
    return response;
}
