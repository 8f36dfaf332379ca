#pragma once

#include "dsp/foundation/genfilter.h"

namespace tmn {

// A fixed filter of a pedal circuit at level 1 tuned anew: each value stored through its changing setter, then
// recomputed; the state is kept.
inline void retuneFixedFilter(qwxGenfilter& filter, float rate, int type, float hz, float gainDb, float q) noexcept {
    filter.setSampleRate(rate);
    filter.setType(type);
    filter.setFrequency(hz);
    filter.setGainDb(gainDb);
    filter.setQ(q);
    filter.setLevel(1.0f);
    filter.update();
}

// The same at a preparation: the filter starts from rest.
inline void setFixedFilter(qwxGenfilter& filter, float rate, int type, float hz, float gainDb, float q) noexcept {
    filter.clearState();
    retuneFixedFilter(filter, rate, type, hz, gainDb, q);
}

}  // namespace tmn
