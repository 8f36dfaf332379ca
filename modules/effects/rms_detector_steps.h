#pragma once

#include "dsp/time_cores/compressor_rms.h"

namespace tmn {

// The parameter sets and the meter reading that compressor2 and compressor_tube share on their RMS detector. Under
// engineLock: sets on the GUI thread or in a MIDI-mapped set, the reading on the GUI thread.

inline constexpr int kDetectorRatioId = 110;
inline constexpr int kDetectorThresholdId = 111;
inline constexpr int kDetectorAttackId = 206;
inline constexpr int kDetectorReleaseId = 207;

// Sets the detector's value of the id (ratio, threshold, attack or release); false for any other id.
inline bool applyDetectorSetting(qwxCompressorRMS& detector, int id, float value) noexcept {
    switch (id) {
    case kDetectorRatioId:
        detector.setRatioValue(value);
        return true;
    case kDetectorThresholdId:
        detector.setThreshold(value);
        return true;
    case kDetectorAttackId:
        detector.setAttack(value);
        return true;
    case kDetectorReleaseId:
        detector.setRelease(value);
        return true;
    default:
        return false;
    }
}

// (1 / s - 1) x e: the ratio's share of the smoothed level above the threshold, in dB of gain reduction.
inline float gainReductionReading(const qwxCompressorRMS& detector) noexcept {
    return static_cast<float>((1.0 / detector.ratio() - 1.0) * detector.envelopeState());
}

}  // namespace tmn
