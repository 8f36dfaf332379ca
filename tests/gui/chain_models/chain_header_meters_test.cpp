/*
 * Tests two chain-header helpers. One turns a meter level into a value in decibels. The other is a
 * countdown that switches the normalize button back off.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui/models/chain_header_meters.h"
#include "tests/support/non_finite.h"

namespace tmn {
namespace {

TEST(ChainHeaderMetersTest, LevelsBecomeDecibelsAndSilenceTheLowestFloat) {
    struct MeterLevelCase {
        const char* name;
        float level;
        double value;
    };
    // This is the lowest finite float, which stands for silence.
    const double lowest = -3.4028235e38;
    const MeterLevelCase cases[] = {
        {"full scale", 1.0f, 0.0},    {"half", 0.5f, 8.656 * std::log(0.5)}, {"silence", 0.0f, lowest},
        {"negative", -0.25f, lowest}, {"NaN", test::kNaN, lowest},
    };
    for (const MeterLevelCase& meter : cases) {
        SCOPED_TRACE(meter.name);
        EXPECT_FLOAT_EQ(headerMeterValue(meter.level), meter.value);
    }
    // Silence must equal the lowest float exactly, not just within float tolerance.
    EXPECT_EQ(headerMeterValue(0.0f), static_cast<double>(std::numeric_limits<float>::lowest()));
}

TEST(ChainHeaderMetersTest, NormalizeSwitchTurnsOffOnThe51stTick) {
    NormalizeCountdown countdown;
    EXPECT_FALSE(countdown.tick());
    countdown.switchedOn();
    // After switchedOn, fifty ticks report nothing and the fifty-first reports the switch-off,
    // then the countdown stops.
    for (int tick = 1; tick <= 50; ++tick) ASSERT_FALSE(countdown.tick()) << tick;
    EXPECT_TRUE(countdown.tick());
    EXPECT_FALSE(countdown.isRunning());
    EXPECT_FALSE(countdown.tick());

    countdown.switchedOn();
    countdown.tick();
    // Switching off early stops the countdown, so it never fires later.
    countdown.switchedOff();
    for (int tick = 0; tick < 60; ++tick) ASSERT_FALSE(countdown.tick()) << tick;
}

}  // namespace
}  // namespace tmn
