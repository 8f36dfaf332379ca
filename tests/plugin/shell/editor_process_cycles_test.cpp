// The plug-in's side of the editor process, opened and closed many times with a stand-in for the editor process (so
// that it also runs under the sanitizers, without a GUI): afterwards the process has as many threads and open
// descriptors as after the first round, and no child process is left, not even a zombie, also when the editor process
// ignores the close and has to be killed.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/process_holdings.h"
#include "plugin/editor_process_client.h"
#include "tests/plugin/shell/plugin_host.h"

namespace tmn::test {
namespace {

// What a process holds that a lost editor process would leave behind.
struct Holdings {
    int threads = 0;      // entries of /proc/self/task
    int descriptors = 0;  // entries of /proc/self/fd, less the one reading it
    int children = 0;     // processes whose parent is this one, zombies included
};

int childCount() { return static_cast<int>(childProcesses().size()); }

Holdings holdings() { return {ownProcEntries("task"), ownProcEntries("fd"), childCount()}; }

// Idles the client until no child process is left (a stubborn one is killed 1 s after its close), at most a minute,
// which only ends a hung run.
void idleUntilNoChild(EditorProcessClient& client) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (childCount() > 0 && std::chrono::steady_clock::now() < until) {
        client.idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

struct CycleCase {
    const char* name;
    const char* mode;  // TMN_STANDIN_MODE
    int rounds;
};

class EditorProcessCycles : public PluginFixtureBase, public ::testing::Test {};

TEST_F(EditorProcessCycles, OpensAndClosesLeaveNoThreadProcessOrDescriptor) {
    const CycleCase cases[] = {{"the editor process ends when its link closes", "", 100},
                               {"the editor process ignores the close", "stubborn", 3}};
    void* window = reinterpret_cast<void*>(uintptr_t{0x2a00001});  // passed on to the editor process only
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(setenv("TMN_STANDIN_MODE", c.mode, 1), 0);
        HostedEffect effect;
        {
            EditorProcessClient client(effect.wrapper());
            // The first round makes the ring's memory file, which stays with the effect.
            ASSERT_TRUE(client.open(window, TMN_EDITOR_STANDIN_FILE));
            client.idle();
            client.close();
            idleUntilNoChild(client);
            const Holdings before = holdings();
            ASSERT_EQ(before.children, 0);
            for (int round = 0; round < c.rounds; ++round) {
                ASSERT_TRUE(client.open(window, TMN_EDITOR_STANDIN_FILE)) << "round " << round;
                EXPECT_TRUE(client.isOpen());
                client.idle();
                client.close();
                EXPECT_FALSE(client.isOpen());
            }
            idleUntilNoChild(client);
            const Holdings after = holdings();
            EXPECT_EQ(after.threads, before.threads);
            EXPECT_EQ(after.descriptors, before.descriptors);
            EXPECT_EQ(after.children, 0);
            // An editor process still open when the effect goes is closed and reaped with it.
            ASSERT_TRUE(client.open(window, TMN_EDITOR_STANDIN_FILE));
        }
        EXPECT_EQ(childCount(), 0) << "the client's end reaps its editor process";
    }
    unsetenv("TMN_STANDIN_MODE");
}

}  // namespace
}  // namespace tmn::test
