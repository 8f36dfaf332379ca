/*
 * Unit tests for utl_levels, a stereo gain stage with meters and a peak hold. Each block goes in
 * place through OnProcess. The tests read the meters, the peak and the level in decibels through
 * getParameter. They also check the parameters it refuses and the live level object it hands out.
 */
#include "modules/tools/utl_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/decibels.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

class UtlLevels : public ::testing::Test {
protected:
    void SetUp() override {
        levels = new utl_levels(&engine);
        engine.insertModule(levels);  // stereo, prepared at 44100 Hz
    }

    // One block in place through OnProcess.
    void process(Channels& block) {
        // OnProcess takes one pointer per channel and writes the result back into the same
        // buffers.
        std::vector<float*> pointers;
        for (auto& channel : block) {
            pointers.push_back(channel.data());
        }
        levels->OnProcess(pointers.data(), static_cast<int>(block[0].size()), static_cast<int>(block.size()));
    }

    float reading(int id) {
        float value = 0.0f;
        EXPECT_TRUE(levels->getParameter(id, &value)) << id;
        return value;
    }

    TestEngine engine;
    utl_levels* levels = nullptr;
};

// A block of 0.5 at 0 dB reads -6.0 dB; each silent block then multiplies the meter by 0.9.
TEST_F(UtlLevels, MeterRisesAtOnceAndFallsPerBlock) {
    Channels block(2, std::vector<float>(64, 0.5f));
    process(block);
    // The meter reads 8.656·ln(peak): 8.656 × ln 0.5 = −6.00 dB for a block of 0.5.
    EXPECT_NEAR(reading(utl_levels::kMeter0Id), 8.656f * std::log(0.5f), 1e-3f);
    EXPECT_NEAR(reading(utl_levels::kMeter0Id), -6.0f, 0.01f);
    float expected = 0.5f;
    for (int n = 0; n < 3; ++n) {
        Channels silence(2, std::vector<float>(64, 0.0f));
        process(silence);
        // After n silent blocks the meter stands at 0.5·0.9ⁿ, for example 0.405 after two.
        expected *= 0.9f;
        EXPECT_NEAR(reading(utl_levels::kMeter1Id), dbFromGain(expected), 1e-4f) << n;
    }
}

TEST_F(UtlLevels, LevelScalesTheOutput) {
    // kSilenceDb is included to check that it gives gain 0.
    for (float db : {-12.0f, 0.0f, 6.5f, kSilenceDb}) {
        ASSERT_TRUE(levels->setParameter(utl_levels::kLevelId, db));
        Channels block(2, sine(440.0f, 44100.0f, 256, 0.25f));
        const Channels input = block;
        process(block);
        for (std::size_t i = 0; i < block[0].size(); ++i) {
            // The output must equal input times gainFromDb exactly, not within a tolerance.
            ASSERT_EQ(block[0][i], input[0][i] * gainFromDb(db)) << db;
            ASSERT_EQ(block[1][i], input[1][i] * gainFromDb(db)) << db;
        }
    }
    EXPECT_EQ(gainFromDb(kSilenceDb), 0.0f) << "the silence level silences";
}

// The peak hold follows the signed input before the gain until the reset command.
TEST_F(UtlLevels, PeakHoldFollowsTheSignedInput) {
    const struct {
        float sample;
        float peakDb;
    } rows[] = {{-0.8f, kSilenceDb}, {0.25f, dbFromGain(0.25f)}, {0.1f, dbFromGain(0.25f)}};
    // A level of −20 dB shows the hold is taken before the gain, since the expected peaks ignore
    // it.
    levels->setParameter(utl_levels::kLevelId, -20.0f);
    for (const auto& row : rows) {
        Channels block(2, std::vector<float>(32, row.sample));
        process(block);
        EXPECT_EQ(reading(utl_levels::kPeakId), row.peakDb) << row.sample;
    }
    // The reset acts whatever value it is sent.
    EXPECT_TRUE(levels->setParameter(utl_levels::kResetPeakId, 123.0f));
    EXPECT_EQ(reading(utl_levels::kPeakId), kSilenceDb);
}

TEST_F(UtlLevels, MonoBlocksRepeatMeterZero) {
    Channels mono(1, std::vector<float>(64, 0.3f));
    process(mono);
    // With a single channel, meter 1 copies meter 0.
    EXPECT_EQ(reading(utl_levels::kMeter1Id), reading(utl_levels::kMeter0Id));
}

TEST_F(UtlLevels, AnswersAndLiveLevel) {
    float value = 5.0f;
    // Meters only read and the reset only acts, so each refuses the other direction.
    EXPECT_FALSE(levels->setParameter(utl_levels::kMeter0Id, 1.0f)) << "a reading";
    EXPECT_FALSE(levels->getParameter(utl_levels::kResetPeakId, &value)) << "a command";
    EXPECT_FALSE(levels->getParameter(229, &value));
    levels->setParameter(utl_levels::kLevelId, 6.0f);
    const LiveObjects live = levels->liveObjects(0);
    ASSERT_NE(live.levelGain, nullptr);
    // The live level holds the linear gain of the last set level, 6 dB here.
    EXPECT_EQ(live.levelGain->load(), gainFromDb(6.0f));
    EXPECT_EQ(live.levelInverse, nullptr);
    // Index 4 has no live object for this module.
    EXPECT_TRUE(levels->liveObjects(4).empty());
    EXPECT_EQ(levels->OnGetDefaultChannels(), 2);
}

}  // namespace
}  // namespace tmn::test
