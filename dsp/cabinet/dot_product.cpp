/*
 * Computes float dot products in double with SIMD, choosing once at start-up between an AVX2/FMA
 * path and an SSE2 path and calling it through a function pointer. Both paths run several
 * independent accumulators over blocks of the inputs, fold them, then add the leftover elements
 * one by one. The two paths group the sums differently, so their results can differ in the last
 * bits.
 */
#include "dsp/cabinet/dot_product.h"

#include <immintrin.h>

namespace tmn {
namespace {

double horizontalSum(__m128d v) noexcept { return _mm_cvtsd_f64(_mm_add_sd(v, _mm_unpackhi_pd(v, v))); }

// Adds the leftover elements from index from onward, in order, to the folded vector sum.
double tail(const float* a, const float* b, std::size_t from, std::size_t count, double sum) noexcept {
    for (std::size_t i = from; i < count; ++i) {
        sum += double(a[i]) * double(b[i]);
    }
    return sum;
}

// Four floats as two pairs of doubles, multiplied and added to two accumulators.
inline void accumulate4(const float* a, const float* b, __m128d& low, __m128d& high) noexcept {
    const __m128 va = _mm_loadu_ps(a);
    const __m128 vb = _mm_loadu_ps(b);
    low = _mm_add_pd(low, _mm_mul_pd(_mm_cvtps_pd(va), _mm_cvtps_pd(vb)));
    // movehl brings elements 2 and 3 down so they convert as the second pair of doubles.
    high = _mm_add_pd(high, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(va, va)), _mm_cvtps_pd(_mm_movehl_ps(vb, vb))));
}

// Four floats as four doubles, multiplied and added to one accumulator.
__attribute__((target("avx2,fma"))) inline __m256d fused4(const float* a, const float* b, __m256d acc) noexcept {
    return _mm256_fmadd_pd(_mm256_cvtps_pd(_mm_loadu_ps(a)), _mm256_cvtps_pd(_mm_loadu_ps(b)), acc);
}

__attribute__((target("avx2,fma"))) double dotProductAvx2(const float* a, const float* b, std::size_t count) noexcept {
    __m256d acc0 = _mm256_setzero_pd();
    __m256d acc1 = _mm256_setzero_pd();
    __m256d acc2 = _mm256_setzero_pd();
    __m256d acc3 = _mm256_setzero_pd();
    std::size_t i = 0;
    // Example, count 21: one block of 16, one of 4 (i = 20), then one element in tail.
    for (; i + 16 <= count; i += 16) {
        acc0 = fused4(a + i, b + i, acc0);
        acc1 = fused4(a + i + 4, b + i + 4, acc1);
        acc2 = fused4(a + i + 8, b + i + 8, acc2);
        acc3 = fused4(a + i + 12, b + i + 12, acc3);
    }
    for (; i + 4 <= count; i += 4) {
        acc0 = fused4(a + i, b + i, acc0);
    }
    const __m256d sum = _mm256_add_pd(_mm256_add_pd(acc0, acc1), _mm256_add_pd(acc2, acc3));
    const __m128d folded = _mm_add_pd(_mm256_castpd256_pd128(sum), _mm256_extractf128_pd(sum, 1));
    return tail(a, b, i, count, horizontalSum(folded));
}

using DotProduct = double (*)(const float*, const float*, std::size_t) noexcept;

DotProduct chooseDotProduct() noexcept {
    // Required before __builtin_cpu_supports when it runs during static initialization, as it does
    // here.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        return dotProductAvx2;
    }
    return dotProductSse2;
}

// Chosen once, when the program's statics are initialized; every call then goes through this
// pointer.
const DotProduct kDotProduct = chooseDotProduct();

}  // namespace

double dotProductSse2(const float* a, const float* b, std::size_t count) noexcept {
    __m128d acc0 = _mm_setzero_pd();
    __m128d acc1 = _mm_setzero_pd();
    __m128d acc2 = _mm_setzero_pd();
    __m128d acc3 = _mm_setzero_pd();
    std::size_t i = 0;
    // Two pairs per accumulate4 call: acc0 and acc1 take elements 0 to 3 of each block of 8, and
    // acc2 and acc3 take elements 4 to 7.
    for (; i + 8 <= count; i += 8) {
        accumulate4(a + i, b + i, acc0, acc1);
        accumulate4(a + i + 4, b + i + 4, acc2, acc3);
    }
    for (; i + 4 <= count; i += 4) {
        accumulate4(a + i, b + i, acc0, acc1);
    }
    const __m128d sum = _mm_add_pd(_mm_add_pd(acc0, acc1), _mm_add_pd(acc2, acc3));
    return tail(a, b, i, count, horizontalSum(sum));
}

double dotProduct(const float* a, const float* b, std::size_t count) noexcept { return kDotProduct(a, b, count); }

}  // namespace tmn
