/*
 * A ring of floats whose size can change without allocating once capacity is reserved. resize
 * zeroes the ring and puts both positions at 0. setDelay then places read behind write, and
 * process reads before writing, so each output is the input from delay samples earlier.
 */
#include "dsp/time_cores/delayline.h"

#include <algorithm>
#include <limits>

qwxDelayline::qwxDelayline(int32_t size) { resize(size); }

namespace {

// Taking the absolute value of the int32 minimum would overflow, so it maps to the maximum.
int32_t magnitude(int32_t size) noexcept {
    return size == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                       : (size < 0 ? -size : size);
}

}  // namespace

void qwxDelayline::reserve(int32_t n) { buffer.reserve(static_cast<size_t>(std::max(magnitude(n), int32_t{4}))); }

void qwxDelayline::resize(int32_t size) { resize(size, true); }

void qwxDelayline::clear() noexcept { std::fill(buffer.begin(), buffer.end(), 0.0f); }

qwxDelayline::Resized qwxDelayline::resize(int32_t size, bool mayReallocate) {
    lineSize = magnitude(size);
    Resized outcome = Resized::InPlace;
    // Even a size below 4 needs 4 floats of capacity.
    if (std::max(lineSize, int32_t{4}) > capacity()) {
        if (mayReallocate) {
            outcome = Resized::Reallocated;
        } else {
            outcome = Resized::Clamped;
            lineSize = capacity();
        }
    }
    // Within the capacity assign neither allocates nor frees.
    int32_t floats = std::max(lineSize, int32_t{4});
    if (outcome == Resized::Clamped) {
        // A default-constructed line has capacity 0: a clamped resize there gives size 0 and no
        // floats rather than 4.
        floats = std::min(floats, capacity());
    }
    buffer.assign(static_cast<size_t>(floats), 0.0f);
    // With read equal to write, the delay is the whole size.
    read = 0;
    write = 0;
    return outcome;
}

void qwxDelayline::setDelay(int32_t d) noexcept {
    if (lineSize <= 0) return;
    // With size 100, write 10 and delay 30, read becomes -20 and wraps to 80.
    const int32_t delay = std::clamp(d, int32_t{1}, lineSize);
    read = write - delay;
    if (read < 0) read += lineSize;
}

bool qwxDelayline::readRecent(float* out, int32_t& count) const noexcept {
    // A size of 0 makes count 0, so nothing is read.
    count = std::clamp(count, int32_t{0}, lineSize);
    int32_t at = read;
    for (int32_t i = 0; i < count; ++i) {
        out[i] = buffer[static_cast<size_t>(at)];
        // Steps backwards, wrapping from 0 to size - 1.
        at = at == 0 ? lineSize - 1 : at - 1;
    }
    return true;
}
