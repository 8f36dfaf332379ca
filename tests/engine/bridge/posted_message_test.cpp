#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"

namespace tmn::test {
namespace {

// A headless bridge that counts the service requests.
class CountingBridge : public NullGuiBridge {
public:
    void requestGuiService() override { ++requests; }
    int requests = 0;
};

TEST(PostedMessage, ShownInOrderOnlyWhenTheGuiThreadDrainsThem) {
    ScriptedMessagePresenter presenter;
    CountingBridge bridge;
    bridge.postMessage(msg::kOk | msg::kIconHand, "first");
    bridge.postMessage(msg::kOk, "second");
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(bridge.requests, 2);

    bridge.showPostedMessages();
    ASSERT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(presenter.shown[0].style, msg::kOk | msg::kIconHand);
    EXPECT_EQ(presenter.shown[0].text, "first");
    EXPECT_EQ(presenter.shown[1].text, "second");

    bridge.showPostedMessages();
    EXPECT_EQ(presenter.shown.size(), 2u);
}

// A box equal to one still waiting is not queued again; one shown already may be posted anew. At most
// kPostedMessageLimit boxes wait; the rest are only logged.
TEST(PostedMessage, EqualBoxesWaitOnceAndTheQueueIsBounded) {
    ScriptedMessagePresenter presenter;
    CountingBridge bridge;
    bridge.postMessage(msg::kOk, "format");
    bridge.postMessage(msg::kOk, "format");
    bridge.postMessage(msg::kOk | msg::kIconHand, "format");
    EXPECT_EQ(bridge.requests, 2);
    bridge.showPostedMessages();
    ASSERT_EQ(presenter.shown.size(), 2u);
    bridge.postMessage(msg::kOk, "format");
    for (std::size_t k = 0; k < 3 * EngineGuiBridge::kPostedMessageLimit; ++k)
        bridge.postMessage(msg::kOk, "box " + std::to_string(k));
    presenter.shown.clear();
    bridge.showPostedMessages();
    ASSERT_EQ(presenter.shown.size(), EngineGuiBridge::kPostedMessageLimit);
    EXPECT_EQ(presenter.shown.front().text, "format");
    EXPECT_EQ(presenter.shown.back().text, "box " + std::to_string(EngineGuiBridge::kPostedMessageLimit - 2));
}

// A box posted while a posted box is shown, and a show asked for from that box's modal loop, wait until it closes:
// the boxes never nest.
TEST(PostedMessage, BoxesPostedWhileOneIsShownFollowItWithoutNesting) {
    CountingBridge bridge;
    struct NestingPresenter : MessagePresenter {
        CountingBridge* bridge = nullptr;
        std::vector<std::string> shown;
        int deepest = 0;
        int present(int, const std::string&, const std::string& text) override {
            shown.push_back(text);
            deepest = std::max(deepest, openMessageBoxCount());
            if (text == "first") {
                bridge->postMessage(msg::kOk, "second");
                bridge->showPostedMessages();
            }
            return msg::kOk;
        }
    } presenter;
    presenter.bridge = &bridge;
    ScopedMessagePresenter scope(presenter);
    bridge.postMessage(msg::kOk, "first");
    bridge.showPostedMessages();
    EXPECT_EQ(presenter.shown, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(presenter.deepest, 1);
}

TEST(PostedMessage, TheRecordingBridgeKeepsTheWholeText) {
    ScriptedMessagePresenter presenter;
    RecordingGuiBridge bridge;
    const std::string longText(300, 'x');
    bridge.postMessage(msg::kOk, longText);
    ASSERT_EQ(bridge.postedMessages().size(), 1u);
    EXPECT_EQ(bridge.postedMessages()[0].text, longText);
    EXPECT_EQ(bridge.count(GuiCallKind::postMessage), 1u);
    EXPECT_EQ(bridge.call(0).first, msg::kOk);
    EXPECT_TRUE(presenter.shown.empty());
}

}  // namespace
}  // namespace tmn::test
