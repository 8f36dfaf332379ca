/*
 * Ring-buffer delay whose reads trail the writes by the delay; setDelay moves both reads and
 * delay() recovers the distance from the positions.
 */
#include "dsp/time_cores/allpass.h"

#include <algorithm>
#include <limits>

namespace {

// Extra slots beyond n, so setDelay can reach up to n + 9.
constexpr int32_t kHeadroom = 10;

int32_t elementLength(int32_t n) noexcept {
    // The upper bound keeps n + 10 inside int32.
    return std::clamp(n, int32_t{0}, std::numeric_limits<int32_t>::max() - kHeadroom);
}

}  // namespace

// Writes start at 0 and reads at 10, which after wrapping is size - 10 = n samples behind.
qwxAllpass::qwxAllpass(int32_t n)
    : input(static_cast<size_t>(elementLength(n) + kHeadroom), 0.0f),
      elementSize(elementLength(n) + kHeadroom),
      output(input.size(), 0.0f),
      inputRead(elementLength(n) == 0 ? 0 : kHeadroom),
      outputRead(inputRead) {}

void qwxAllpass::setDelay(int32_t c) noexcept {
    const int32_t delay = std::clamp(c, int32_t{0}, elementSize - 1);
    // With size 20, write 3 and delay 5, read becomes -2 and wraps to 18.
    inputRead = inputWrite - delay;
    if (inputRead < 0) inputRead += elementSize;
    outputRead = outputWrite - delay;
    if (outputRead < 0) outputRead += elementSize;
}

void qwxAllpass::setFeedback(float feedback) noexcept {
    g = feedback;
    gSquared = feedback * feedback;
}

int32_t qwxAllpass::delay() const noexcept {
    const int32_t d = inputWrite - inputRead;
    return d < 0 ? d + elementSize : d;
}
