// The last choice wins between the host and the editor process: a program and chain the editor sends back are taken
// only when the host chose nothing after the state they were made on. The stand-in sends the plug-in's first state back
// as its own once the host has set another chain, naming the first state (made before the host's choice: dropped), the
// second (made after it: taken), or none, as an editor of an older build does (taken as it comes).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "plugin/editor_process_client.h"
#include "tests/plugin/shell/plugin_host.h"

namespace tmn::test {
namespace {

struct LateAnswerCase {
    const char* mode;     // the stand-in's
    bool hostChainPlays;  // else the chain the stand-in sent back
};

class EditorLastChoice : public PluginFixtureBase, public ::testing::Test {
protected:
    void TearDown() override { unsetenv("TMN_STANDIN_MODE"); }

    // Idles as a host does, every 5 ms, until the stand-in asked the host to size its window once more; false when it
    // did not within a minute, which only ends a hung run.
    static bool idleUntilTheStandInSigns(EditorProcessClient& client) {
        const int before = TestHost::calls[audioMasterSizeWindow].load();
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             std::chrono::steady_clock::now() < end;) {
            client.idle();
            if (TestHost::calls[audioMasterSizeWindow].load() > before) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(EditorLastChoice, AChainMadeBeforeTheHostsLastChoiceIsDropped) {
    const LateAnswerCase cases[] = {
        {"answer-first-state", true},
        {"answer-second-state", false},
        {"answer-unnamed", false},
    };
    const std::vector<uint8_t> hostChain = chainOf({"amp_03"});
    for (const LateAnswerCase& c : cases) {
        SCOPED_TRACE(c.mode);
        HostedEffect effect;
        ASSERT_TRUE(effect.appendModules({"amp_01"}));
        const std::vector<uint8_t> editorChain = effect.chunk();
        ASSERT_EQ(setenv("TMN_STANDIN_MODE", c.mode, 1), 0);
        EditorProcessClient& client = effect.wrapper().editorProcess();
        ASSERT_TRUE(client.open(reinterpret_cast<void*>(uintptr_t{0x2a00001}), TMN_EDITOR_STANDIN_FILE));
        ASSERT_TRUE(idleUntilTheStandInSigns(client)) << "the first state reached the stand-in";
        effect.setChunk(hostChain);
        ASSERT_TRUE(idleUntilTheStandInSigns(client)) << "the stand-in sent the first state back";
        EXPECT_EQ(effect.chunk(), c.hostChainPlays ? hostChain : editorChain);
        client.close();
    }
}

}  // namespace
}  // namespace tmn::test
