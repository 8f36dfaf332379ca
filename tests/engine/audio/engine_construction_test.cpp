/*
 * Tests of a freshly built engine: its starting values and default slot answers, which GUI bridge
 * it ends up holding, how preparing fills in an unset channel count and how a negative sample rate
 * is replaced, the logging question asked at construction, and which log rows the skip, chunk-size
 * and sample-rate calls write. Each test builds its own TestEngine, and the logging tests put the
 * process-wide logging state back to off when they finish.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/message.h"
#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "tests/engine/audio/audio_helpers.h"
#include "tests/support/headless_engine.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

TEST(EngineConstruction, StartValuesAndBaseSlots) {
    TestEngine engine;
    EXPECT_EQ(engine.getSampleRate(), 44100.0f);
    // A channel count of -1 means unset here; PrepareRepairsAnUnsetChannelCountOrRate expects
    // preparing to turn it into 2.
    EXPECT_EQ(engine.getChannelCount(), -1);
    EXPECT_EQ(engine.getOversamplingFactor(), 1);
    EXPECT_FALSE(engine.isMono());
    EXPECT_EQ(engine.getSkipCount(), 0);
    EXPECT_EQ(engine.getInputLevel(), 0.0f);
    EXPECT_EQ(engine.getOutputLevel(), 0.0f);
    EXPECT_EQ(engine.getInputGain(), 1.0f);
    EXPECT_EQ(engine.getOutputGain(), 1.0f);
    EXPECT_EQ(engine.getLimiterGain(), 1.0f);
    EXPECT_EQ(engine.getLimiterHold(), 0.0f);
    EXPECT_EQ(engine.getReleaseFactor(), 0.0f);
    EXPECT_EQ(engine.getInputMeter(), 0.0f);
    EXPECT_EQ(engine.getOutputFollower(), 0.0f);
    EXPECT_FALSE(engine.getInputAutoLevel());
    EXPECT_FALSE(engine.getOutputAutoLevel());
    EXPECT_EQ(engine.OnGetVendorString(), "Brightwater Sound");
    EXPECT_EQ(engine.OnGetProductString(), "Sample plug-in");
    EXPECT_FALSE(engine.OnReservedFlagA());
    EXPECT_FALSE(engine.OnReservedFlagB());
    EXPECT_FALSE(engine.OnShowTweakDialog(nullptr));
    EXPECT_EQ(engine.OnReservedValue(7), 0.0f);
    EXPECT_TRUE(engine.OnPrepareProcessing());
    EXPECT_TRUE(engine.OnUnprepareProcessing());
}

// An engine keeps the bridge it is given, a null one as the headless bridge; only one built without a bridge reads the
// process-wide factory.
TEST(EngineConstruction, TakesTheBridgeGivenElseOneFromTheFactory) {
    // Counts how often the process-wide factory is asked, so the test can show that the two
    // engines given a bridge never ask it.
    int factoryCalls = 0;
    const ScopedGuiBridgeFactory factory{[&factoryCalls] {
        ++factoryCalls;
        return std::make_unique<RecordingGuiBridge>();
    }};
    auto given = std::make_unique<RecordingGuiBridge>();
    const EngineGuiBridge* const givenBridge = given.get();
    const HeadlessEngine withGiven(std::move(given));
    EXPECT_EQ(&withGiven.getGuiBridge(), givenBridge);
    // An empty pointer is not stored as is: the engine is expected to hold a NullGuiBridge in its
    // place, still without calling the factory.
    const HeadlessEngine withNull(std::unique_ptr<EngineGuiBridge>{});
    EXPECT_NE(dynamic_cast<const NullGuiBridge*>(&withNull.getGuiBridge()), nullptr);
    EXPECT_EQ(factoryCalls, 0);
    // Only this default-built engine consults the factory, which lifts the call count from 0 to 1.
    const HeadlessEngine fromFactory;
    EXPECT_NE(dynamic_cast<const RecordingGuiBridge*>(&fromFactory.getGuiBridge()), nullptr);
    EXPECT_EQ(factoryCalls, 1);
}

// Starting from channel count -1, prepare gives 2 and keeps the 48000 rate, while a rate of -1
// falls back to 44100.
TEST(EngineConstruction, PrepareRepairsAnUnsetChannelCountOrRate) {
    TestEngine engine;
    engine.setSampleRate(48000.0f);
    EXPECT_TRUE(engine.prepareProcessing());
    EXPECT_EQ(engine.getChannelCount(), 2);
    EXPECT_EQ(engine.getSampleRate(), 48000.0f);
    engine.setSampleRate(-1.0f);
    EXPECT_EQ(engine.getSampleRate(), 44100.0f);
}

// The logging question: asked only with Shift held, and only a Yes with a data folder switches the log on.
TEST(EngineConstruction, LoggingQuestion) {
    // Each row gives the Shift state, the scripted answer and whether a data folder exists, then
    // the expected outcome: whether the question was shown and whether logging ended up on.
    const struct {
        const char* name;
        bool shift;
        int answer;
        bool dataFolder;
        bool asked;
        bool loggingOn;
    } rows[] = {
        {"no shift", false, msg::kYes, true, false, false},
        {"shift, no", true, msg::kNo, true, true, false},
        {"shift, yes", true, msg::kYes, true, true, true},
        {"shift, yes, no data folder", true, msg::kYes, false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh installation per row, so a Session.htm written by an earlier row cannot satisfy
        // a later one.
        TempInstallation installation;
        if (row.dataFolder) installation.useAsProcessFolders();
        // The engine takes its bridge from this factory while it is being built, so the row's
        // Shift state is what it sees at construction.
        ScopedGuiBridgeFactory bridgeFactory{[&row] {
            auto bridge = std::make_unique<RecordingGuiBridge>();
            bridge->shiftKeyDown = row.shift;
            return bridge;
        }};
        ScriptedMessagePresenter presenter({row.answer});
        {
            TestEngine engine;
            // ASSERT rather than EXPECT, so shown[0] is never read when no question was shown.
            ASSERT_EQ(presenter.shown.size(), row.asked ? 1u : 0u);
            if (row.asked) {
                EXPECT_EQ(presenter.shown[0].style & msg::kYesNo, msg::kYesNo);
                EXPECT_EQ(presenter.shown[0].text,
                          "Do you wish to turn logging ON?\nA file called Session.htm will be created\nin the "
                          "installation directory.");
            }
            EXPECT_EQ(isLoggingEnabled(), row.loggingOn);
            EXPECT_EQ(std::filesystem::exists(installation.file("Session.htm")), row.loggingOn);
            EXPECT_FALSE(std::filesystem::exists("/Session.htm") && !row.dataFolder && row.loggingOn);
        }
        // Logging and its target are global, so they are reset here to keep the next row and later
        // tests from starting with logging on.
        setLoggingEnabled(false);
        setLogTarget(nullptr);
    }
}

TEST(EngineLog, SkipLinesAndTheDeferredChunkSizeLine) {
    TestEngine engine;            // switches the log off: capture after it
    engine.serviceGuiRequests();  // rows other tests queued
    // Capture starts only after construction, so the rows it holds come from the calls below.
    LogCapture capture;
    engine.doSkipProcessing();
    engine.doSkipProcessing();
    engine.dontSkipProcessing();
    engine.dontSkipProcessing();
    // Two doSkip calls raise the count to 2, and two dontSkip calls bring it back to 0; each call
    // logs the new count.
    EXPECT_TRUE(capture.containsText("doSkipProcessing = 2"));
    EXPECT_TRUE(capture.containsText("dontSkipProcessing = 0"));

    // 128 values are 64 stereo frames; the 32-frame call uses only the first 64 of them.
    std::vector<float> samples(128, 0.25f);
    engine.processInterleaved(samples.data(), 64, 2);
    engine.processInterleaved(samples.data(), 64, 2);
    engine.processInterleaved(samples.data(), 32, 2);
    EXPECT_FALSE(capture.containsText("Chunk size is now 64 samples"));  // nothing written from the audio path
    // Servicing GUI requests writes the chunk-size rows that the audio calls deferred.
    engine.serviceGuiRequests();
    EXPECT_TRUE(capture.containsText("Chunk size is now 64 samples"));
    EXPECT_TRUE(capture.containsText("Chunk size is now 32 samples"));
    // rfind with position 0 is a prefix test; three blocks give only two rows because the repeated
    // 64-frame size writes no new row.
    int chunkRows = 0;
    for (const std::string& text : capture.texts()) chunkRows += text.rfind("Chunk size is now", 0) == 0;
    EXPECT_EQ(chunkRows, 2);

    engine.setSampleRate(48000.0f);
    // Setting the same rate a second time must not write another switching row, so exactly one is
    // expected.
    engine.setSampleRate(48000.0f);
    int rateRows = 0;
    for (const std::string& text : capture.texts())
        rateRows += text == "Switching samplerate from 44100.000000 Hz to 48000.000000 Hz";
    EXPECT_EQ(rateRows, 1);
}

}  // namespace
}  // namespace tmn::test
