/*
 * Computes a short convolution in double for a run of outputs, picking at start-up either an
 * AVX2/FMA path that works on groups of four outputs or a scalar loop. The AVX2 path covers the
 * run with 32-, 16- and 8-output blocks and then single groups, so the last group may write past
 * count. Both paths read the tapCount - 1 inputs before inputs[0], which the caller must provide.
 */
#include "dsp/cabinet/head_convolution.h"

#include <immintrin.h>

namespace tmn {
namespace {

using HeadConvolution = void (*)(const double*, int, const double*, int, double*) noexcept;

void convolveHeadScalar(const double* taps, int tapCount, const double* inputs, int count, double* out) noexcept {
    for (int i = 0; i < count; ++i) {
        double sum = 0.0;
        for (int k = 0; k < tapCount; ++k) {
            // Negative offsets read the earlier inputs in front of the run.
            sum += taps[k] * inputs[i - k];
        }
        out[i] = sum;
    }
}

// Groups of four outputs, one accumulator each, every tap broadcast once for all of them; more groups keep more
// independent sums in flight.
template <int Groups>
__attribute__((target("avx2,fma"))) inline void convolveGroups(const double* taps, int tapCount, const double* inputs,
                                                               double* out) noexcept {
    __m256d sums[Groups];
#pragma GCC unroll 8
    for (int g = 0; g < Groups; ++g) {
        sums[g] = _mm256_setzero_pd();
    }
    for (int k = 0; k < tapCount; ++k) {
        const __m256d tap = _mm256_broadcast_sd(taps + k);
#pragma GCC unroll 8
        for (int g = 0; g < Groups; ++g) {
            // Lane j of group g gathers taps[k] x inputs[4g + j - k], so each output sums over k
            // in ascending order.
            sums[g] = _mm256_fmadd_pd(tap, _mm256_loadu_pd(inputs + 4 * g - k), sums[g]);
        }
    }
#pragma GCC unroll 8
    for (int g = 0; g < Groups; ++g) {
        _mm256_storeu_pd(out + 4 * g, sums[g]);
    }
}

__attribute__((target("avx2,fma"))) void convolveHeadAvx2(const double* taps, int tapCount, const double* inputs,
                                                          int count, double* out) noexcept {
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        convolveGroups<8>(taps, tapCount, inputs + i, out + i);
    }
    if (i + 16 <= count) {
        convolveGroups<4>(taps, tapCount, inputs + i, out + i);
        i += 16;
    }
    if (i + 8 <= count) {
        convolveGroups<2>(taps, tapCount, inputs + i, out + i);
        i += 8;
    }
    // Example, count 45: one block of 32, no 16, one 8 (i = 40), then groups at 40 and 44; the
    // last group writes outputs 44 to 47.
    for (; i < count; i += 4) {
        convolveGroups<1>(taps, tapCount, inputs + i, out + i);
    }
}

HeadConvolution chooseHeadConvolution() noexcept {
    // Needed before __builtin_cpu_supports during static initialization.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        return convolveHeadAvx2;
    }
    return convolveHeadScalar;
}

const HeadConvolution kHeadConvolution = chooseHeadConvolution();

}  // namespace

void convolveHead(const double* taps, int tapCount, const double* inputs, int count, double* out) noexcept {
    kHeadConvolution(taps, tapCount, inputs, count, out);
}

}  // namespace tmn
