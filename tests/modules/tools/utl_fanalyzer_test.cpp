/*
 * Unit tests for the utl_fanalyzer module, which passes audio through unchanged while keeping one
 * ring of the most recent samples per channel. A host reads a ring through OnGetArrayParameter
 * with the channel-0 or channel-1 id. A read writes the oldest sample first and then goes
 * backwards from the newest. The tests also cover the state before preparation, bit-exact
 * pass-through and the stored display settings with their defaults.
 */
#include "modules/tools/utl_fanalyzer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

using Analyser = utl_fanalyzer;

// Number of samples each ring holds; the file's comments give it as 1024.
constexpr int kRing = Analyser::kRingSamples;

// Consecutive values, so a read-back position tells which input sample it came from.
std::vector<float> ramp(int count, float start = 0.0f) {
    std::vector<float> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        values[static_cast<std::size_t>(i)] = start + static_cast<float>(i);
    }
    return values;
}

class UtlFanalyzer : public ::testing::Test {
protected:
    void SetUp() override {
        analyser = new Analyser(&engine);
        // insertModule prepares the analyser before each test reads or renders.
        engine.insertModule(analyser);  // stereo, prepared at 44100 Hz
    }

    std::vector<float> read(int id, int count) {
        // The buffer is 8 slots longer than a ring and filled with -1 so unwritten slots show;
        // count may differ from its size.
        std::vector<float> out(static_cast<std::size_t>(kRing + 8), -1.0f);
        EXPECT_TRUE(analyser->OnGetArrayParameter(id, out.data(), count)) << id;
        return out;
    }

    TestEngine engine;
    Analyser* analyser = nullptr;
};

// After a ramp 0..1023 on channel 0, 135 reads the oldest sample, then the newest backwards: 0, 1023, 1022, ..., 1.
TEST_F(UtlFanalyzer, ReadsTheOldestSampleThenBackwardsFromTheNewest) {
    // Exactly one ring of input, rendered in blocks of 64, so the newest sample is kRing − 1 and
    // the oldest is 0.
    renderModule(*analyser, {ramp(kRing), ramp(kRing, 5000.0f)}, 64);
    const std::vector<float> channel0 = read(Analyser::kChannel0SamplesId, kRing);
    const std::vector<float> channel1 = read(Analyser::kChannel1SamplesId, kRing);
    EXPECT_EQ(channel0[0], 0.0f);
    EXPECT_EQ(channel1[0], 5000.0f);
    for (int i = 1; i < kRing; ++i) {
        // Slot i holds kRing − i: for 1024, slot 1 is 1023 and slot 1023 is 1.
        ASSERT_EQ(channel0[static_cast<std::size_t>(i)], static_cast<float>(kRing - i)) << i;
        ASSERT_EQ(channel1[static_cast<std::size_t>(i)], 5000.0f + static_cast<float>(kRing - i)) << i;
    }
}

// At most min(count, 1024) values are written; none for a count of 0 or less.
TEST_F(UtlFanalyzer, WritesAtMostTheRingOrTheCount) {
    // 1124 samples wrap the ring, so it holds 100..1123, none of which equals the -1 marker.
    renderModule(*analyser, {ramp(kRing + 100)}, 256);
    const struct {
        int count;
        int written;
    } rows[] = {{-5, 0}, {0, 0}, {1, 1}, {10, 10}, {kRing, kRing}, {kRing + 8, kRing}};
    for (const auto& row : rows) {
        const std::vector<float> out = read(Analyser::kChannel0SamplesId, row.count);
        for (int i = 0; i < kRing + 8; ++i) {
            const bool written = i < row.written;
            // A slot counts as written when it no longer holds -1.
            ASSERT_EQ(out[static_cast<std::size_t>(i)] != -1.0f, written) << row.count << " at " << i;
        }
    }
    // A null buffer is answered with true and nothing is written.
    EXPECT_TRUE(analyser->OnGetArrayParameter(Analyser::kChannel1SamplesId, nullptr, 16)) << "no room, no values";
}

// A mono block fills only the ring of channel 0; 136 keeps what it held.
TEST_F(UtlFanalyzer, MonoBlocksLeaveTheSecondRingAlone) {
    renderModule(*analyser, {ramp(kRing), ramp(kRing, -3000.0f)}, 128);
    const std::vector<float> before = read(Analyser::kChannel1SamplesId, kRing);
    // A one-channel block of 300 values, 9000..9299, rendered in blocks of 100.
    renderModule(*analyser, {ramp(300, 9000.0f)}, 100);
    EXPECT_EQ(read(Analyser::kChannel1SamplesId, kRing), before);
    // Slot 1 is the newest sample, 9299, the last mono value.
    EXPECT_EQ(read(Analyser::kChannel0SamplesId, 2)[1], 9299.0f);
}

// Before the first preparation the rings are empty: a read writes nothing and answers true, and processing stores
// nothing.
TEST(UtlFanalyzerUnprepared, ReadsNothingBeforeThePreparation) {
    TestEngine engine;
    // The analyser is never inserted, so it stays unprepared and the unique_ptr frees it.
    const std::unique_ptr<Analyser> analyser(new Analyser(&engine));
    renderModule(*analyser, {ramp(64), ramp(64)}, 64);
    std::vector<float> out(16, -1.0f);
    EXPECT_TRUE(analyser->OnGetArrayParameter(Analyser::kChannel0SamplesId, out.data(), 16));
    EXPECT_TRUE(analyser->OnGetArrayParameter(Analyser::kChannel1SamplesId, out.data(), 16));
    EXPECT_EQ(out, std::vector<float>(16, -1.0f));
    // 134 is neither samples id, so the read is refused.
    EXPECT_FALSE(analyser->OnGetArrayParameter(134, out.data(), 16));
}

// The audio passes bit-exactly, at every rate, block size and channel count.
TEST_F(UtlFanalyzer, PassesAudioBitExactly) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        // The analyser is prepared again at each rate before the block sizes run.
        prepareAt(engine, *analyser, rate);
        for (int frames : {1, 7, 64, 256, 4096}) {
            const Channels stereo{noise(3, 5000, 1.0f), sine(997.0f, rate, 5000, 0.7f)};
            // Vector equality compares every float exactly.
            EXPECT_EQ(renderModule(*analyser, stereo, frames), stereo) << rate << " Hz, " << frames;
            const Channels mono{noise(4, 5000, 2.0f)};
            EXPECT_EQ(renderModule(*analyser, mono, frames), mono) << rate << " Hz, " << frames;
        }
    }
}

// The display settings are stored as set and read back; the switches store 2006 or 0.
TEST_F(UtlFanalyzer, StoresTheDisplaySettings) {
    EXPECT_TRUE(analyser->setParameter(Analyser::kAxisNonLinearityId, 2.5f));
    EXPECT_TRUE(analyser->setParameter(Analyser::kDisplayOffsetId, -12.0f));
    EXPECT_TRUE(analyser->setSwitchParameter(Analyser::kRunningMeanId, true));
    EXPECT_TRUE(analyser->setSwitchParameter(Analyser::kSlowRefreshId, false));
    float value = 0.0f;
    bool on = false;
    EXPECT_TRUE(analyser->getParameter(Analyser::kAxisNonLinearityId, &value));
    EXPECT_EQ(value, 2.5f);
    EXPECT_TRUE(analyser->getParameter(Analyser::kDisplayOffsetId, &value));
    EXPECT_EQ(value, -12.0f);
    EXPECT_TRUE(analyser->getSwitchParameter(Analyser::kRunningMeanId, &on));
    EXPECT_TRUE(on);
    EXPECT_TRUE(analyser->getSwitchParameter(Analyser::kSlowRefreshId, &on));
    EXPECT_FALSE(on);
    const std::vector<std::uint8_t> block = analyser->OnGetPreset();
    UtlFanalyzerPresetData stored;
    std::memcpy(&stored, block.data(), sizeof stored);
    EXPECT_EQ(stored.runningMean, 2006);
    EXPECT_EQ(stored.slowRefresh, 0);
    // Id 28 is not a display setting and is refused.
    EXPECT_FALSE(analyser->setParameter(28, 0.0f));
}

// The coded defaults: non-linearity 6, offset 0, running mean off, slow refresh on.
TEST(UtlFanalyzerDefaults, CodedDefaults) {
    TestEngine engine;
    const std::unique_ptr<Analyser> analyser(new Analyser(&engine));
    UtlFanalyzerPresetData stored;
    const std::vector<std::uint8_t> block = analyser->OnGetPreset();
    ASSERT_EQ(block.size(), sizeof stored);
    std::memcpy(&stored, block.data(), sizeof stored);
    EXPECT_EQ(stored.axisNonLinearity, 6.0f);
    EXPECT_EQ(stored.displayOffsetDb, 0.0f);
    EXPECT_EQ(stored.runningMean, 0);
    EXPECT_EQ(stored.slowRefresh, 2006);
    EXPECT_EQ(analyser->OnGetDefaultChannels(), 2);
}

}  // namespace
}  // namespace tmn::test
