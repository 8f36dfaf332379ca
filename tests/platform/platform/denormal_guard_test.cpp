/*
 * Checks that ScopedFlushDenormals sets both bits of kFtzDaz in MXCSR while it lives and, when
 * destroyed, restores exactly the caller's setting of those bits.
 */
#include "platform/denormal_guard.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <limits>

namespace tmn::test {
namespace {

constexpr unsigned kFtzDaz = 0x8040;

// volatile stops the product from being folded at build time, so the multiply runs under the
// current MXCSR; FLT_MIN times 0.5 is denormal and becomes zero only while flushing is on.
float multiplyOpaque(float a, float b) {
    volatile float x = a;
    volatile float y = b;
    return x * y;
}

TEST(ScopedFlushDenormals, FlushesInsideAndRestoresTheCallersBits) {
    const unsigned original = _mm_getcsr();
    // Each of the four combinations of the two bits is tried as the caller's state.
    for (unsigned callerBits : {0u, 0x8000u, 0x0040u, kFtzDaz}) {
        _mm_setcsr((original & ~kFtzDaz) | callerBits);
        {
            ScopedFlushDenormals guard;
            EXPECT_EQ(_mm_getcsr() & kFtzDaz, kFtzDaz);
            float tiny = std::numeric_limits<float>::min();
            EXPECT_EQ(multiplyOpaque(tiny, 0.5f), 0.0f);
        }
        EXPECT_EQ(_mm_getcsr() & kFtzDaz, callerBits);
    }
    _mm_setcsr(original);
    EXPECT_NE(multiplyOpaque(std::numeric_limits<float>::min(), 0.5f), 0.0f);
}

}  // namespace
}  // namespace tmn::test
