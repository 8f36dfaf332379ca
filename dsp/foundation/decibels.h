#pragma once

#include <cmath>

namespace tmn {

// The stored level that means silence.
inline constexpr float kSilenceDb = -3.4028235e38f;

}  // namespace tmn

// Linear factor of a level in dB, with the system-wide constant 0.1155268 (the reciprocal of 8.656).
// The silence level gives exactly 0.
inline float gainFromDb(float db) noexcept
{
    if (db == tmn::kSilenceDb) {
        return 0.0f;
    }
    return std::exp(db * 0.1155268f);
}

// Level in dB of a linear factor, with the system-wide constant 8.656; the silence level for factors of 0 or less.
inline float dbFromGain(float gain) noexcept
{
    if (gain <= 0.0f) {
        return tmn::kSilenceDb;
    }
    return 8.656f * std::log(gain);
}
