/*
 * Tests how speaker_model loads numbered model files and how it processes audio. Each prepare call
 * reads the file for the speaker number. The tests then read the bridge's posted messages and the
 * captured log to see whether loading failed, the band accessors to see what was loaded, and
 * processSample with flushState to see that output stays finite and bounded. Cases cover an old
 * layout converted in place, a conversion that cannot be written, wrong file lengths, a folder
 * where the file should be, non-finite and extreme band records, block sizes run without
 * allocation, and subnormal flushing after silence.
 */
#include "modules/cabinets/speaker_model.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include "tests/modules/cabinets/speaker_model_fixture.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"
#include "tests/support/output_bound.h"
#include "tests/support/param_names.h"

namespace tmn::test {
namespace {

// The exact text of the message expected in the box posted on any failed load.
constexpr const char* kFailureBox =
    "The speaker model you selected could not be loaded.\nA file is either out of date or corrupt.";

// Only the model number is set; every other field is value-initialised to zero.
SpeakerSettings speaker(int32_t n) {
    SpeakerSettings s{};
    s.modelNumber = n;
    return s;
}

// A cabinet with four speakers; at 48 kHz the load test expects a delay length of 29 for it.
CabinetSettings cabinet412() {
    CabinetSettings s{};
    s.height = 0.55f;
    s.width = 0.4f;
    s.depth = 0.22f;
    s.speakerCount = 4;
    return s;
}

MikingSettings sm57() {
    MikingSettings s{};
    s.distance = 0.15f;
    s.radius = 0.05f;
    s.inUse = 1;
    s.model = 0;
    return s;
}

SpeakerDistSettings stress(float a, float b) {
    SpeakerDistSettings s{};
    s.stressA = a;
    s.stressB = b;
    return s;
}

using SpeakerModel = SpeakerModelFixture;

// Matches on level plus a substring, so a line with more text around the expected words still
// counts, and any one row is enough.
bool logged(const LogCapture& log, uint32_t level, const std::string& text) {
    for (const auto& row : log.rows()) {
        if (row.level == level && row.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Runs a block through the model and answers whether all outputs were finite.
bool processFinite(speaker_model& model, int frames, int channels, float level = 0.5f) {
    bool finite = true;
    for (int i = 0; i < frames; ++i) {
        // A sine with an impulse added at the first frame: at i = 0 the sine is 0, so x equals
        // level (0.5 by default); every channel gets the same sample.
        const float x = level * std::sin(0.03f * float(i)) + (i == 0 ? level : 0.0f);
        for (int c = 0; c < channels; ++c) {
            // Because && short-circuits, once one output is not finite the remaining processSample
            // calls are skipped.
            finite = finite && std::isfinite(model.processSample(x, c));
        }
    }
    // One flush per call, matching the per-block flush the model expects after each block.
    model.flushState();
    return finite;
}

// A model file whose enabled band holds a level of +400 dB plays it at +32 dB: a loud sine stays below the output
// bound.
TEST_F(SpeakerModel, ABandLevelFarOutOfRangeStaysBounded) {
    SpeakerBands bands = sampleBands();
    bands.enabled[1] = true;
    bands.records[1].level = 400.0f;
    writeFile(7, encodeSpeakerModel(bands));
    speaker_model model(bridge);
    model.prepare(44100.0f, speaker(7), cabinet412(), sm57(), stress(0, 0));
    float peak = 0.0f;
    for (int i = 0; i < 4410; ++i) {
        const float y = model.processSample(std::sin(0.05f * float(i)), 0);
        // A non-finite output sets peak to infinity, and max keeps it there, so the bound check
        // fails.
        peak = std::isfinite(y) ? std::max(peak, std::fabs(y)) : INFINITY;
    }
    EXPECT_TRUE(withinOutputBound(peak)) << peak;
}

TEST_F(SpeakerModel, MissingModelPostsTheBoxLogsAndDisablesEveryBand) {
    // Model 3 exists and model 4 does not; the first prepare loads band 0 enabled, so its later
    // disabling can only come from the failed load.
    writeFile(3, encodeSpeakerModel(sampleBands()));
    speaker_model model(bridge);
    model.prepare(44100.0f, speaker(3), cabinet412(), sm57(), stress(0, 0));
    ASSERT_TRUE(bridge.postedMessages().empty());
    EXPECT_TRUE(model.bandEnabled(0));

    model.prepare(44100.0f, speaker(4), cabinet412(), sm57(), stress(0, 0));
    const auto messages = bridge.postedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].style, 516);
    EXPECT_EQ(messages[0].text, kFailureBox);
    EXPECT_TRUE(logged(log, LogLevel::Error, "Could not load speaker model 4.\nA file may be corrupt or missing"));
    for (int k = 0; k < speaker_model::kBands; ++k) {
        EXPECT_FALSE(model.bandEnabled(k)) << k;
    }
    // Everything else still works.
    EXPECT_EQ(model.lowShelf().type(), qwxGenfilter::kLowShelf);
    EXPECT_EQ(model.mic().tapCount(), 4);
    EXPECT_TRUE(processFinite(model, 4096, 2));

    // Every preparation reads the file again and reports again.
    model.prepare(44100.0f, speaker(4), cabinet412(), sm57(), stress(0, 0));
    // The bridge keeps every message it has recorded, so the count of 2 means the second failure
    // posted once more.
    EXPECT_EQ(bridge.postedMessages().size(), 2u);
}

TEST_F(SpeakerModel, TheErrorLineCarriesTheNumber) {
    speaker_model model(bridge);
    // No file is written for a negative number; the load fails and the error line must still show
    // the number with its sign.
    model.prepare(48000.0f, speaker(-7), cabinet412(), sm57(), stress(0, 0));
    bool found = false;
    for (const auto& row : log.rows()) {
        found = found || (row.level == LogLevel::Error && row.text.find("speaker model -7") != std::string::npos);
    }
    EXPECT_TRUE(found);
}

TEST_F(SpeakerModel, LoadsBandsAndFixedOutputFilters) {
    const SpeakerBands bands = sampleBands();
    writeFile(2, encodeSpeakerModel(bands));
    speaker_model model(bridge);
    model.prepare(48000.0f, speaker(2), cabinet412(), sm57(), stress(1, 1));
    EXPECT_TRUE(bridge.postedMessages().empty());
    for (int k = 0; k < speaker_model::kBands; ++k) {
        EXPECT_EQ(model.bandEnabled(k), bands.enabled[k]) << k;
        EXPECT_EQ(model.bandSecondOrder(k), bands.secondOrder[k]) << k;
        EXPECT_FLOAT_EQ(model.band(k).frequency(), bands.records[k].frequency) << k;
        EXPECT_EQ(model.band(k).type(), bands.records[k].type) << k;
        EXPECT_FLOAT_EQ(model.band(k).sampleRate(), 48000.0f);
    }
    // The low shelf (230 Hz, +4 dB, slope 0.5) and the low pass (10 kHz, Q 1) come from fixed
    // values, not from the file.
    EXPECT_FLOAT_EQ(model.lowShelf().frequency(), 230.0f);
    EXPECT_FLOAT_EQ(model.lowShelf().gainDb(), 4.0f);
    EXPECT_FLOAT_EQ(model.lowShelf().shelfSlope(), 0.5f);
    EXPECT_EQ(model.lowPass().type(), qwxGenfilter::kLowPass);
    EXPECT_FLOAT_EQ(model.lowPass().frequency(), 10000.0f);
    EXPECT_FLOAT_EQ(model.lowPass().q(), 1.0f);
    EXPECT_EQ(model.cabinet().delayLength(1), 29);  // 48 kHz, four loudspeakers
}

TEST_F(SpeakerModel, OldLayoutIsConvertedInPlaceAndLoadsIdentically) {
    const SpeakerBands bands = sampleBands();
    // The file starts in the old layout; after prepare it must hold the current encoding of the
    // same bands.
    writeFile(1, oldLayout(bands));
    speaker_model converted(bridge);
    converted.prepare(44100.0f, speaker(1), cabinet412(), sm57(), stress(0, 0));
    EXPECT_TRUE(bridge.postedMessages().empty());
    EXPECT_EQ(readFile(1), encodeSpeakerModel(bands));

    // A second model loads the rewritten file, so equal coefficients show that conversion kept
    // every band's values.
    speaker_model reloaded(bridge);
    reloaded.prepare(44100.0f, speaker(1), cabinet412(), sm57(), stress(0, 0));
    for (int k = 0; k < speaker_model::kBands; ++k) {
        EXPECT_EQ(converted.bandEnabled(k), reloaded.bandEnabled(k));
        EXPECT_EQ(converted.bandSecondOrder(k), reloaded.bandSecondOrder(k));
        EXPECT_EQ(converted.band(k).nb0Coefficient(), reloaded.band(k).nb0Coefficient());
        EXPECT_EQ(converted.band(k).na2Coefficient(), reloaded.band(k).na2Coefficient());
    }
    // Every entry must be the model file itself, so a conversion leaves no temporary or extra file
    // in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(installation.file("speakers"))) {
        EXPECT_EQ(entry.path().filename(), "model_1.eq8");
    }
}

// Ways to make writing beside the model file fail.
enum class WriteBlocker { readOnlyFolder, fullDisk };

class SpeakerModelConversionFailure : public SpeakerModelFixture, public ::testing::WithParamInterface<WriteBlocker> {};

TEST_P(SpeakerModelConversionFailure, OldFileStaysIdenticalAndBandsAreUsed) {
    const std::string folder = installation.file("speakers");
    const SpeakerBands bands = sampleBands();
    const std::vector<uint8_t> old = oldLayout(bands);
    writeFile(5, old);

    speaker_model model(bridge);
    if (GetParam() == WriteBlocker::readOnlyFolder) {
        // The superuser ignores the folder's permissions, so the read-only case could not make the
        // write fail.
        if (geteuid() == 0) {
            GTEST_SKIP() << "permissions do not bind the superuser; the full-disk case covers the failure";
        }
        // With 0555 no new file can be created in the folder; the mode is restored to 0755 before
        // the checks read the folder.
        chmod(folder.c_str(), 0555);
        model.prepare(44100.0f, speaker(5), cabinet412(), sm57(), stress(0, 0));
        chmod(folder.c_str(), 0755);
    } else {
        // A file-size limit below the new file's size: the write fails as on a full disk.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit tight = previous;
        // A 100-byte limit on the soft file size stops any write that would take a file past 100
        // bytes.
        tight.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &tight);
        model.prepare(44100.0f, speaker(5), cabinet412(), sm57(), stress(0, 0));
        // The limit and the handler are restored in the reverse of the order they were set.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

    EXPECT_EQ(readFile(5), old);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename(), "model_5.eq8");
        ++files;
    }
    EXPECT_EQ(files, 1);
    // A failed conversion posts no box; it only logs a warning, and the bands read from the old
    // file stay in use.
    EXPECT_TRUE(bridge.postedMessages().empty());
    EXPECT_TRUE(logged(log, LogLevel::Warning, "Could not convert speaker model 5"));
    for (int k = 0; k < speaker_model::kBands; ++k) {
        EXPECT_EQ(model.bandEnabled(k), bands.enabled[k]) << k;
        EXPECT_FLOAT_EQ(model.band(k).frequency(), bands.records[k].frequency) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Blockers, SpeakerModelConversionFailure,
                         ::testing::Values(WriteBlocker::readOnlyFolder, WriteBlocker::fullDisk),
                         [](const ::testing::TestParamInfo<WriteBlocker>& info) {
                             const auto& c = info.param;
                             return std::string(c == WriteBlocker::readOnlyFolder ? "ReadOnlyFolder" : "FullDisk");
                         });

class SpeakerModelBadLength : public SpeakerModelFixture, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SpeakerModelBadLength, FailsWithTheBoxAndTheLogLine) {
    // Filler bytes of the given length; the lengths lie one byte either side of 228 and of 384,
    // with 0 and 1 added.
    writeFile(6, std::vector<uint8_t>(GetParam(), 0x20));
    speaker_model model(bridge);
    model.prepare(44100.0f, speaker(6), cabinet412(), sm57(), stress(0, 0));
    ASSERT_EQ(bridge.postedMessages().size(), 1u);
    EXPECT_EQ(bridge.postedMessages()[0].style, 516);
    EXPECT_TRUE(logged(log, LogLevel::Error, "Could not load speaker model 6."));
    for (int k = 0; k < speaker_model::kBands; ++k) {
        EXPECT_FALSE(model.bandEnabled(k));
    }
    // A failed load leaves the file's size as it was; it is neither truncated nor removed.
    EXPECT_EQ(readFile(6).size(), GetParam());
    EXPECT_TRUE(processFinite(model, 1024, 2));
}

INSTANTIATE_TEST_SUITE_P(Lengths, SpeakerModelBadLength, ::testing::Values(0, 1, 227, 229, 383, 385));

TEST_F(SpeakerModel, AFolderInPlaceOfTheFileIsAFailure) {
    // A directory at the model's path: opening it as a file fails, and that must count as a failed
    // load.
    std::filesystem::create_directory(modelPath(7));
    speaker_model model(bridge);
    model.prepare(44100.0f, speaker(7), cabinet412(), sm57(), stress(0, 0));
    EXPECT_EQ(bridge.postedMessages().size(), 1u);
}

struct HostileBand {
    const char* name;
    GenfilterSettings record;
};

class SpeakerModelHostileBands : public SpeakerModelFixture, public ::testing::WithParamInterface<HostileBand> {};

TEST_P(SpeakerModelHostileBands, LoadsAndKeepsOutputFinite) {
    SpeakerBands bands = sampleBands();
    // Every band is enabled with the same extreme record, alternating first and second order.
    for (int k = 0; k < kSpeakerBands; ++k) {
        bands.enabled[k] = true;
        bands.secondOrder[k] = k % 2 == 0;
        bands.records[k] = GetParam().record;
    }
    writeFile(8, encodeSpeakerModel(bands));
    // Each rate gets a fresh model, so coefficients derived at 44.1 kHz do not carry over to 96
    // kHz.
    for (float rate : {44100.0f, 96000.0f}) {
        speaker_model model(bridge);
        model.prepare(rate, speaker(8), cabinet412(), sm57(), stress(5, 5));
        EXPECT_TRUE(processFinite(model, 8192, 2)) << rate;
    }
    // Extreme values are not a load failure: the file loads, and only the output is required to
    // stay finite.
    EXPECT_TRUE(bridge.postedMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(Records, SpeakerModelHostileBands,
                         ::testing::Values(HostileBand{"nan", {kNaN, kNaN, kNaN, kNaN, 1, {}}},
                                           HostileBand{"infinite", {kInf, -kInf, kInf, kInf, 4, {}}},
                                           HostileBand{"hugeFrequency", {1e30f, 3.0f, 0.7f, 0.0f, 1, {}}},
                                           HostileBand{"hugeGain", {1000.0f, 1e30f, 0.7f, 0.0f, 2, {}}},
                                           HostileBand{"hugeQ", {1000.0f, 0.0f, 1e30f, 0.0f, 5, {}}},
                                           HostileBand{"hugeLevel", {1000.0f, 0.0f, 0.7f, 1e30f, 1, {}}},
                                           HostileBand{"type0", {1000.0f, 3.0f, 0.7f, 0.0f, 0, {}}},
                                           HostileBand{"type9", {1000.0f, 3.0f, 0.7f, 0.0f, 9, {}}},
                                           HostileBand{"typeNegative", {1000.0f, 3.0f, 0.7f, 0.0f, -1, {}}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlockCase {
    float rate;
    int frames;
};

class SpeakerModelBlocks : public SpeakerModelFixture, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(SpeakerModelBlocks, BlocksRunWithoutAllocationAndStayFinite) {
    writeFile(4, encodeSpeakerModel(sampleBands()));
    speaker_model model(bridge);
    model.prepare(GetParam().rate, speaker(4), cabinet412(), sm57(), stress(4, 4));
    const int frames = GetParam().frames;
    bool finite = true;
    int processed = 0;
    ASSERT_NO_ALLOCATION({
        while (processed < 8192) {
            // After the first block with a non-finite output, later blocks are skipped by the
            // short-circuit.
            finite = finite && processFinite(model, frames, 2);
            processed += frames;
        }
    });
    EXPECT_TRUE(finite);
}

INSTANTIATE_TEST_SUITE_P(Sweep, SpeakerModelBlocks,
                         ::testing::Values(BlockCase{44100.0f, 1}, BlockCase{44100.0f, 7}, BlockCase{48000.0f, 64},
                                           BlockCase{48000.0f, 256}, BlockCase{96000.0f, 4096}, BlockCase{96000.0f, 7}),
                         [](const ::testing::TestParamInfo<BlockCase>& info) {
                             const auto& c = info.param;
                             using tmn::test::numberName;
                             return numberName(c.rate) + "Hz_" + std::to_string(c.frames) + "frames";
                         });

// The per-block flush leaves no subnormal in any filter after a long silence.
TEST_F(SpeakerModel, FlushStateClearsSubnormalsAfterSilence) {
    writeFile(4, encodeSpeakerModel(sampleBands()));
    speaker_model model(bridge);
    model.prepare(44100.0f, speaker(4), cabinet412(), sm57(), stress(2, 2));
    // The sine first fills the filter states; then 2000 blocks of 256 zero frames per channel,
    // 512000 frames or about 11.6 s at 44.1 kHz, give them time to decay.
    processFinite(model, 2048, 2);
    for (int block = 0; block < 2000; ++block) {
        for (int i = 0; i < 256; ++i) {
            model.processSample(0.0f, 0);
            model.processSample(0.0f, 1);
        }
        model.flushState();
    }
    // A subnormal value fails this check; only zero or a normal value passes.
    auto normalOrZero = [](float v) { return v == 0.0f || std::isnormal(v); };
    for (int k = 0; k < speaker_model::kBands; ++k) {
        for (int c = 0; c < 2; ++c) {
            EXPECT_TRUE(normalOrZero(model.band(k).stateY1(c)));
            EXPECT_TRUE(normalOrZero(model.band(k).stateY2(c)));
        }
    }
    // One cabinet state and one microphone state are sampled in addition to every band.
    EXPECT_TRUE(normalOrZero(model.cabinet().depth().stateY1(1)));
    EXPECT_TRUE(normalOrZero(model.mic().filter(0, 1).stateY1(0)));
}

}  // namespace
}  // namespace tmn::test
