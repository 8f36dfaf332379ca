#pragma once

#include "engine/generic_native.h"

namespace tmn {

// Raises the engine's skip counter for its life, so the audio entries output silence instead of waiting on
// engineLock while long work (building panels, reading files) holds it. Take it before taking the lock and let it
// end after the lock is released. Any thread but the audio thread.
class ScopedSkipProcessing {
public:
    explicit ScopedSkipProcessing(qwxGenericNative& skipped) : engine(skipped) { engine.doSkipProcessing(); }
    ~ScopedSkipProcessing() { engine.dontSkipProcessing(); }
    ScopedSkipProcessing(const ScopedSkipProcessing&) = delete;
    ScopedSkipProcessing& operator=(const ScopedSkipProcessing&) = delete;

private:
    qwxGenericNative& engine;  // the engine whose counter is raised
};

}  // namespace tmn
