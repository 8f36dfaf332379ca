/*
 * Checks the factory data that the build writes under TMN_BUILD_DIR/data. It confirms that every
 * speaker model and impulse the generator lists exists and loads without a posted message, with
 * model 0 flat, and that the generated speaker responses are ordered by cone size. The impulses
 * must load at two rates and two trims with finite taps and the expected peak and tail. Rerunning
 * the generator into a temporary folder must reproduce the built bytes. One test points the
 * process's data folder at the built data and resets it afterwards.
 */
#include "tools/datagen/factory_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio_files/mm_file_handling.h"
#include "engine/bridge/gui_bridge.h"
#include "engine/setup/process_folders.h"
#include "modules/cabinets/impulse_convolver.h"
#include "modules/cabinets/speaker_model.h"
#include "tests/support/param_names.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/temp_installation.h"
#include "tools/datagen/speaker_responses.h"

namespace tmn::test {
namespace {

// Without TMN_BUILD_DIR it falls back to the relative "data", so the result then depends on the
// working directory.
std::string builtData() {
    const char* build = std::getenv("TMN_BUILD_DIR");
    return build ? std::string(build) + "/data" : std::string("data");
}

// A file that cannot be opened reads as an empty vector.
std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Paths are relative to the data folder: speaker models 0 to kSpeakerModels - 1 first, then each
// factory impulse.
std::vector<std::string> generatedFiles() {
    std::vector<std::string> files;
    for (int n = 0; n < datagen::kSpeakerModels; ++n) {
        files.push_back("speakers/model_" + std::to_string(n) + ".eq8");
    }
    for (const auto& impulse : datagen::factoryImpulses()) {
        files.push_back(std::string("impulses/") + impulse.fileName);
    }
    return files;
}

TEST(FactoryData, TheBuildMadeEveryFile) {
    for (const std::string& file : generatedFiles()) {
        EXPECT_TRUE(std::filesystem::is_regular_file(builtData() + "/" + file)) << file;
    }
    // Not in generatedFiles, so this file is checked here for existence but never compared byte
    // for byte.
    EXPECT_TRUE(std::filesystem::is_regular_file(builtData() + "/impulses/Default 4x12.ewav"));
}

TEST(FactoryData, EveryModelLoadsWithoutAMessageAndModelZeroIsFlat) {
    // Sets the process-wide data folder; resetProcessFolders at the end undoes it so later tests
    // see the default folders.
    storeDataFolder(builtData());
    RecordingGuiBridge bridge;
    for (int n = 0; n < datagen::kSpeakerModels; ++n) {
        EXPECT_EQ(std::filesystem::file_size(speakerModelPath(builtData(), n)), kSpeakerModelFileBytes);
        // A fresh model for each file, so no band state carries over from the previous one.
        speaker_model model(bridge);
        model.prepare(44100.0f, SpeakerSettings{n, {}}, CabinetSettings{0.55f, 0.4f, 0.22f, 1, {}},
                      MikingSettings{0.15f, 0.05f, 0.0f, 1, 1, {}}, SpeakerDistSettings{});
        int enabled = 0;
        for (int k = 0; k < speaker_model::kBands; ++k) {
            enabled += model.bandEnabled(k) ? 1 : 0;
            EXPECT_TRUE(model.band(k).coefficientsValid()) << n << " band " << k;
        }
        // Model 0 must enable no band and every other model all kBands of them, while every band's
        // coefficients are valid either way.
        EXPECT_EQ(enabled, n == 0 ? 0 : speaker_model::kBands) << n;
    }
    // Checked once after the loop, so a message from any model fails the test.
    EXPECT_TRUE(bridge.postedMessages().empty());
    resetProcessFolders();
}

TEST(FactoryData, ModelZeroHoldsTheEqualiserDefaults) {
    // Parses the raw file directly, without preparing a model.
    const std::vector<char> raw = bytesOf(speakerModelPath(builtData(), 0));
    const auto parsed = parseSpeakerModel(std::vector<uint8_t>(raw.begin(), raw.end()));
    ASSERT_TRUE(parsed);
    for (int k = 0; k < kSpeakerBands; ++k) {
        EXPECT_FALSE(parsed->bands.enabled[k]);
        EXPECT_TRUE(parsed->bands.secondOrder[k]);
        EXPECT_EQ(parsed->bands.records[k].type, 1);
        EXPECT_FLOAT_EQ(parsed->bands.records[k].frequency, 1000.0f);
        EXPECT_FLOAT_EQ(parsed->bands.records[k].gain, 0.0f);
        EXPECT_FLOAT_EQ(parsed->bands.records[k].q, 0.7f);
        EXPECT_FLOAT_EQ(parsed->bands.records[k].level, 0.0f);
    }
}

// The bigger cone reaches lower and rolls off earlier; the smaller one the other way round.
TEST(FactoryData, FifteenInchIsLowerAndDarkerTenInchBrighter) {
    // Per the test's name, models 4, 7 and 8 are read as the twelve, fifteen and ten inch; bands 0
    // and 6 are the ones compared.
    const SpeakerBands twelve = datagen::speakerResponse(4);
    const SpeakerBands fifteen = datagen::speakerResponse(7);
    const SpeakerBands ten = datagen::speakerResponse(8);
    EXPECT_LT(fifteen.records[0].frequency, twelve.records[0].frequency);
    EXPECT_LT(fifteen.records[6].frequency, twelve.records[6].frequency);
    EXPECT_GT(ten.records[0].frequency, twelve.records[0].frequency);
    EXPECT_GT(ten.records[6].frequency, twelve.records[6].frequency);
}

// One rate and trim handed to the convolver.
struct LoadCase {
    float rate;
    float trimDb;
};

class FactoryImpulses : public ::testing::TestWithParam<LoadCase> {};

// Each impulse must yield more than 16 taps; ASSERT stops the test at the first non-finite tap of
// either channel.
TEST_P(FactoryImpulses, LoadIntoNonEmptyFiniteImpulses) {
    RecordingGuiBridge bridge;
    for (const auto& impulse : datagen::factoryImpulses()) {
        const std::string path = builtData() + "/impulses/" + impulse.fileName;
        qwxConvolver convolver(path, GetParam().rate, GetParam().trimDb, bridge);
        EXPECT_GT(convolver.length(), 16) << impulse.fileName;
        for (int c = 0; c < 2; ++c) {
            for (float tap : convolver.impulse(c)) {
                ASSERT_TRUE(std::isfinite(tap)) << impulse.fileName;
            }
        }
    }
    EXPECT_TRUE(bridge.postedMessages().empty());
}

// Two rates times two trims; names are built from the numbers, e.g. a rate and trim joined into
// one "Hz_trim...dB" name.
INSTANTIATE_TEST_SUITE_P(RatesAndTrims, FactoryImpulses,
                         ::testing::Values(LoadCase{44100.0f, -48.0f}, LoadCase{44100.0f, -32.0f},
                                           LoadCase{22050.0f, -48.0f}, LoadCase{22050.0f, -32.0f}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             const auto& c = info.param;
                             using tmn::test::numberName;
                             return numberName(c.rate) + "Hz_trim" + numberName(c.trimDb) + "dB";
                         });

TEST(FactoryData, ImpulsesPeakNearFullScaleAndEndBelowMinus60Db) {
    for (const auto& impulse : datagen::factoryImpulses()) {
        qwxmmFileHandling file(builtData() + "/impulses/" + impulse.fileName, false);
        ASSERT_TRUE(file.isOk()) << impulse.fileName;
        file.readFormat();
        EXPECT_EQ(file.getChannels(), 2);
        EXPECT_EQ(file.getSampleRate(), 44100);
        int64_t frames = 0;
        const auto samples = file.loadSamplesAsFloat(frames);
        ASSERT_TRUE(samples) << impulse.fileName;
        ASSERT_GT(frames, 256) << impulse.fileName;
        ASSERT_LT(frames, 100000) << impulse.fileName << ": the tail did not decay";
        float peak = 0.0f;
        // The samples are interleaved stereo, so there are frames × 2 values.
        for (int64_t i = 0; i < frames * 2; ++i) {
            peak = std::fmax(peak, std::fabs(samples[std::size_t(i)]));
        }
        // A peak of -1 dBFS within 0.01 dB, a linear peak of about 0.891.
        EXPECT_NEAR(20.0f * std::log10(peak), -1.0f, 0.01f) << impulse.fileName;
        // The larger of the two channels in the last frame.
        const float last =
            std::fmax(std::fabs(samples[std::size_t(frames * 2 - 2)]), std::fabs(samples[std::size_t(frames * 2 - 1)]));
        EXPECT_LE(last, peak) << impulse.fileName;
        // -60 dB is 1e-3 of the peak, and 0.999 leaves room for rounding; the last frame must
        // still be above that level, so the tail ends at its last sample above -60 dB.
        EXPECT_GT(last, peak * 1e-3f * 0.999f) << impulse.fileName;  // cut right after the last value above -60 dB
    }
}

// The generator must be deterministic: a fresh run into an empty temporary installation matches
// the build's output for every listed file.
TEST(FactoryData, ASecondRunWritesIdenticalBytes) {
    TempInstallation folder;
    ASSERT_TRUE(datagen::writeFactoryData(folder.path()));
    for (const std::string& file : generatedFiles()) {
        EXPECT_EQ(bytesOf(folder.file(file)), bytesOf(builtData() + "/" + file)) << file;
    }
}

}  // namespace
}  // namespace tmn::test
