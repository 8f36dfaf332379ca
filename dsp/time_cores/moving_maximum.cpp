/*
 * Keeps the peak of the last n samples with a monotonic queue in a ring of n entries. Each sample
 * removes the front candidate once its window position comes round again, pops back candidates not
 * above the new value, and appends it, so the front always holds the peak. resize() allocates,
 * while clear() only zeroes; both reset the indices.
 */
#include "dsp/time_cores/moving_maximum.h"

#include <cmath>

void qwxMovingMaximum::resize(int32_t length) {
    n = length > 0 ? length : 0;
    ring.assign(static_cast<size_t>(n), Candidate{0, 0.0f});
    ring.shrink_to_fit();
    position = 0;
    head = 0;
    count = 0;
    max = 0.0f;
}

void qwxMovingMaximum::clear() noexcept {
    std::fill(ring.begin(), ring.end(), Candidate{0, 0.0f});
    position = 0;
    head = 0;
    count = 0;
    max = 0.0f;
}

float qwxMovingMaximum::processSample(float x) noexcept {
    float v = std::fabs(x);
    if (std::isnan(v)) v = 0.0f;
    if (n == 0) return v;

    if (count > 0 && ring[static_cast<size_t>(head)].position == position) {
        head = head + 1 == n ? 0 : head + 1;
        --count;
    }
    while (count > 0) {
        int32_t back = head + count - 1;
        if (back >= n) back -= n;
        // Only a strictly greater value survives, so an equal value is popped and a tie keeps the
        // newer candidate, which expires later.
        if (ring[static_cast<size_t>(back)].value > v) break;
        --count;
    }
    int32_t slot = head + count;
    if (slot >= n) slot -= n;
    ring[static_cast<size_t>(slot)] = Candidate{position, v};
    ++count;

    max = ring[static_cast<size_t>(head)].value;
    position = position + 1 == n ? 0 : position + 1;
    return max;
}
