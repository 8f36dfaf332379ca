#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/cabinet/speaker_settings.h"
#include "engine/bridge/scoped_panel_creator.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/controls/compose.h"
#include "tests/gui/harness/editor_frame.h"
#include "tests/gui/harness/test_panels.h"
#include "tests/gui/tweak_dialog/tweak_dialog_fixture.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

using Kind = TweakComponentKind;

// TestTweakPanel's records on the board: the dialog's four analyses, the input, the panel's five column records
// (columns 1 to 5; column 6 stays empty), its seven top-row records, the output in column 7; then the cabinet, the
// speakers and the microphone, which have no registration operation, added by the test.
constexpr int kTweakPanelLevel = 9;
constexpr int kTweakPanelOutput = 17;
constexpr int kTweakPanelRecords = 21;

// One "test_gain" module shown with TestTweakPanel in a main panel.
class TestPanelTweakDialog : public ::testing::Test {
protected:
    void SetUp() override {
        bridge().serveEngine(engine.get());
        engine->insertModuleLast(TestProductEngine::kGainRow);
        frame = showEditorFrame(*engine);
        gain = dynamic_cast<GainModule*>(engine->chainModules().at(0));
        panel = dynamic_cast<TestTweakPanel*>(gain->getPanel());
    }
    void TearDown() override {
        engine->OnDestroyGUI();
        frame->Destroy();
        pumpUntilIdle();
        bridge().serveEngine(nullptr);
    }
    WxGuiBridge& bridge() { return dynamic_cast<WxGuiBridge&>(engine->getGuiBridge()); }

    ScopedPanelCreator tweakCreator = installTestPanel<TestTweakPanel>("test_gain");
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    wxFrame* frame = nullptr;
    GainModule* gain = nullptr;
    TestTweakPanel* panel = nullptr;
};

bool sameImage(const qwxBitmap& a, const qwxBitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.at(x, y) == b.at(x, y))) return false;
    return true;
}

struct KindClickCase {
    int record;
    Kind kind;
    std::vector<OpenedWindow> opens;
    bool prepared;  // the module is unprepared and prepared once afterwards
};

// Every kind opens its window (the picture nothing; the level's null label gives an empty title); the module is
// prepared again exactly after the kinds that change the circuit; the transformer's Cancel prepares nothing, its OK
// prepares once; a speaker edit recomposes the board with the icon of the new count.
TEST_F(TestPanelTweakDialog, EveryKindOpensItsWindowAndPreparesAsItsKindSays) {
    ASSERT_NE(panel, nullptr);
    CabinetSettings cabinet{0.5f, 0.6f, 0.3f, 4, {}};
    std::int32_t speakerType = 2;
    MikingSettings miking{0.1f, 0.0f, 0.0f, 1, 3, {}};
    ScriptedChooser chooser;
    chooser.choices = {std::nullopt, 2};
    const KindClickCase cases[] = {
        {5, Kind::Picture, {}, false},
        {6, Kind::Filter, {{"TweakModuleGenfilter", "Input filter"}}, false},
        {7, Kind::TubeStage, {{"TweakModuleTubeV2", "V1"}}, true},
        {8, Kind::Tonestack, {{"TweakModuleTonestack", "Tone stack"}}, true},
        {9, Kind::Level, {{"TweakModuleDB", ""}}, false},
        {10, Kind::PowerSupply, {{"TweakModulePowerSupply", "Power supply"}}, true},
        {11, Kind::OutputTransformer, {}, false},
        {11, Kind::OutputTransformer, {}, true},
        {12, Kind::FeedbackLoop, {{"TweakModuleNFB", "Feedback loop (NFB)"}}, true},
        {0, Kind::FrequencyResponse, {{"TweakModuleFrequencyResponse", "Frequency response"}}, false},
        {1, Kind::ThdAnalysis, {{"TweakModuleThdAnalysis", "Harmonic Distortion Analysis"}}, false},
        {2, Kind::Oscilloscope, {{"TweakModuleOscilloscope", "Oscilloscope"}}, false},
        {3, Kind::ImpulseResponse, {{"TweakModuleIR", "Save as IR..."}}, false},
        {18, Kind::CabinetSize, {{"TweakModuleCabinetBox", "Cabinet size"}}, true},
        {19, Kind::Speakers, {{"TweakModuleSpeakers", "Speakers"}}, true},
        {20, Kind::Microphone, {{"TweakModuleMiking", "Microphone"}}, true},
    };
    TweakDialogRun run([&](tweakModuleDialog& dialog) {
        TweakBoard& board = dialog.board();
        ASSERT_EQ(board.count(), kTweakPanelRecords);
        const TweakComponent& level = board.at(kTweakPanelLevel);
        const TweakComponent& output = board.at(kTweakPanelOutput);
        EXPECT_EQ(level.column, 5);
        EXPECT_EQ(output.column, 7) << "the panel raised the counter after its level";
        EXPECT_EQ(output.x - level.x, 48) << "the empty column 6 takes no room";
        for (const KindClickCase& c : cases) {
            SCOPED_TRACE(static_cast<int>(c.kind));
            ASSERT_EQ(board.at(c.record).kind, c.kind);
            const int prepares = gain->prepareCount;
            const int unprepares = gain->unprepareCount;
            const qwxBitmap before = composeFromBuffers(*dialog.boardArea());
            EXPECT_EQ(run.click(dialog, c.record), c.opens);
            EXPECT_EQ(gain->unprepareCount - unprepares, c.prepared ? 1 : 0);
            EXPECT_EQ(gain->prepareCount - prepares, c.prepared ? 1 : 0);
            if (c.kind == Kind::Speakers) {
                pumpUntilIdle();
                EXPECT_FALSE(sameImage(before, composeFromBuffers(*dialog.boardArea())))
                    << "the icon follows the speaker count";
            }
        }
    });
    run.beforeShow = [&](tweakModuleDialog& dialog) {
        TweakBoard& board = dialog.board();
        ASSERT_TRUE(board.addComponent({.kind = Kind::CabinetSize, .targets = {.cabinet = &cabinet}},
                                       "tweak_cabinet_box.png", true));
        ASSERT_TRUE(
            board.addComponent({.kind = Kind::Speakers, .targets = {.cabinet = &cabinet, .speakerType = &speakerType}},
                               "tweak_speakers_1.png", true));
        ASSERT_TRUE(board.addComponent({.kind = Kind::Microphone, .targets = {.miking = &miking}},
                                       "tweak_mike_none.png", true));
    };
    EXPECT_TRUE(engine->OnShowTweakDialog(panel));
    EXPECT_TRUE(run.driven);
    EXPECT_EQ(panel->transformerSize, 2);
}

}  // namespace
}  // namespace tmn::test
