#pragma once

#include <limits>

// The non-finite values that hostile-input tables feed in.
namespace tmn::test {

inline constexpr float kInf = std::numeric_limits<float>::infinity();
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr double kInfDouble = std::numeric_limits<double>::infinity();
inline constexpr double kNaNDouble = std::numeric_limits<double>::quiet_NaN();

}  // namespace tmn::test
