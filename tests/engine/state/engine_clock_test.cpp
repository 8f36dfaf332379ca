/*
 * Checks that the engine clock by default never goes back, and that setSource installs another
 * reader and returns the one it replaced.
 */
#include <gtest/gtest.h>

#include "engine/state/engine_clock.h"

namespace tmn::test {
namespace {

int64_t fixedTime() { return 123456; }

TEST(EngineClockTest, SteadyByDefaultAndReplaceable) {
    const int64_t first = EngineClock::nowMs();
    EXPECT_GE(EngineClock::nowMs(), first);
    const EngineClock::Source previous = EngineClock::setSource(&fixedTime);
    EXPECT_EQ(EngineClock::nowMs(), 123456);
    EXPECT_EQ(EngineClock::setSource(previous), &fixedTime);
    EXPECT_GE(EngineClock::nowMs(), first);
}

}  // namespace
}  // namespace tmn::test
