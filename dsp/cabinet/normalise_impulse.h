#pragma once

#include <cstddef>

// Scales an impulse in place by 1 / ((sum of |values| + |sum of values|) / 2), both sums in single precision; an
// impulse whose scale would be 0 stays as it is.
void normaliseImpulse(float* samples, std::size_t count) noexcept;
