#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "gui/models/gui_pending_work.h"

namespace tmn {
namespace {

constexpr int kPosterThreads = 3;
constexpr int kPostsPerThread = 20000;
constexpr int kPostedPanels = 8;

ModulePanel* postedPanel(int k) { return reinterpret_cast<ModulePanel*>(0x2000 + 0x10 * k); }

// Counts what the GUI thread drained.
class DrainCounter : public GuiPendingWorkHandler {
public:
    void destroyDetachedPanel(ModulePanel*) override {}
    void freezeOnce() override {}
    void postRefreshModules() override {}
    void reflectPanel(ModulePanel* panel, bool) override { reflected.insert(panel); }
    void reflectEveryPanel(bool) override { everyPanel = true; }
    void reflectChainHeader() override { ++headers; }
    void serviceGui() override { ++services; }

    std::set<ModulePanel*> reflected;  // panels reflected at least once
    bool everyPanel = false;           // the fallback ran
    int headers = 0;                   // chain-header reflects
    int services = 0;                  // service calls
};

// Posting threads race a draining GUI thread; after the last post and a final drain, every request has been seen.
TEST(GuiPendingWorkThreadsTest, PostsFromManyThreadsAreNeverLost) {
    GuiPendingWork work;
    std::atomic<int> running{kPosterThreads};
    std::vector<std::thread> posters;
    for (int t = 0; t < kPosterThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int k = 0; k < kPostsPerThread; ++k) {
                work.postReflect(postedPanel((k + t) % kPostedPanels), k % 3 == 0);
                if (k % 100 == 0) work.postReflectChainHeader();
            }
            work.postGuiService();
            running.fetch_sub(1);
        });
    }
    DrainCounter counter;
    while (running.load() > 0) {
        if (work.hasWork()) work.drain(counter);
    }
    for (std::thread& poster : posters) poster.join();
    work.drain(counter);
    EXPECT_EQ(counter.reflected.size(), static_cast<std::size_t>(kPostedPanels));
    EXPECT_FALSE(counter.everyPanel);
    EXPECT_GE(counter.headers, 1);
    EXPECT_GE(counter.services, 1);
    EXPECT_FALSE(work.hasWork());
}

}  // namespace
}  // namespace tmn
