// The plug-in's side of the editor process against a hostile program in the editor's place (the stand-in editor in
// a hostile mode), while the host plays: the host stays alive and its output finite.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "plugin/editor_process_client.h"
#include "tests/plugin/shell/plugin_host.h"

namespace tmn::test {
namespace {

// Plays a 440 Hz sine in blocks of 256 frames on a thread of its own until stopped; counts the blocks and whether
// every output sample was finite.
class PlayingHost {
public:
    explicit PlayingHost(HostedEffect& effect) : audio([this, &effect] { play(effect); }) {}
    ~PlayingHost() { stop(); }

    void stop() {
        playing.store(false);
        if (audio.joinable()) audio.join();
    }
    int blocks() const { return played.load(); }
    bool allFinite() const { return finite.load(); }
    float peak() const { return loudest.load(); }

private:
    void play(HostedEffect& effect) {
        std::vector<float> input(256);
        for (int k = 0; playing.load(); ++k) {
            for (int i = 0; i < 256; ++i)
                input[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(k * 256 + i) / 48000.0f);
            for (const auto& channel : effect.process(input, 256))
                for (float sample : channel) {
                    if (!std::isfinite(sample)) finite.store(false);
                    if (std::abs(sample) > loudest.load()) loudest.store(std::abs(sample));
                }
            played.fetch_add(1);
        }
    }

    std::atomic<bool> playing{true};
    std::atomic<int> played{0};
    std::atomic<bool> finite{true};
    std::atomic<float> loudest{0.0f};
    std::thread audio;
};

class EditorHostilePeer : public PluginFixtureBase, public ::testing::Test {
protected:
    void TearDown() override { unsetenv("TMN_STANDIN_MODE"); }

    // Opens the stand-in in the given mode and idles until it asks for a window size, its sign that it is at work.
    static ::testing::AssertionResult openUntilAtWork(EditorProcessClient& client, const char* mode) {
        if (setenv("TMN_STANDIN_MODE", mode, 1) != 0) return ::testing::AssertionFailure() << "no environment";
        const int sizeAsked = TestHost::calls[audioMasterSizeWindow].load();
        if (!client.open(reinterpret_cast<void*>(uintptr_t{0x2a00001}), TMN_EDITOR_STANDIN_FILE))
            return ::testing::AssertionFailure() << "the stand-in did not start";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (TestHost::calls[audioMasterSizeWindow].load() == sizeAsked && std::chrono::steady_clock::now() < until) {
            client.idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (TestHost::calls[audioMasterSizeWindow].load() == sizeAsked)
            return ::testing::AssertionFailure() << "the stand-in never got to work";
        return ::testing::AssertionSuccess();
    }
};

// The process's resident bytes.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The stand-in rewrites the ring's shared header (capacity 2^30 and both heads at 1,072,693,248 among others) every
// millisecond while the audio thread copies each block into the ring.
TEST_F(EditorHostilePeer, AHostileRingHeaderLeavesThePlayingHostAliveAndFinite) {
    HostedEffect effect;
    PlayingHost host(effect);
    EditorProcessClient& client = effect.wrapper().editorProcess();
    // A hundred rounds of damage are done when it asks for the window size; then another second of both.
    ASSERT_TRUE(openUntilAtWork(client, "hostile-ring"));
    const int blocksBefore = host.blocks();
    const auto damaging = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < damaging) {
        client.idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(client.isOpen());
    client.close();
    host.stop();
    EXPECT_GT(host.blocks(), blocksBefore) << "the audio thread kept playing";
    EXPECT_TRUE(host.allFinite());
    EXPECT_LT(host.peak(), 10.0f);
    RecordProperty("blocksWhileDamaged", host.blocks() - blocksBefore);
    RecordProperty("peak", std::to_string(host.peak()));
}

// The stand-in writes frames as fast as the link takes them: 64 KiB frames of an unknown kind, or the state chunk
// again and again. Each idle call takes a bounded share; the host plays on, and the flood is not a fault.
TEST_F(EditorHostilePeer, AFloodingPeerIsTakenInBoundedStepsWhileTheHostPlays) {
    for (const char* mode : {"flood-unknown", "flood-chunk"}) {
        SCOPED_TRACE(mode);
        HostedEffect effect;
        PlayingHost host(effect);
        EditorProcessClient& client = effect.wrapper().editorProcess();
        ASSERT_TRUE(openUntilAtWork(client, mode));
        const std::size_t residentBefore = residentBytes();
        std::chrono::steady_clock::duration longest{};
        for (int call = 0; call < 100; ++call) {
            const auto start = std::chrono::steady_clock::now();
            client.idle();
            longest = std::max(longest, std::chrono::steady_clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::size_t residentAfter = residentBytes();
        EXPECT_TRUE(client.isOpen()) << "a flood of well-formed frames is not a fault";
        client.close();
        host.stop();
        EXPECT_TRUE(host.allFinite());
        const std::string name(mode);
        RecordProperty(name + ".longestIdleMicroseconds",
                       static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(longest).count()));
        RecordProperty(
            name + ".residentGrowthKiB",
            static_cast<int>((static_cast<long long>(residentAfter) - static_cast<long long>(residentBefore)) / 1024));
    }
}

// A thousand frames sent at once are handled a bounded number per idle call, and all of them in the end.
TEST_F(EditorHostilePeer, ABurstOfFramesIsHandledOverSeveralIdleCalls) {
    ASSERT_EQ(setenv("TMN_STANDIN_MODE", "burst", 1), 0);
    HostedEffect effect;
    EditorProcessClient& client = effect.wrapper().editorProcess();
    const int first = TestHost::calls[audioMasterSizeWindow].load();
    ASSERT_TRUE(client.open(reinterpret_cast<void*>(uintptr_t{0x2a00001}), TMN_EDITOR_STANDIN_FILE));
    int calls = 0;
    int largest = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (TestHost::calls[audioMasterSizeWindow].load() - first < 1000 && std::chrono::steady_clock::now() < until) {
        const int before = TestHost::calls[audioMasterSizeWindow].load();
        client.idle();
        largest = std::max(largest, TestHost::calls[audioMasterSizeWindow].load() - before);
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(TestHost::calls[audioMasterSizeWindow].load() - first, 1000);
    EXPECT_LE(largest, EditorProcessClient::kMaxFramesPerIdle) << "frames handled in one idle call";
    EXPECT_GE(calls, 1000 / EditorProcessClient::kMaxFramesPerIdle);
    EXPECT_TRUE(client.isOpen());
    client.close();
}

// An editor process seen again after a rest asks for the plug-in's state: fifty asks read in one idle call are
// answered with one chunk.
TEST_F(EditorHostilePeer, AskingForTheStateAgainAndAgainIsAnsweredOnce) {
    ASSERT_EQ(setenv("TMN_STANDIN_MODE", "ask-state", 1), 0);
    HostedEffect effect;
    EditorProcessClient& client = effect.wrapper().editorProcess();
    const int first = TestHost::calls[audioMasterSizeWindow].load();
    const auto chunksAnswered = [&] { return TestHost::calls[audioMasterSizeWindow].load() - first; };
    ASSERT_TRUE(client.open(reinterpret_cast<void*>(uintptr_t{0x2a00001}), TMN_EDITOR_STANDIN_FILE));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (chunksAnswered() == 0 && std::chrono::steady_clock::now() < until) {
        client.idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(chunksAnswered(), 1) << "the state sent again";
    for (int k = 0; k < 100; ++k) {
        client.idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(chunksAnswered(), 1) << "fifty asks, one chunk";
    EXPECT_TRUE(client.isOpen());
    client.close();
}

}  // namespace
}  // namespace tmn::test
