#pragma once

#include <cstddef>

namespace tmn {

// The sum of a[i] x b[i] for i < count, accumulated in double. Float products are exact in double, so the result
// differs from a plain loop only in the order of summation, which is fixed for a given count. Uses AVX2 where the
// processor has it, else SSE2. Real-time safe.
double dotProduct(const float* a, const float* b, std::size_t count) noexcept;

// The SSE2 form, for tests and benchmarks that compare the two.
double dotProductSse2(const float* a, const float* b, std::size_t count) noexcept;

}  // namespace tmn
