// The plug-in's side of the editor process against a hostile program in the editor's place (the stand-in editor in
// a hostile mode), while the host plays: the host stays alive and its output finite.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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
};

// The stand-in rewrites the ring's shared header (capacity 2^30 and both heads at 1,072,693,248 among others) every
// millisecond while the audio thread copies each block into the ring.
TEST_F(EditorHostilePeer, AHostileRingHeaderLeavesThePlayingHostAliveAndFinite) {
    ASSERT_EQ(setenv("TMN_STANDIN_MODE", "hostile-ring", 1), 0);
    HostedEffect effect;
    PlayingHost host(effect);
    EditorProcessClient& client = effect.wrapper().editorProcess();
    const int sizeAsked = TestHost::calls[audioMasterSizeWindow].load();
    ASSERT_TRUE(client.open(reinterpret_cast<void*>(uintptr_t{0x2a00001}), TMN_EDITOR_STANDIN_FILE));
    // Its window size request tells that a hundred rounds of damage are done; then another second of both.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (TestHost::calls[audioMasterSizeWindow].load() == sizeAsked && std::chrono::steady_clock::now() < until) {
        client.idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(TestHost::calls[audioMasterSizeWindow].load(), sizeAsked) << "the stand-in never damaged the ring";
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

}  // namespace
}  // namespace tmn::test
