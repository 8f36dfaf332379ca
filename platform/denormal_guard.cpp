/*
 * Turns on FTZ and DAZ in MXCSR for a scope, then puts back the caller's own two bits.
 */
#include "platform/denormal_guard.h"

#include <xmmintrin.h>

namespace tmn {
namespace {

constexpr uint32_t kFlushToZero = 0x8000;
constexpr uint32_t kDenormalsAreZero = 0x0040;
constexpr uint32_t kBothBits = kFlushToZero | kDenormalsAreZero;

}  // namespace

ScopedFlushDenormals::ScopedFlushDenormals() noexcept : savedBits(_mm_getcsr() & kBothBits) {
    _mm_setcsr(_mm_getcsr() | kBothBits);
}

// Only the two bits are put back; any other MXCSR change made inside the scope stays.
ScopedFlushDenormals::~ScopedFlushDenormals() { _mm_setcsr((_mm_getcsr() & ~kBothBits) | savedBits); }

}  // namespace tmn
