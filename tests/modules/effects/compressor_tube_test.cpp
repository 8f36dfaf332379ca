#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "modules/effects/compressor_tube.h"
#include "platform/decibels.h"
#include "tests/modules/effects/stomp_fixture.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

using TubeCompressor = PreparedPedal<compressor_tube>;

constexpr float kTubeCompressorRates[] = {44100.0f, 48000.0f, 96000.0f};
constexpr int kInputStageOffset = offsetof(CompressorTubePresetData, inputStage);
constexpr int kOutputStageOffset = offsetof(CompressorTubePresetData, outputStage);
constexpr int kTransformerOffset = offsetof(CompressorTubePresetData, transformer);

// The meter after a settled tone; its get writes the value but answers false.
float tubeCompressorReadingAfter(TubeCompressor& pedal, float frequency, float amplitude) {
    pedal.render(sine(frequency, pedal.sampleRate, static_cast<int>(pedal.sampleRate), amplitude));
    float value = -1.0f;
    EXPECT_FALSE(pedal->getParameter(compressor_tube::kGainReductionId, &value));
    return value;
}

TEST(CompressorTube, WorkedExamples) {
    TubeCompressor pedal;
    EXPECT_FLOAT_EQ(pedal->driveFactor(), 0.1f);
    EXPECT_FLOAT_EQ(pedal->inverseDriveFactor(), 10.0f);
    EXPECT_EQ(pedal->outputGainFactor(), gainFromDb(12.0f));
    EXPECT_EQ(pedal->bassCutFilter().frequency(), 200.0f);
    pedal->setSwitchParameter(compressor_tube::kBassCutId, false);
    EXPECT_EQ(pedal->bassCutFilter().frequency(), 10.0f);
    pedal->setParameter(compressor_tube::kSaturationId, 4.9f);
    EXPECT_FLOAT_EQ(pedal->driveFactor(), 5.0f);
    EXPECT_FLOAT_EQ(pedal->inverseDriveFactor(), 0.2f);
    pedal->setParameter(compressor_tube::kOutputLevelId, -12.0f);
    EXPECT_EQ(pedal->outputGainFactor(), 1.0f);
}

// Each valve stage is prepared from a copy whose output level comes from its amplification factor; the stored record
// keeps its own word.
TEST(CompressorTube, ValveStagesTakeTheirOutputLevelFromAmplification) {
    TubeCompressor pedal;
    for (int stage = 0; stage < 2; ++stage) {
        const int offset = stage == 0 ? kInputStageOffset : kOutputStageOffset;
        const TubeParameters& stored = *pedal->record<TubeParameters>(offset);
        const TubeParameters& live = pedal->valveStage(stage).parameters();
        EXPECT_EQ(live.outputLevelDb, dbFromGain(2.0f / stored.mu)) << stage;
        TubeParameters typeDefaults{};
        qwxTube::loadTypeDefaults(&typeDefaults, kTube12AX7Syl);
        EXPECT_EQ(stored.outputLevelDb, typeDefaults.outputLevelDb) << stage;
    }
}

// A record edited to mu = 0 (or NaN) keeps its own output level, with one log line, and the output stays finite.
TEST(CompressorTube, DamagedAmplificationKeepsTheRecordsOutputLevel) {
    for (float mu : {0.0f, -3.0f, std::nanf("")}) {
        TubeCompressor pedal;
        TubeParameters& stored = *pedal->record<TubeParameters>(kInputStageOffset);
        stored.mu = mu;
        stored.outputLevelDb = -7.0f;
        LogCapture log;
        pedal->unprepare();
        pedal->prepare();
        EXPECT_EQ(pedal->valveStage(0).parameters().outputLevelDb, -7.0f) << mu;
        const std::vector<std::string> texts = log.texts();
        EXPECT_EQ(
            std::count_if(texts.begin(), texts.end(),
                          [](const std::string& text) { return text.find("amplification") != std::string::npos; }),
            1)
            << mu;
        for (float y : pedal.render(sine(440.0f, 44100.0f, 4096, 0.5f))) {
            ASSERT_TRUE(std::isfinite(y)) << mu;
        }
    }
}

TEST(CompressorTube, RecordsReachTheirLiveBlocksAndAnEditChangesTheSound) {
    TubeCompressor pedal;
    EXPECT_EQ(pedal->liveObjects(kInputStageOffset).tubes, &pedal->valveStage(0));
    EXPECT_EQ(pedal->liveObjects(kOutputStageOffset).tubes, &pedal->valveStage(1));
    EXPECT_EQ(pedal->liveObjects(kInputStageOffset).tubeCount, 1);
    ASSERT_NE(pedal->record<TransformerSettings>(kTransformerOffset), nullptr);
    EXPECT_EQ(pedal->record<TransformerSettings>(kTransformerOffset)->size, 3);

    const std::vector<float> x = sine(220.0f, 44100.0f, 8192, 0.5f);
    const std::vector<float> before = pedal.render(x);
    const struct {
        const char* what;
        void (*edit)(compressor_tube&);
    } edits[] = {
        {"input stage supply",
         [](compressor_tube& m) { m.record<TubeParameters>(kInputStageOffset)->supply = 150.0f; }},
        {"output stage supply",
         [](compressor_tube& m) { m.record<TubeParameters>(kOutputStageOffset)->supply = 150.0f; }},
        {"transformer size", [](compressor_tube& m) { m.record<TransformerSettings>(kTransformerOffset)->size = 5; }},
    };
    for (const auto& edit : edits) {
        TubeCompressor edited;
        edit.edit(*edited);
        edited->unprepare();
        edited->prepare();
        EXPECT_NE(edited.render(x), before) << edit.what;
    }
}

// The gain reduction rises with the level, and a loud 60 Hz tone is compressed less with the bass cut on, because the
// high pass sits in the detector's path only.
TEST(CompressorTube, ReductionRisesWithLevelAndTheBassCutActsOnTheDetector) {
    for (float rate : kTubeCompressorRates) {
        float previous = -1.0f;
        for (float amplitude : {0.01f, 0.1f, 0.3f, 1.0f, 3.0f}) {
            TubeCompressor pedal(rate);
            const float reading = tubeCompressorReadingAfter(pedal, 1000.0f, amplitude);
            EXPECT_GT(reading, previous) << rate << " Hz, A " << amplitude;
            previous = reading;
        }
        TubeCompressor withCut(rate);
        TubeCompressor withoutCut(rate);
        withoutCut->setSwitchParameter(compressor_tube::kBassCutId, false);
        const float cut = tubeCompressorReadingAfter(withCut, 60.0f, 1.0f);
        const float uncut = tubeCompressorReadingAfter(withoutCut, 60.0f, 1.0f);
        EXPECT_GT(uncut, 1.0f) << rate;
        EXPECT_LT(cut, uncut - 1.0f) << rate;
    }
}

// In stereo both channels take one gain and keep their own valve, filter and transformer states: the same signal on
// both gives the detector the mono key 2 b^2, so each channel equals the mono output.
TEST(CompressorTube, StereoChannelsShareTheGainAndKeepTheirStates) {
    const std::vector<float> x = sine(440.0f, 44100.0f, 8192, 0.5f);
    TubeCompressor stereo;
    const Channels out = renderModule(*stereo, {x, x}, 64);
    TubeCompressor mono;
    EXPECT_EQ(out[0], mono.render(x));
    EXPECT_EQ(out[1], out[0]);
}

}  // namespace
}  // namespace tmn::test
