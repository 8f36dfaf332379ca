// The state the plug-in sends its editor process, against a stand-in that asks for it again and again or never reads:
// one state at most waits in the link's queue, asks are answered a few times a second and the last one always, and the
// queue's memory goes when the editor closes. Nine amps make a state of which the socket holds only about fifteen.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "plugin/editor_link_frames.h"
#include "plugin/editor_process_client.h"
#include "tests/plugin/shell/plugin_host.h"

namespace tmn::test {
namespace {

using Clock = std::chrono::steady_clock;

// Longer than the stand-in waits for any answer it reports on: it only ends a hung run.
constexpr Clock::duration kReportDeadline = std::chrono::seconds(120);

const std::vector<std::string> kNineAmps(9, "amp_01");

// The frames besides the state that the plug-in may have queued: the link's first two (its answer to asks and the
// set-up) and the close.
constexpr std::size_t kSmallFrames = 3 * editor_link::kHeadBytes + sizeof(editor_link::Setup);

class EditorStateAnswers : public PluginFixtureBase, public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("TMN_STANDIN_MODE");
        unsetenv("TMN_STANDIN_REPORT");
    }

    EditorProcessClient& client() { return effect.wrapper().editorProcess(); }

    ::testing::AssertionResult openStandIn(const char* mode) {
        if (setenv("TMN_STANDIN_MODE", mode, 1) != 0) return ::testing::AssertionFailure() << "no environment";
        if (!client().open(reinterpret_cast<void*>(uintptr_t{0x2a00001}), TMN_EDITOR_STANDIN_FILE))
            return ::testing::AssertionFailure() << "the stand-in did not start";
        return ::testing::AssertionSuccess();
    }

    // A state number, a program frame and a chunk frame of the effect's state.
    std::size_t stateBytes() {
        return 3 * editor_link::kHeadBytes + sizeof(editor_link::StateNumber) + sizeof(editor_link::ProgramChoice) +
               effect.chunk().size();
    }

    // Idles as a host does, every 5 ms, for the time given or until done answers true; the most bytes the link's
    // queue held after an idle call.
    std::size_t idleWatchingTheQueue(Clock::duration longest, const std::function<bool()>& done = {}) {
        std::size_t most = 0;
        for (const Clock::time_point end = Clock::now() + longest; Clock::now() < end && !(done && done());) {
            client().idle();
            most = std::max(most, client().linkEnd().waitingBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return most;
    }

    // Closes the editor as effEditClose does: the queue keeps no memory.
    void expectClosedWithoutMemory() {
        EXPECT_TRUE(client().isOpen());
        client().close();
        EXPECT_EQ(client().linkEnd().waitingCapacity(), 0u);
    }

    HostedEffect effect;
};

TEST_F(EditorStateAnswers, AFloodOfAsksQueuesOneStateForAPeerThatDoesNotRead) {
    ASSERT_TRUE(effect.appendModules(kNineAmps));
    const std::size_t oneState = stateBytes();
    ASSERT_TRUE(openStandIn("ask-flood-unread"));
    EXPECT_LE(idleWatchingTheQueue(std::chrono::milliseconds(3500)), oneState + kSmallFrames);
    expectClosedWithoutMemory();
}

// One amp loads quickly, and a thousand of its states are eight times what the socket holds.
TEST_F(EditorStateAnswers, HostLoadsQueueOneStateForAPeerThatDoesNotRead) {
    ASSERT_TRUE(effect.appendModules({"amp_01"}));
    const std::vector<std::uint8_t> oneAmp = effect.chunk();
    const std::size_t oneState = stateBytes();
    ASSERT_TRUE(openStandIn("unread"));
    std::size_t most = 0;
    for (int load = 0; load < 1000; ++load) {
        effect.setChunk(oneAmp);
        client().idle();
        most = std::max(most, client().linkEnd().waitingBytes());
    }
    EXPECT_GT(most, 0u) << "the socket filled";
    EXPECT_LE(most, oneState + kSmallFrames);
    expectClosedWithoutMemory();
}

// The stand-in counts the answers in each second of its asking, then asks once more right after an answer arrived.
TEST_F(EditorStateAnswers, AsksAreAnsweredAFewTimesASecondAndTheLastOneAlways) {
    ASSERT_TRUE(effect.appendModules(kNineAmps));
    const std::string reportFile = installation.file("answers.txt");
    ASSERT_EQ(setenv("TMN_STANDIN_REPORT", reportFile.c_str(), 1), 0);
    ASSERT_TRUE(openStandIn("ask-flood-read"));
    idleWatchingTheQueue(kReportDeadline, [&] { return std::filesystem::exists(reportFile); });
    std::ifstream report(reportFile);
    std::vector<int> perSecond;
    int after = -1;
    for (std::string line; std::getline(report, line);) {
        if (line.rfind("second=", 0) == 0) perSecond.push_back(std::stoi(line.substr(7)));
        if (line.rfind("after=", 0) == 0) after = std::stoi(line.substr(6));
    }
    ASSERT_GE(perSecond.size(), 3u) << "seconds of asking";
    for (std::size_t second = 0; second < perSecond.size(); ++second) {
        EXPECT_GE(perSecond[second], 2) << "second " << second;
        EXPECT_LE(perSecond[second], 5) << "second " << second;
    }
    EXPECT_EQ(after, 1) << "the last ask";
    expectClosedWithoutMemory();
}

// An ask made within the spacing of the one before, then a host load: the state the load sends answers the ask too, and
// no second state follows it.
TEST_F(EditorStateAnswers, AStateSentForAHostLoadAnswersTheAskBeforeIt) {
    ASSERT_TRUE(effect.appendModules({"amp_01"}));
    const std::vector<std::uint8_t> oneAmp = effect.chunk();
    ASSERT_TRUE(effect.appendModules({"speaker_01"}));
    const std::string reportFile = installation.file("answers.txt");
    ASSERT_EQ(setenv("TMN_STANDIN_REPORT", reportFile.c_str(), 1), 0);
    ASSERT_TRUE(openStandIn("two-asks"));
    idleWatchingTheQueue(kReportDeadline, [&] { return client().width() > 0; });
    ASSERT_GT(client().width(), 0) << "the second ask";
    effect.setChunk(oneAmp);
    idleWatchingTheQueue(kReportDeadline, [&] { return std::filesystem::exists(reportFile); });
    std::ifstream report(reportFile);
    std::string line;
    ASSERT_TRUE(std::getline(report, line)) << "no report";
    EXPECT_EQ(line, "after=1") << "one state for the host load, answering the ask";
    expectClosedWithoutMemory();
}

}  // namespace
}  // namespace tmn::test
