#include "engine/audio/sample_repetition.h"

namespace tmn {

namespace {

// Writes in[i] twice at out[offset + 2i] and out[offset + 2i + 1] for i = count - 1 down to 0; top down, so that
// no low-rate value is overwritten before it is read.
void repeatDownwards(float* samples, int count, int offset) noexcept {
    for (int i = count - 1; i >= 0; --i) {
        const float value = samples[i];
        samples[offset + 2 * i + 1] = value;
        samples[offset + 2 * i] = value;
    }
}

}  // namespace

bool repeatSamples2x(float* samples, int m, int n, CarriedSample& carried) noexcept {
    if (m < 0) return false;
    const int offset = carried.pending ? 1 : 0;
    const int owed = 2 * m + offset;  // values this block could write
    const int leftOver = owed - n;
    if (leftOver != 0 && leftOver != 1) return false;

    if (m == 0) {  // nothing to write, or only the pending value
        if (n == 1) {
            samples[0] = carried.value;
            carried.pending = false;
        }
        return true;
    }
    const float last = samples[m - 1];
    const float first = carried.value;
    const int repeated = leftOver == 0 ? m : m - 1;  // low-rate values written twice here
    if (leftOver == 1) samples[n - 1] = last;
    repeatDownwards(samples, repeated, offset);
    if (offset == 1) samples[0] = first;
    carried.pending = leftOver == 1;
    carried.value = last;
    return true;
}

}  // namespace tmn
