#include "gui/models/level_learn.h"

#include <gtest/gtest.h>

#include "platform/decibels.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// The level is minus the peak, within +-32 dB; the silence level learns +32 dB.
TEST(LevelLearn, LevelFromThePeak) {
    const struct {
        float peak;
        float level;
    } rows[] = {{-12.0f, 12.0f}, {40.0f, -32.0f}, {kSilenceDb, 32.0f}, {-32.0f, 32.0f},
                {31.5f, -31.5f}, {-kInf, 32.0f},  {kInf, -32.0f},      {kNaN, 0.0f}};
    for (const auto& row : rows) EXPECT_EQ(learntLevel(row.peak), row.level) << row.peak;
}

// 49 ticks learn, the 50th ends the learning; later ticks do nothing, however many.
TEST(LevelLearn, FiftiethTickEndsTheLearning) {
    LearnCountdown countdown;
    EXPECT_FALSE(countdown.learning());
    EXPECT_EQ(countdown.tick(), LearnCountdown::Tick::Idle);
    countdown.start();
    for (int tick = 1; tick < kLearnTicks; ++tick) {
        ASSERT_TRUE(countdown.learning()) << tick;
        ASSERT_EQ(countdown.tick(), LearnCountdown::Tick::Learn) << tick;
    }
    EXPECT_EQ(countdown.tick(), LearnCountdown::Tick::Finished);
    EXPECT_FALSE(countdown.learning());
    for (int tick = 0; tick < 100000; ++tick) ASSERT_EQ(countdown.tick(), LearnCountdown::Tick::Idle);
    countdown.start();
    EXPECT_EQ(countdown.tick(), LearnCountdown::Tick::Learn);
    countdown.stop();
    EXPECT_EQ(countdown.tick(), LearnCountdown::Tick::Idle);
}

}  // namespace
}  // namespace tmn::test
