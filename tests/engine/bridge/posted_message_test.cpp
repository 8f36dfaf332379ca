#include <gtest/gtest.h>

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
