// The effect's service thread: it sleeps until woken, leaves the host's threads the grace time, serves until nothing
// is left for it, and stops at once; the plug-in's bridge wakes it at each request.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "plugin/plugin_gui_bridge.h"
#include "plugin/service_thread.h"
#include "tests/support/recording_gui_bridge.h"

namespace tmn::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough for a busy machine to wake a thread: it only ends a run that hangs.
constexpr std::chrono::milliseconds kWakeDeadline = 60s;

// Waits up to the bound for the condition.
template <typename Condition>
bool within(std::chrono::milliseconds bound, Condition condition) {
    for (const auto until = Clock::now() + bound; Clock::now() < until; std::this_thread::sleep_for(1ms))
        if (condition()) return true;
    return condition();
}

TEST(ServiceThread, ServesAfterTheGraceAndRetriesWhatItCouldNotServe) {
    std::atomic<int> turns{0};
    std::atomic<int> refusals{2};
    ServiceThread thread;
    thread.start([&] {
        ++turns;
        return refusals.fetch_sub(1) <= 0;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(turns.load(), 0) << "asleep until woken";
    const auto woken = Clock::now();
    thread.wake();
    ASSERT_TRUE(within(kWakeDeadline, [&] { return turns.load() == 3; })) << "two refusals, then served";
    EXPECT_GE(Clock::now() - woken, ServiceThread::kGrace + 2 * ServiceThread::kRetry);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(turns.load(), 3) << "asleep again";
}

TEST(ServiceThread, StopEndsASleepingThreadAndServesNothingMore) {
    std::atomic<int> turns{0};
    ServiceThread thread;
    thread.start([&] {
        ++turns;
        return true;
    });
    const auto start = Clock::now();
    thread.stop();
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_FALSE(thread.isRunning());
    thread.wake();
    thread.start([&] { return true; });
    EXPECT_FALSE(thread.isRunning()) << "a stopped thread is not started again";
    EXPECT_EQ(turns.load(), 0);
}

// The effect decides at each turn whether a GUI thread serves: the bridge wakes the thread for every request, and
// also asks an attached session's timer.
TEST(ServiceThread, ThePluginBridgeWakesItWithOrWithoutAGuiSession) {
    std::atomic<int> turns{0};
    ServiceThread thread;
    thread.start([&] {
        ++turns;
        return true;
    });
    PluginGuiBridge bridge;
    bridge.wakeOnRequest(&thread);
    bridge.requestGuiService();
    EXPECT_TRUE(within(kWakeDeadline, [&] { return turns.load() == 1; }));

    RecordingGuiBridge gui;
    bridge.attach(&gui);
    bridge.requestGuiService();
    EXPECT_TRUE(within(kWakeDeadline, [&] { return turns.load() == 2; }));
    EXPECT_EQ(gui.count(GuiCallKind::requestGuiService), 1u) << "the session's timer is asked too";
    bridge.wakeOnRequest(nullptr);
}

}  // namespace
}  // namespace tmn::test
