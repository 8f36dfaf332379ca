#pragma once

#include <cstdint>

namespace tmn {

// The engine's monotonic millisecond clock (the program loader's window after a chunk load). Tests install a fake
// source. Any thread.
class EngineClock {
public:
    using Source = int64_t (*)();

    // Milliseconds since an arbitrary fixed point; never goes back.
    static int64_t nowMs();
    // Installs a source (null restores the steady clock) and answers the one it replaces.
    static Source setSource(Source source);
};

}  // namespace tmn
