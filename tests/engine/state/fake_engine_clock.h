#pragma once

#include <atomic>
#include <cstdint>

#include "engine/state/engine_clock.h"

namespace tmn::test {

// Installs a clock that moves only when the test advances it, for its own life. One at a time.
class FakeEngineClock {
public:
    FakeEngineClock() : previous(EngineClock::setSource(&read)) { now().store(1000000); }
    ~FakeEngineClock() { EngineClock::setSource(previous); }
    FakeEngineClock(const FakeEngineClock&) = delete;
    FakeEngineClock& operator=(const FakeEngineClock&) = delete;

    void advance(int64_t milliseconds) { now().fetch_add(milliseconds); }

private:
    static std::atomic<int64_t>& now() {
        static std::atomic<int64_t> value{0};
        return value;
    }
    static int64_t read() { return now().load(); }

    EngineClock::Source previous;  // the source before
};

}  // namespace tmn::test
