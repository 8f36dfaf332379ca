/*
 * Table-driven tests post requests into GuiPendingWork and drain them into a recorder that turns
 * each handler call into a short text, so the expected drain order can be compared as a list of
 * strings. Each case posts on a fresh GuiPendingWork and drains once, checking the recorded order.
 * It then checks that hasWork is false and that a second drain records nothing. Separate tests
 * cover a null post, the reflect slots running out into a reflect-every-panel call, and a full
 * destroy queue that refuses posts until a drain frees it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/gui_pending_work.h"

namespace tmn {
namespace {

// Panels stand in only by address.
ModulePanel* pendingPanel(int k) { return reinterpret_cast<ModulePanel*>(0x1000 + 0x10 * k); }

// Records the drain's calls as short texts: "destroy 1", "freeze", "refresh", "reflect 2 enabled", ...
class PendingWorkRecorder : public GuiPendingWorkHandler {
public:
    void destroyDetachedPanel(ModulePanel* panel) override { calls.push_back("destroy " + nameOf(panel)); }
    void freezeOnce() override { calls.push_back("freeze"); }
    void postRefreshModules() override { calls.push_back("refresh"); }
    void reflectPanel(ModulePanel* panel, bool updateControlsEnabled) override {
        calls.push_back("reflect " + nameOf(panel) + (updateControlsEnabled ? " enabled" : ""));
    }
    void reflectEveryPanel(bool updateControlsEnabled) override {
        calls.push_back(std::string("reflect all") + (updateControlsEnabled ? " enabled" : ""));
    }
    void reflectChainHeader() override { calls.push_back("header"); }
    void serviceGui() override { calls.push_back("service"); }
    void showPostedMessages() override { calls.push_back("messages"); }

    // Inverts pendingPanel: address 0x1030 gives (0x1030 - 0x1000) / 0x10 = 3, so the text is "3".
    // It only means something for panels made by pendingPanel.
    static std::string nameOf(ModulePanel* panel) {
        return std::to_string((reinterpret_cast<std::uintptr_t>(panel) - 0x1000) / 0x10);
    }

    std::vector<std::string> calls;  // in drain order
};

struct PendingWorkCase {
    const char* name;
    void (*post)(GuiPendingWork& work);
    std::vector<std::string> drained;
};

// Together the expected lists pin the drain order: destroys before panel reflects, freeze before
// refresh, and header, service and messages last, in that order.
const PendingWorkCase kPendingWorkCases[] = {
    {"nothing posted", [](GuiPendingWork&) {}, {}},
    {"repeated reflects of one panel coalesce, the enabled request sticks",
     [](GuiPendingWork& work) {
         // The three posts collapse to one reflect with the flag true: a later false does not
         // clear an earlier true.
         work.postReflect(pendingPanel(1), false);
         work.postReflect(pendingPanel(1), true);
         work.postReflect(pendingPanel(1), false);
     },
     {"reflect 1 enabled"}},
    {"several panels each once",
     [](GuiPendingWork& work) {
         // Panel 2 keeps the place of its first post, and its second post adds nothing, so the
         // order is 2 then 1.
         work.postReflect(pendingPanel(2), false);
         work.postReflect(pendingPanel(1), false);
         work.postReflect(pendingPanel(2), false);
     },
     {"reflect 2", "reflect 1"}},
    {"three rebuild requests and two freezes give one of each, freeze first",
     [](GuiPendingWork& work) {
         work.postRefreshModules();
         work.postFreezeOnce();
         work.postRefreshModules();
         work.postFreezeOnce();
         work.postRefreshModules();
     },
     {"freeze", "refresh"}},
    {"a queued panel is destroyed first and its pending reflect dropped",
     [](GuiPendingWork& work) {
         // The destroy of panel 3 is posted last yet runs first, and the reflect queued for panel
         // 3 before it is dropped.
         work.postReflect(pendingPanel(3), true);
         work.postReflect(pendingPanel(4), false);
         work.postGuiService();
         work.postReflectChainHeader();
         // postDestroy answers true when the panel was taken.
         EXPECT_TRUE(work.postDestroy(pendingPanel(3)));
     },
     {"destroy 3", "reflect 4", "header", "service"}},
    {"posted message boxes coalesce and come last, after the service",
     [](GuiPendingWork& work) {
         // Messages posted both before and after the service come out once, after it.
         work.postMessages();
         work.postGuiService();
         work.postMessages();
         work.postReflectChainHeader();
     },
     {"header", "service", "messages"}},
    {"a forgotten panel is not reflected",
     [](GuiPendingWork& work) {
         work.postReflect(pendingPanel(5), false);
         work.forget(pendingPanel(5));
     },
     {}},
    {"a null panel posts nothing",
     [](GuiPendingWork& work) {
         // A null reflect is ignored. A null destroy still answers true but queues nothing, so the
         // drain records no call.
         work.postReflect(nullptr, true);
         EXPECT_TRUE(work.postDestroy(nullptr));
     },
     {}},
};

TEST(GuiPendingWorkTest, DrainRunsEachKindOnceInOrder) {
    for (const PendingWorkCase& testCase : kPendingWorkCases) {
        SCOPED_TRACE(testCase.name);
        GuiPendingWork work;
        testCase.post(work);
        // A case that expects calls must leave hasWork true; cases that expect none are not
        // checked either way.
        EXPECT_TRUE(testCase.drained.empty() || work.hasWork());
        PendingWorkRecorder recorder;
        work.drain(recorder);
        EXPECT_EQ(recorder.calls, testCase.drained);
        // One drain empties everything, so hasWork is false and a second drain records nothing.
        EXPECT_FALSE(work.hasWork());
        PendingWorkRecorder second;
        work.drain(second);
        EXPECT_TRUE(second.calls.empty());
    }
}

TEST(GuiPendingWorkTest, NothingPostedIsNoWork) {
    GuiPendingWork work;
    work.postReflect(nullptr, true);
    EXPECT_FALSE(work.hasWork());
}

// Fills every reflect slot with a distinct panel, then posts one more distinct panel with the flag
// true. It finds no slot, so the drain gives kReflectSlots single reflects and, last, one "reflect
// all enabled" carrying that post's flag.
TEST(GuiPendingWorkTest, SlotsRunningOutReflectEveryPanel) {
    GuiPendingWork work;
    for (int k = 0; k < GuiPendingWork::kReflectSlots; ++k) work.postReflect(pendingPanel(k), false);
    work.postReflect(pendingPanel(GuiPendingWork::kReflectSlots), true);
    PendingWorkRecorder recorder;
    work.drain(recorder);
    ASSERT_EQ(recorder.calls.size(), static_cast<std::size_t>(GuiPendingWork::kReflectSlots) + 1);
    EXPECT_EQ(recorder.calls.back(), "reflect all enabled");

    // After the drain, the fallback does not linger: a fresh post of the same overflow panel
    // drains as a single reflect of that panel.
    work.forget(pendingPanel(0));
    work.postReflect(pendingPanel(GuiPendingWork::kReflectSlots), false);
    PendingWorkRecorder afterForget;
    work.drain(afterForget);
    EXPECT_EQ(afterForget.calls, std::vector<std::string>{"reflect " + std::to_string(GuiPendingWork::kReflectSlots)});
}

// kDestroySlots posts are taken and the next one answers false. The drain runs only the taken
// destroys, and once it has run the refused panel can be posted again.
TEST(GuiPendingWorkTest, FullDestroyQueueRefusesAndRecoversAfterDrain) {
    GuiPendingWork work;
    for (int k = 0; k < GuiPendingWork::kDestroySlots; ++k) ASSERT_TRUE(work.postDestroy(pendingPanel(k)));
    EXPECT_FALSE(work.postDestroy(pendingPanel(GuiPendingWork::kDestroySlots)));
    PendingWorkRecorder recorder;
    work.drain(recorder);
    EXPECT_EQ(recorder.calls.size(), static_cast<std::size_t>(GuiPendingWork::kDestroySlots));
    EXPECT_TRUE(work.postDestroy(pendingPanel(GuiPendingWork::kDestroySlots)));
}

}  // namespace
}  // namespace tmn
