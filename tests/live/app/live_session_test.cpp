/*
 * Tests the live session's start-up and shutdown on top of the LiveAppTest fixture. Each test
 * starts a session and inspects the engine, frame and preferences it built. It then closes the
 * session with closeAndFinish, which drives the controller shutdown and the writing of the preset
 * and preferences files. Persistence is checked by reading the preset file back as raw bytes and
 * comparing two runs, and a failed write is checked through the captured log.
 */
#include "live/live_session.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/generic_native.h"
#include "live/core/preferences.h"
#include "live/main_frame.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/live/app/live_app_fixture.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, because the
// two stream iterators compare equal at once.
std::vector<uint8_t> sessionFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using LiveSessionTest = LiveAppTest;

TEST_F(LiveSessionTest, FirstRunHasTheEmptyChainTwoChannelsAnd44100Hz) {
    startSession();
    qwxGenericNative& engine = *session->engine();
    EXPECT_EQ(engine.getModuleCount(), 0);
    EXPECT_EQ(engine.getChannelCount(), 2);
    EXPECT_FLOAT_EQ(engine.getSampleRate(), 44100.0f);
    EXPECT_FALSE(session->frame()->IsShown());
    // Counting records after start checks that looking up defaults added no entries to the
    // preferences.
    EXPECT_EQ(session->preferences().recordCount(), 0u) << "reading a key never creates it";
}

TEST_F(LiveSessionTest, OneChannelFromThePreferences) {
    {
        // The block ends this writer's lifetime before startSession, so the session reads the
        // preferences only after the writer is gone.
        qwxPref stored(preferencesPath());
        stored.setInt("audio device channels", 1);
        stored.setInt("audio samplerate", 48000);
    }
    startSession();
    EXPECT_EQ(session->engine()->getChannelCount(), 1);
    EXPECT_FLOAT_EQ(session->engine()->getSampleRate(), 48000.0f);
}

TEST_F(LiveSessionTest, ClosingBeforeTheStartTimerWritesBothFilesAndNeverStarts) {
    startSession();
    // The start timer must still be pending, so the close comes before any start and the expected
    // calls hold only stop and unprepare steps.
    ASSERT_TRUE(session->frame()->startTimerPending());
    closeAndFinish();
    EXPECT_EQ(*calls, (ControllerCalls{"audio stop", "audio unprepare", "midi stop", "midi unprepare"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(programFolder / "live_preset.dat"));
    EXPECT_TRUE(std::filesystem::is_regular_file(preferencesPath()));
}

TEST_F(LiveSessionTest, SeededChainComesBackByteIdentical) {
    startSession();
    session->engine()->insertModuleLast(0);
    session->engine()->insertModuleLast(1);
    closeAndFinish();
    const std::vector<uint8_t> seeded = sessionFileBytes(programFolder / "live_preset.dat");
    ASSERT_FALSE(seeded.empty());

    // The second run loads the file the first run wrote and then writes it again; equal bytes show
    // that load followed by save round-trips the two-module chain.
    startSession();
    EXPECT_EQ(session->engine()->getModuleCount(), 2);
    closeAndFinish();
    EXPECT_EQ(sessionFileBytes(programFolder / "live_preset.dat"), seeded);
}

TEST_F(LiveSessionTest, AProgramFolderThatCannotTakeTheFileLogsAndLeavesTheFileAlone) {
    // A regular file used as the parent folder makes the preset path impossible to create.
    const std::filesystem::path regularFile = programFolder / "not_a_folder";
    std::ofstream(regularFile) << "old";
    const std::string folder = (regularFile / "program").string();
    startSession(folder);
    // The capture begins after startSession, so the expected message is one emitted while closing.
    LogCapture log;
    closeAndFinish();
    EXPECT_TRUE(log.containsText("Could not write " + folder + "/live_preset.dat"));
    // The regular file still holds its three bytes, so the failed write did not replace it.
    EXPECT_EQ(sessionFileBytes(regularFile), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace tmn::test
