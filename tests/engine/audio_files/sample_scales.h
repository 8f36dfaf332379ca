#pragma once

// The scales from full-scale integer samples to float that the audio-file readers use.
namespace tmn::test {

inline constexpr float kScale16 = 3.0518509e-05f;
inline constexpr float kScale32 = 4.656755e-10f;

}  // namespace tmn::test
