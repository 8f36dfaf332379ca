#pragma once

#include "dsp/foundation/genfilter.h"

namespace tmn {

// The bass and treble shelves that follow a cabinet stage.
inline constexpr float kCabinetBassHz = 80.0f;
inline constexpr float kCabinetTrebleHz = 4150.0f;
inline constexpr float kCabinetShelfQ = 0.25f;

// Sets one shelf up at a preparation; the filter writes each value only where it differs, and every write
// recomputes. The shelf starts from rest.
inline void setupCabinetShelf(qwxGenfilter& shelf, float rate, float hz, int type, float gainDb) noexcept {
    shelf.clearState();
    shelf.setSampleRate(rate);
    shelf.setFrequency(hz);
    shelf.setType(type);
    shelf.setQ(kCabinetShelfQ);
    shelf.setGainDb(gainDb);
}

// Sets a bass and a treble shelf up from their gains in dB.
inline void setupCabinetShelves(qwxGenfilter& bass, qwxGenfilter& treble, float rate, float bassDb,
                                float trebleDb) noexcept {
    setupCabinetShelf(bass, rate, kCabinetBassHz, qwxGenfilter::kLowShelf, bassDb);
    setupCabinetShelf(treble, rate, kCabinetTrebleHz, qwxGenfilter::kHighShelf, trebleDb);
}

}  // namespace tmn
