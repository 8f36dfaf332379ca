#pragma once

#include <cstdint>

namespace tmn {

// Sets flush-to-zero and denormals-are-zero for the calling thread while it lives and restores the caller's two
// bits afterwards. The audio entries hold one for each block. Real-time safe.
class ScopedFlushDenormals {
public:
    ScopedFlushDenormals() noexcept;
    ~ScopedFlushDenormals();
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    uint32_t savedBits;  // the caller's FTZ and DAZ bits of MXCSR
};

}  // namespace tmn
