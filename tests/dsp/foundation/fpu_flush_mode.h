#pragma once

#include <xmmintrin.h>

namespace tmn::test {

// Sets or clears the SSE flush-to-zero and denormals-are-zero bits for its lifetime.
class ScopedFpuFlushMode {
public:
    explicit ScopedFpuFlushMode(bool flushToZero) noexcept : saved(_mm_getcsr()) {
        constexpr unsigned kFlushBits = 0x8040u;  // FTZ | DAZ
        _mm_setcsr(flushToZero ? (saved | kFlushBits) : (saved & ~kFlushBits));
    }
    ~ScopedFpuFlushMode() { _mm_setcsr(saved); }
    ScopedFpuFlushMode(const ScopedFpuFlushMode&) = delete;
    ScopedFpuFlushMode& operator=(const ScopedFpuFlushMode&) = delete;

private:
    unsigned saved;
};

}  // namespace tmn::test
