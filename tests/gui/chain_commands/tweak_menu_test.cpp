/*
 * Checks that the tweak menu command, on a panel without a tweak button, goes to the engine's
 * tweak-dialog hook. The test builds its own engine and frame, then tears them down in reverse
 * order.
 */
#include "tests/gui/chain_commands/commands_fixture.h"

namespace tmn::test {
namespace {

// Records the tweak dialog requests instead of showing the dialog.
class TweakRecordingEngine : public TestProductEngine {
public:
    // Records the request and returns true without opening any dialog.
    bool OnShowTweakDialog(ModulePanel* panel) override {
        tweakRequests.push_back(panel);
        return true;
    }
    std::vector<ModulePanel*> tweakRequests;  // the panels asked for, in order
};

TEST(ChainCommandsTweak, TweakMenuWithoutTweakButtonReachesTheEngine) {
    // The scoped creator registers the test gain panel for "test_gain" while the test runs.
    ScopedPanelCreator gainCreator = installTestPanel<TestGainPanel>("test_gain");
    auto engine = std::make_unique<TweakRecordingEngine>();
    engine->LoadModuleCoreCategories();
    engine->LoadModuleCoreList();
    engine->OnInitialize();
    auto& bridge = dynamic_cast<WxGuiBridge&>(engine->getGuiBridge());
    // The GUI bridge serves this engine until it is set back to null at the end.
    bridge.serveEngine(engine.get());
    engine->insertModuleLast(TestProductEngine::kGainRow);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(0, 0), wxSize(800, 600), wxBORDER_NONE);
    frame->Show();
    engine->createGUI(frame);
    pumpUntilIdle();
    auto* panel = dynamic_cast<qwxModulePanel*>(engine->chainModules()[0]->getPanel());
    ASSERT_NE(panel, nullptr);
    // This module's panel has no tweak button, which is the case under test.
    EXPECT_EQ(panel->tweakButton(), nullptr);
    wxCommandEvent tweak(wxEVT_MENU, wxXmlResource::GetXRCID("IDS_TWEAK"));
    panel->ProcessWindowEvent(tweak);
    // Exactly one request, for this panel.
    EXPECT_EQ(engine->tweakRequests, std::vector<ModulePanel*>{panel});
    // GUI state is destroyed before the frame. A top-level Destroy is deferred to idle time, so
    // pumping lets it finish before the bridge is detached.
    engine->OnDestroyGUI();
    frame->Destroy();
    pumpUntilIdle();
    bridge.serveEngine(nullptr);
}

}  // namespace
}  // namespace tmn::test
