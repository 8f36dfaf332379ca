/*
 * Runs tmn::flushDenormal over each float of the buffer in place.
 */
#include "dsp/foundation/denormals.h"

void flushDenormals(int count, float* buffer) noexcept {
    for (int i = 0; i < count; ++i) {
        buffer[i] = tmn::flushDenormal(buffer[i]);
    }
}
