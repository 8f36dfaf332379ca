/*
 * Unit tests for utl_stereo_levels, which has a separate level for each channel and its own meter
 * and peak hold per channel. Blocks are rendered through renderModule, and the readings come back
 * in decibels through getParameter. The tests cover meter decay, per-channel gain, signed peak
 * holds and a shared reset. They also check that preparation clears the readings while keeping the
 * levels, and which ids accept a get or a set.
 */
#include "modules/tools/utl_stereo_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/decibels.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

using Levels = utl_stereo_levels;

class UtlStereoLevels : public ::testing::Test {
protected:
    void SetUp() override {
        levels = new Levels(&engine);
        engine.insertModule(levels);  // stereo, prepared at 44100 Hz
    }

    // One block of the channels through OnProcess; answers the output.
    Channels process(const Channels& block) { return renderModule(*levels, block, static_cast<int>(block[0].size())); }

    float reading(int id) {
        float value = 0.0f;
        EXPECT_TRUE(levels->getParameter(id, &value)) << id;
        return value;
    }

    TestEngine engine;
    Levels* levels = nullptr;
};

// Frames of a fixed value per channel, 64 by default.
Channels constant(float left, float right, int frames = 64) {
    return {std::vector<float>(static_cast<std::size_t>(frames), left),
            std::vector<float>(static_cast<std::size_t>(frames), right)};
}

// A block of 0.5 at 0 dB reads -6.0 dB on both meters; each silent block then multiplies a meter by 0.9.
TEST_F(UtlStereoLevels, MetersRiseAtOnceAndFallPerBlock) {
    // Right is −0.5, yet both meters read −6 dB, so the meters go by magnitude while the peak
    // holds go by the signed value.
    process(constant(0.5f, -0.5f));
    for (int id : {Levels::kMeter0Id, Levels::kMeter1Id}) {
        EXPECT_NEAR(reading(id), 8.656f * std::log(0.5f), 1e-3f) << id;
        EXPECT_NEAR(reading(id), -6.0f, 0.01f) << id;
    }
    float expected = 0.5f;
    for (int n = 0; n < 3; ++n) {
        process(constant(0.0f, 0.0f));
        // Each silent block multiplies both meters by 0.9: 0.45, 0.405, 0.3645.
        expected = 0.9f * expected;
        EXPECT_NEAR(reading(Levels::kMeter0Id), dbFromGain(expected), 1e-4f) << n;
        EXPECT_NEAR(reading(Levels::kMeter1Id), dbFromGain(expected), 1e-4f) << n;
    }
}

// Each level acts on its own channel only; the silence level silences.
TEST_F(UtlStereoLevels, EachLevelScalesItsChannel) {
    const struct {
        float left;
        float right;
    } rows[] = {{0.0f, 0.0f}, {-12.0f, 6.5f}, {20.0f, -30.0f}, {kSilenceDb, 3.0f}, {-1.0f, kSilenceDb}};
    const Channels input{sine(440.0f, 44100.0f, 256, 0.25f), sine(660.0f, 44100.0f, 256, 0.25f)};
    for (const auto& row : rows) {
        ASSERT_TRUE(levels->setParameter(Levels::kLeftLevelId, row.left));
        ASSERT_TRUE(levels->setParameter(Levels::kRightLevelId, row.right));
        const Channels output = process(input);
        for (std::size_t i = 0; i < input[0].size(); ++i) {
            // Exact equality: each channel is scaled only by its own level.
            ASSERT_EQ(output[0][i], input[0][i] * gainFromDb(row.left)) << row.left;
            ASSERT_EQ(output[1][i], input[1][i] * gainFromDb(row.right)) << row.right;
        }
    }
}

// Each peak hold follows its channel's signed input before the gain until the reset command clears both; a signal that
// is only negative leaves a hold at 0, which reads as the silence level.
TEST_F(UtlStereoLevels, PeakHoldsFollowTheSignedInputPerChannel) {
    const struct {
        float left;
        float right;
        float peak0Db;
        float peak1Db;
    } rows[] = {
        {-0.8f, 0.25f, kSilenceDb, dbFromGain(0.25f)},
        {0.5f, 0.1f, dbFromGain(0.5f), dbFromGain(0.25f)},
        {0.2f, -0.9f, dbFromGain(0.5f), dbFromGain(0.25f)},
    };
    // Only the left level changes, and the expected holds ignore it, because they are taken before
    // the gain.
    levels->setParameter(Levels::kLeftLevelId, -20.0f);
    for (const auto& row : rows) {
        process(constant(row.left, row.right, 32));
        EXPECT_EQ(reading(Levels::kPeak0Id), row.peak0Db) << row.left;
        EXPECT_EQ(reading(Levels::kPeak1Id), row.peak1Db) << row.right;
    }
    // One command clears both holds, whatever value it carries.
    EXPECT_TRUE(levels->setParameter(Levels::kResetPeaksId, 42.0f));
    EXPECT_EQ(reading(Levels::kPeak0Id), kSilenceDb);
    EXPECT_EQ(reading(Levels::kPeak1Id), kSilenceDb);
}

TEST_F(UtlStereoLevels, MonoBlocksRepeatMeterZero) {
    process({std::vector<float>(64, 0.3f)});
    // A mono block leaves meter 1 equal to meter 0, here 0.3 in decibels.
    EXPECT_EQ(reading(Levels::kMeter1Id), reading(Levels::kMeter0Id));
    EXPECT_NEAR(reading(Levels::kMeter0Id), dbFromGain(0.3f), 1e-5f);
}

// Preparation re-sends both stored levels and clears the meters and peak holds.
TEST_F(UtlStereoLevels, PreparationClearsTheReadingsAndKeepsTheLevels) {
    levels->setParameter(Levels::kLeftLevelId, -6.0f);
    levels->setParameter(Levels::kRightLevelId, 4.0f);
    process(constant(0.7f, 0.6f));
    // unprepare then prepare makes the module run its preparation again.
    levels->unprepare();
    levels->prepare();
    for (int id : {Levels::kMeter0Id, Levels::kMeter1Id, Levels::kPeak0Id, Levels::kPeak1Id}) {
        EXPECT_EQ(reading(id), kSilenceDb) << id;
    }
    const Channels output = process(constant(0.5f, 0.5f));
    // The first output sample shows each stored level still applied after preparation.
    EXPECT_EQ(output[0][0], 0.5f * gainFromDb(-6.0f));
    EXPECT_EQ(output[1][0], 0.5f * gainFromDb(4.0f));
}

TEST_F(UtlStereoLevels, AnswersAndLiveLevels) {
    const struct {
        int id;
        bool setAnswer;
        bool getAnswer;
    } rows[] = {
        {Levels::kLeftLevelId, true, true},
        {Levels::kRightLevelId, true, true},
        {Levels::kResetPeaksId, true, false},
        {Levels::kMeter0Id, false, true},
        {Levels::kMeter1Id, false, true},
        {Levels::kPeak0Id, false, true},
        {Levels::kPeak1Id, false, true},
        {1, false, false},
        {202, false, false},
    };
    // The get runs first, so each set sends back whatever the get left in value, which stays 0
    // when a get is refused.
    for (const auto& row : rows) {
        float value = 0.0f;
        EXPECT_EQ(levels->getParameter(row.id, &value), row.getAnswer) << row.id;
        EXPECT_EQ(levels->setParameter(row.id, value), row.setAnswer) << row.id;
    }
    levels->setParameter(Levels::kLeftLevelId, 6.0f);
    levels->setParameter(Levels::kRightLevelId, -3.0f);
    const LiveObjects left = levels->liveObjects(0);
    // Index 0 gives the left level's live object and index 4 the right one's.
    const LiveObjects right = levels->liveObjects(4);
    ASSERT_NE(left.levelGain, nullptr);
    ASSERT_NE(right.levelGain, nullptr);
    EXPECT_EQ(left.levelGain->load(), gainFromDb(6.0f));
    EXPECT_EQ(right.levelGain->load(), gainFromDb(-3.0f));
    EXPECT_EQ(left.levelInverse, nullptr);
    // Index 8 has no live object.
    EXPECT_TRUE(levels->liveObjects(8).empty());
    EXPECT_EQ(levels->OnGetDefaultChannels(), 2);
}

}  // namespace
}  // namespace tmn::test
