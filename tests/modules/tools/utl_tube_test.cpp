#include "modules/tools/utl_tube.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/decibels.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f};
constexpr int kStageOffset = static_cast<int>(offsetof(UtlTubePresetData, stage));

class UtlTube : public ::testing::Test {
protected:
    void SetUp() override {
        tube = new utl_tube(&engine);
        engine.insertModule(tube);  // mono, prepared at 44100 Hz
    }

    UtlTubePresetData stored() {
        UtlTubePresetData data;
        const std::vector<std::uint8_t> block = tube->OnGetPreset();
        std::memcpy(&data, block.data(), sizeof data);
        return data;
    }

    TestEngine engine;
    utl_tube* tube = nullptr;
};

double peak(std::span<const float> x) {
    double largest = 0.0;
    for (float v : x) {
        largest = std::max(largest, static_cast<double>(std::fabs(v)));
    }
    return largest;
}

// The defaults: input 0 dB, output -16 dB, the stage of tube type 1.
TEST_F(UtlTube, DefaultsAreTheType1Stage) {
    const UtlTubePresetData data = stored();
    EXPECT_EQ(data.inputLevel, 0.0f);
    EXPECT_EQ(data.outputLevel, -16.0f);
    TubeParameters type1;
    qwxTube::loadTypeDefaults(&type1, kTube12AX7Syl);
    EXPECT_EQ(std::memcmp(&data.stage, &type1, sizeof type1), 0);
    EXPECT_EQ(tube->OnGetDefaultChannels(), 1);
}

// Silence in gives silence out from the first sample after a preparation, at every rate: the stage starts at rest
// (it used to settle from about 36 at full scale, a thump the engine's silence gate moved to the first note).
TEST_F(UtlTube, SilenceGivesSilenceFromThePreparation) {
    for (float rate : kRates) {
        prepareAt(engine, *tube, rate);
        const int second = static_cast<int>(rate);
        const std::vector<float> y = renderModuleMono(*tube, std::vector<float>(second, 0.0f), 64);
        EXPECT_LT(peak(y), 1e-6) << rate;
    }
}

// The silence level as output level silences the module; as input level the stage gets silence.
TEST_F(UtlTube, SilenceLevelsSilence) {
    const std::vector<float> x = sine(220.0f, 44100.0f, 8192, 0.8f);
    ASSERT_TRUE(tube->setParameter(utl_tube::kOutputLevelId, kSilenceDb));
    for (float y : renderModuleMono(*tube, x, 256)) {
        ASSERT_EQ(y, 0.0f);
    }
    ASSERT_TRUE(tube->setParameter(utl_tube::kOutputLevelId, 0.0f));
    ASSERT_TRUE(tube->setParameter(utl_tube::kInputLevelId, kSilenceDb));
    renderModuleMono(*tube, std::vector<float>(44100, 0.0f), 256);
    EXPECT_LT(peak(renderModuleMono(*tube, x, 256)), 1e-7);
}

// An output level set between blocks scales the next block by its gain; the stage runs on unchanged.
TEST_F(UtlTube, OutputLevelScalesTheOutput) {
    for (float db : {-30.0f, 0.0f, 6.0f}) {
        TestEngine engineA;
        TestEngine engineB;
        auto* changed = new utl_tube(&engineA);
        auto* kept = new utl_tube(&engineB);
        engineA.insertModule(changed);
        engineB.insertModule(kept);
        const std::vector<float> x = sine(330.0f, 44100.0f, 4096, 0.3f);
        renderModuleMono(*changed, x, 128);
        renderModuleMono(*kept, x, 128);
        ASSERT_TRUE(changed->setParameter(utl_tube::kOutputLevelId, db));
        const std::vector<float> y = renderModuleMono(*changed, x, 128);
        const std::vector<float> reference = renderModuleMono(*kept, x, 128);
        const float ratio = gainFromDb(db) / gainFromDb(-16.0f);
        for (std::size_t i = 0; i < y.size(); ++i) {
            ASSERT_NEAR(y[i], reference[i] * ratio, 1e-5 * ratio * std::fabs(reference[i]) + 1e-9) << db << " at " << i;
        }
    }
}

// THD rises monotonically with the input level, from a small signal to clipping.
TEST_F(UtlTube, DistortionRisesWithTheInputLevel) {
    for (float rate : kRates) {
        prepareAt(engine, *tube, rate);
        double previous = 0.0;
        for (float db : {-40.0f, -30.0f, -20.0f, -10.0f, 0.0f, 10.0f, 20.0f}) {
            ASSERT_TRUE(tube->setParameter(utl_tube::kInputLevelId, db));
            const int count = static_cast<int>(rate / 2);
            const std::vector<float> y = renderModuleMono(*tube, sine(200.0f, rate, count, 0.5f), 256);
            const double thd = totalHarmonicDistortion(std::span(y).last(count / 2), 200.0f, rate, 10);
            EXPECT_GT(thd, previous) << rate << " Hz, input " << db << " dB";
            previous = thd;
        }
        EXPECT_GT(previous, 0.1) << "the top of the sweep clips";
    }
}

// A DC step passes its edge and then decays through the 25 Hz high pass.
TEST_F(UtlTube, DcStepDecays) {
    for (float rate : kRates) {
        prepareAt(engine, *tube, rate);
        renderModuleMono(*tube, std::vector<float>(static_cast<int>(rate / 2), 0.0f), 256);
        const std::vector<float> y = renderModuleMono(*tube, std::vector<float>(static_cast<int>(rate), 0.2f), 256);
        const double edge = peak(std::span(y).first(static_cast<std::size_t>(rate / 50)));
        EXPECT_GT(edge, 1e-3) << rate;
        const double after100ms = peak(std::span(y).subspan(static_cast<std::size_t>(rate / 10), 256));
        const double tail = peak(std::span(y).last(4096));
        EXPECT_LT(after100ms, 0.1 * edge) << rate;
        EXPECT_LT(tail, 1e-4 * edge) << rate;
    }
}

// The live objects: the stage at the record's offset, count 1; every other offset answers empty.
TEST_F(UtlTube, LiveObjectsAnswerTheStage) {
    const LiveObjects live = tube->liveObjects(kStageOffset);
    ASSERT_NE(live.tubes, nullptr);
    EXPECT_EQ(live.tubeCount, 1);
    EXPECT_EQ(live.filters, nullptr);
    EXPECT_EQ(live.levelGain, nullptr);
    TubeParameters* record = tube->record<TubeParameters>(kStageOffset);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::memcmp(&live.tubes->parameters(), record, sizeof *record), 0);
    // The tube dialog edits the record in place, then the module prepares again: the live stage takes the edit.
    record->supply = 180.0f;
    tube->unprepare();
    tube->prepare();
    EXPECT_EQ(live.tubes->parameters().supply, 180.0f);
    EXPECT_EQ(tube->liveObjects(kStageOffset).tubes, live.tubes);
    for (int offset : {-4, 0, 8, 184, 188, 248, 252}) {
        EXPECT_TRUE(tube->liveObjects(offset).empty()) << offset;
    }
    EXPECT_EQ(tube->record<TubeParameters>(0), nullptr);
    EXPECT_EQ(tube->record<TonestackSettings>(kStageOffset), nullptr);
}

TEST_F(UtlTube, Answers) {
    const struct {
        int id;
        bool answers;
    } rows[] = {
        {utl_tube::kInputLevelId, true}, {utl_tube::kOutputLevelId, true}, {1, false}, {229, false}, {0, false}};
    for (const auto& row : rows) {
        float value = 0.0f;
        EXPECT_EQ(tube->setParameter(row.id, 7.5f), row.answers) << row.id;
        EXPECT_EQ(tube->getParameter(row.id, &value), row.answers) << row.id;
        if (row.answers) {
            EXPECT_EQ(value, 7.5f) << row.id;
        }
    }
    EXPECT_EQ(stored().inputLevel, 7.5f);
    EXPECT_EQ(stored().outputLevel, 7.5f);
}

}  // namespace
}  // namespace tmn::test
