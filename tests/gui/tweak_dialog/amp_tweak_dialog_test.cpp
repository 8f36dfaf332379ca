#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "gui/controls/compose.h"
#include "gui/controls/push_button.h"
#include "modules/family/layout_module.h"
#include "tests/gui/harness/shown_module.h"
#include "tests/gui/tweak_dialog/tweak_dialog_fixture.h"

namespace tmn::test {
namespace {

using namespace std::chrono_literals;

constexpr int kAmp01TransformerOffset = 1168;
constexpr int kAmp01StageOneOffset = 548;

// Presses the panel's tweak button through the X server and waits until the dialog it opens has been driven; the
// dialog's modal loop runs inside the press, so the run's drive releases the button first.
void pressTweakButton(qwxModulePanel& panel, TweakDialogRun& run) {
    ASSERT_NE(panel.tweakButton(), nullptr);
    const wxRect button = panel.tweakButton()->GetScreenRect();
    wxUIActionSimulator simulator;
    simulator.MouseMove(button.GetPosition() + wxSize(button.width / 2, button.height / 2));
    pumpUntilIdle();
    simulator.MouseDown();
    EXPECT_TRUE(pumpUntil([&] { return run.driven; }, 50s));
    pumpUntilIdle();
}

// Moves the pointer off every window of the test.
void movePointerAway() { mouseMoveTo(wxPoint(1270, 1010)); }

int* transformerWord(qwxModuleCore* amp) {
    return &dynamic_cast<LayoutModule&>(*amp).record<TransformerSettings>(kAmp01TransformerOffset)->size;
}

// amp_01's dialog from its tweak button: the board at rest, a hover that repaints once and stays put within the
// icon, the framed caption, the whole dialog, and a second request from inside answered at once.
TEST(Amp01TweakDialog, BoardHoverAndCaption) {
    ShownModule shown("amp_01");
    ASSERT_NE(shown.tablePanel(), nullptr);
    TweakDialogRun run([&](tweakModuleDialog& dialog) {
        mouseUp();
        movePointerAway();
        EXPECT_EQ(dialog.GetId(), tweakModuleDialog::kWindowId);
        EXPECT_EQ(dialog.GetTitle(), "Module Tweak GUI");
        EXPECT_STREQ(dialog.GetClassInfo()->GetClassName(), L"tweakModuleDialog");
        EXPECT_EQ(dialog.GetParent(), shown.tablePanel());
        TweakBoardArea& area = *dialog.boardArea();
        EXPECT_EQ(area.GetPosition(), wxPoint(5, 5));
        EXPECT_EQ(area.GetClientSize(), wxSize(750, 402));
        EXPECT_EQ(dialog.board().count(), 20);
        EXPECT_EQ(dialog.board().hover(), -1);
        EXPECT_TRUE(expectScreenshot("tweak_board_amp_01", area));

        const int paints = area.paintCount();
        mouseMoveTo(TweakDialogRun::iconOnScreen(dialog, kAmp01StageOne));
        EXPECT_TRUE(pumpUntil([&] { return area.paintCount() > paints; }));
        pumpUntilIdle();
        EXPECT_EQ(dialog.board().hover(), kAmp01StageOne);
        EXPECT_EQ(area.paintCount(), paints + 1) << "entering an icon repaints once";
        mouseMoveTo(TweakDialogRun::iconOnScreen(dialog, kAmp01StageOne, 9, -7));
        EXPECT_EQ(dialog.board().hover(), kAmp01StageOne);
        EXPECT_EQ(area.paintCount(), paints + 1) << "moving within the icon does not repaint";

        const TubeParameters* stage =
            dynamic_cast<LayoutModule&>(*shown.module).record<TubeParameters>(kAmp01StageOneOffset);
        EXPECT_EQ(dialog.board().caption(kAmp01StageOne), "Preamp stage 1: " + qwxTube::typeName(stage->type));
        EXPECT_TRUE(expectScreenshot("tweak_board_amp_01_hover", area));
        writeScreenshot("tweak_dialog_amp_01", grabFromServer(dialog));

        const int tweakDialogs = run.tweakDialogs;
        EXPECT_TRUE(shown.engine->OnShowTweakDialog(shown.tablePanel()));
        EXPECT_EQ(run.tweakDialogs, tweakDialogs) << "one tweak dialog at a time";
        movePointerAway();
        EXPECT_EQ(dialog.board().hover(), -1);
    });
    pressTweakButton(*shown.tablePanel(), run);
    EXPECT_EQ(run.tweakDialogs, 1);
    EXPECT_TRUE(run.opened.empty());
}

struct Amp01ClickCase {
    int record;
    std::vector<OpenedWindow> opens;
};

// A click on each of amp_01's kinds opens its editor or analyser with its title; pictures open nothing.
TEST(Amp01TweakDialog, EveryKindOpensItsWindow) {
    ShownModule shown("amp_01");
    ASSERT_NE(shown.tablePanel(), nullptr);
    const Amp01ClickCase cases[] = {
        {kAmp01StageOne, {{"TweakModuleTubeV2", "Preamp stage 1"}}},
        {kAmp01StageTwo, {{"TweakModuleTubeV2", "Preamp stage 2"}}},
        {kAmp01Pentode, {{"TweakModuleTubeV2", "Poweramp pentode"}}},
        {kAmp01Tonestack, {{"TweakModuleTonestack", "Tonestack"}}},
        {kAmp01Character, {{"TweakModuleGenfilter", "Character"}}},
        {kAmp01PowerSupply, {{"TweakModulePowerSupply", "Power supply"}}},
        {kAmp01FrequencyResponse, {{"TweakModuleFrequencyResponse", "Frequency response"}}},
        {kAmp01ThdAnalysis, {{"TweakModuleThdAnalysis", "Harmonic Distortion Analysis"}}},
        {kAmp01Oscilloscope, {{"TweakModuleOscilloscope", "Oscilloscope"}}},
        {kAmp01ImpulseResponse, {{"TweakModuleIR", "Save as IR..."}}},
        {kAmp01Input, {}},
        {kAmp01Clean, {}},
    };
    TweakDialogRun run([&](tweakModuleDialog& dialog) {
        for (const Amp01ClickCase& c : cases) {
            EXPECT_EQ(run.click(dialog, c.record), c.opens) << dialog.board().caption(c.record);
            EXPECT_EQ(shown.engine->positionOfModule(shown.module, shown.module->getSerial()), 0);
        }
    });
    EXPECT_TRUE(shown.engine->OnShowTweakDialog(shown.tablePanel()));
    EXPECT_TRUE(run.driven);
}

// amp_03's feedback loop, in the top row after its power supply and transformer, opens the feedback editor.
TEST(Amp03TweakDialog, FeedbackLoopOpensTheFeedbackEditor) {
    ShownModule shown("amp_03");
    ASSERT_NE(shown.tablePanel(), nullptr);
    TweakDialogRun run([&](tweakModuleDialog& dialog) {
        const TweakBoard& board = dialog.board();
        int feedback = -1;
        for (int k = 0; k < board.count(); ++k)
            if (board.at(k).kind == TweakComponentKind::FeedbackLoop) feedback = k;
        ASSERT_GE(feedback, 0);
        EXPECT_EQ(board.at(feedback).targets.feedbackCoefficient,
                  dynamic_cast<LayoutModule&>(*shown.module).record<float>(1396));
        EXPECT_EQ(board.caption(feedback), "Negative feedback loop (NFB)");
        EXPECT_EQ(run.click(dialog, feedback), (std::vector<OpenedWindow>{{"TweakModuleNFB", "Feedback loop (NFB)"}}));
    });
    EXPECT_TRUE(shown.engine->OnShowTweakDialog(shown.tablePanel()));
    EXPECT_TRUE(run.driven);
}

// The transformer size goes through the chooser: Cancel keeps the word, OK with entry 3 writes 3; a word outside
// the list starts with no entry selected, and an OK without a selection (-1) writes nothing.
TEST(Amp01TweakDialog, TransformerChoiceWritesOnlyAConfirmedEntry) {
    ShownModule shown("amp_01");
    ASSERT_NE(shown.tablePanel(), nullptr);
    int* word = transformerWord(shown.module);
    *word = 1;
    ScriptedChooser chooser;
    chooser.choices = {std::nullopt, 3, -1};
    TweakDialogRun run([&](tweakModuleDialog& dialog) {
        EXPECT_TRUE(run.click(dialog, kAmp01Transformer).empty());
        EXPECT_EQ(*word, 1) << "Cancel";
        EXPECT_TRUE(run.click(dialog, kAmp01Transformer).empty());
        EXPECT_EQ(*word, 3) << "OK with entry 3";
        *word = 9;
        run.click(dialog, kAmp01Transformer);
        EXPECT_EQ(*word, 9) << "OK without a selection";
    });
    EXPECT_TRUE(shown.engine->OnShowTweakDialog(shown.tablePanel()));
    ASSERT_EQ(chooser.choiceRequests.size(), 3u);
    const ChoiceRequest& request = chooser.choiceRequests[0];
    EXPECT_EQ(request.message, "Please select transformer size");
    EXPECT_EQ(request.caption, "Transformer");
    EXPECT_EQ(request.choices,
              (std::vector<std::string>{"No output transformer", "Undermatched", "Slightly undermatched", "Matched",
                                        "Slightly overmatched", "Overmatched"}));
    EXPECT_EQ(request.selection, 1);
    EXPECT_EQ(chooser.choiceRequests[1].selection, 1);
    EXPECT_EQ(chooser.choiceRequests[2].selection, -1) << "a word outside 0-5 selects nothing";
}

}  // namespace
}  // namespace tmn::test
