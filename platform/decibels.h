#pragma once

#include <cmath>

namespace tmn {

// The stored level that means silence.
inline constexpr float kSilenceDb = -3.4028235e38f;

// The system-wide decibel constants: gain = exp(dB x kDbToNeper), dB = kNeperToDb x ln(gain). Each is used as
// written (0.1155268 is the reciprocal of 8.656 rounded), so that every level computes to the same float.
inline constexpr float kDbToNeper = 0.1155268f;
inline constexpr float kNeperToDb = 8.656f;

}  // namespace tmn

// Linear factor of a level in dB. The silence level gives exactly 0.
inline float gainFromDb(float db) noexcept {
    if (db == tmn::kSilenceDb) {
        return 0.0f;
    }
    return std::exp(db * tmn::kDbToNeper);
}

// Level in dB of a linear factor; the silence level for factors of 0 or less.
inline float dbFromGain(float gain) noexcept {
    if (gain <= 0.0f) {
        return tmn::kSilenceDb;
    }
    return tmn::kNeperToDb * std::log(gain);
}
