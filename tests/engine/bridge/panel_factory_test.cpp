/*
 * Checks the shared panel factory: creating by name answers null until a creator is registered,
 * hands the position through to that creator, and answers null again once it is unregistered.
 * Scoped creators for one name stack and unwind.
 */
#include "engine/bridge/panel_factory.h"

#include <memory>

#include "engine/bridge/scoped_panel_creator.h"

#include <gtest/gtest.h>

namespace tmn::test {
namespace {

// Keeps the position it was built with, so a test can tell which creator ran and what position it
// received.
class FakePanel : public ModulePanel {
public:
    explicit FakePanel(PanelPosition at) : position(at) {}
    PanelPosition position;
};

TEST(PanelFactory, AnswersNullWithoutCreatorAndUsesTheRegisteredOne) {
    PanelFactory& factory = PanelFactory::instance();
    // Nulls stand for the module core and the main panel because the fake creators ignore both.
    EXPECT_EQ(factory.create("amp_01", nullptr, nullptr, {0, 0}), nullptr);
    factory.registerCreator("amp_01", [](qwxModuleCore*, MainPanel*, PanelPosition at) { return new FakePanel(at); });
    EXPECT_TRUE(factory.hasCreator("amp_01"));
    // The caller owns the returned panel, so it is held in a unique_ptr.
    std::unique_ptr<ModulePanel> panel(factory.create("amp_01", nullptr, nullptr, {3, 40}));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(static_cast<FakePanel*>(panel.get())->position.y, 40);
    EXPECT_EQ(factory.create("amp_03", nullptr, nullptr, {0, 0}), nullptr);
    // The factory is one instance for the whole test run, so the creator is removed to leave
    // nothing behind for later tests.
    factory.unregisterCreator("amp_01");
    EXPECT_EQ(factory.create("amp_01", nullptr, nullptr, {0, 0}), nullptr);
}

// Scopes nest: each end restores what its start replaced, the outermost one leaves no creator behind.
TEST(PanelFactory, ScopedCreatorRestoresThePreviousCreatorOrNone) {
    PanelFactory& factory = PanelFactory::instance();
    const auto yOf = [&factory] {
        std::unique_ptr<ModulePanel> panel(factory.create("amp_02", nullptr, nullptr, {0, 0}));
        return panel ? static_cast<FakePanel*>(panel.get())->position.y : -1;
    };
    {
        ScopedPanelCreator outer("amp_02", [](qwxModuleCore*, MainPanel*, PanelPosition) {
            return new FakePanel({0, 1});
        });
        EXPECT_EQ(yOf(), 1);
        {
            ScopedPanelCreator inner("amp_02", [](qwxModuleCore*, MainPanel*, PanelPosition) {
                return new FakePanel({0, 2});
            });
            EXPECT_EQ(yOf(), 2);
        }
        EXPECT_EQ(yOf(), 1);
    }
    EXPECT_FALSE(factory.hasCreator("amp_02"));
    EXPECT_EQ(yOf(), -1);
}

}  // namespace
}  // namespace tmn::test
