/*
 * Drives each amp module's tweak dialog through the GUI harness and checks what its editors
 * change. ShownModule builds a module with its panel, and a TweakDialogRun's callback runs inside
 * the dialog once OnShowTweakDialog opens it. An editor opened by a board click is answered by
 * run.nested, which driveEditor fills with checks that run inside that editor. Records are found
 * by their offset in the module's preset data and matched to board components by address, so an
 * edit can be checked on the record and on the live stage separately.
 */
#include <cmath>
#include <cstddef>
#include <functional>

#include <gtest/gtest.h>
#include <wx/window.h>

#include "dsp/valve/tube.h"
#include "gui/tweak/tweak_module_db.h"
#include "gui/tweak/tweak_module_tube_v2.h"
#include "modules/amps/amp_09.h"
#include "modules/amps/amp_10.h"
#include "modules/family/layout_module.h"
#include "modules/power_amps/power_01.h"
#include "modules/preamps/pre_07.h"
#include "platform/decibels.h"
#include "tests/gui/harness/shown_module.h"
#include "tests/gui/tweak_dialog/tweak_dialog_fixture.h"

namespace tmn::test {
namespace {

// Window id used to find and press the Apply button inside the tube editor.
constexpr int kTubeApplyButton = 10018;

// Throws std::bad_cast if the shown module is not a LayoutModule, so a wrong module fails the test
// instead of yielding null.
LayoutModule& layoutOf(ShownModule& shown) { return dynamic_cast<LayoutModule&>(*shown.module); }

// The board index of the component that edits the record, or -1.
int componentOf(tweakModuleDialog& dialog, const void* record) {
    // Compares addresses only: a component matches when its tube target or its level target points
    // at the record, and the first matching index is returned.
    const TweakBoard& board = dialog.board();
    for (int k = 0; k < board.count(); ++k) {
        const TweakTargets& targets = board.at(k).targets;
        if (targets.tube == record || targets.levelDb == record) return k;
    }
    return -1;
}

// Answers the editor a click opens: shows it and runs `drive` inside it once it is painted, then closes it.
template <class Editor>
std::function<int(wxDialog&)> driveEditor(const std::function<void(Editor&)>& drive) {
    return [drive](wxDialog& shown) -> int {
        // Any other dialog is cancelled, so an unexpected window cannot leave the test stuck in a
        // modal loop.
        auto* editor = dynamic_cast<Editor*>(&shown);
        if (!editor) return wxID_CANCEL;
        // Deferred so drive runs only once the editor's own modal loop is handling events.
        // pumpUntilIdle lets pending paints and layout finish first, and EndModal(0) then ends
        // that loop.
        editor->CallAfter([editor, drive] {
            pumpUntilIdle();
            drive(*editor);
            editor->EndModal(0);
        });
        return static_cast<int>(wxID_NONE);
    };
}

void pressEditorButton(wxDialog& editor, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    // The event's source is the button found by id, so a handler that checks the source sees the
    // real control.
    click.SetEventObject(editor.FindWindow(id));
    editor.GetEventHandler()->ProcessEvent(click);
}

// Apply in the editor of pre_07's fourth stage reaches the fourth live stage while the editor is still open.
TEST(AmpSidePanelTweaks, ApplyOnPre07FourthStageReachesItsLiveStage) {
    ShownModule shown("pre_07");
    ASSERT_NE(shown.tablePanel(), nullptr);
    // The byte offset of stage4 in the preset data is the key for both the stored record and the
    // live tube it feeds.
    constexpr int kFourth = offsetof(Pre07PresetData, stage4);
    TubeParameters* record = layoutOf(shown).record<TubeParameters>(kFourth);
    qwxTube* live = layoutOf(shown).liveTube(kFourth);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(live, nullptr);
    // 25 above the current value, so the new supply cannot equal what the live stage already
    // holds.
    const float supply = record->supply + 25.0f;
    bool applied = false;
    TweakDialogRun run([&](tweakModuleDialog& dialog) {
        const int fourth = componentOf(dialog, record);
        ASSERT_GE(fourth, 0);
        EXPECT_EQ(dialog.board().at(fourth).targets.liveStages, live);
        // Set before the click, so the editor this click opens is answered by these checks.
        run.nested = driveEditor<TweakModuleTubeV2>([&](TweakModuleTubeV2& editor) {
            EXPECT_TRUE(editor.FindWindow(kTubeApplyButton)->IsEnabled());
            editor.slider(TubeSlider::Supply)->setValue(supply);
            // Moving the slider writes straight into the record.
            EXPECT_FLOAT_EQ(record->supply, supply);
            EXPECT_NE(live->parameters().supply, supply) << "only Apply reaches the stage";
            pressEditorButton(editor, kTubeApplyButton);
            EXPECT_FLOAT_EQ(live->parameters().supply, supply);
            applied = true;
        });
        // The click must open exactly one window: the tube editor titled Triode.
        EXPECT_EQ(run.click(dialog, fourth), (std::vector<OpenedWindow>{{"TweakModuleTubeV2", "Triode"}}));
    });
    EXPECT_TRUE(shown.engine->OnShowTweakDialog(shown.tablePanel()));
    EXPECT_TRUE(run.driven);
    EXPECT_TRUE(applied);
}

// Apply is enabled for power_01's input stage and disabled for its output stage (live 0).
TEST(AmpSidePanelTweaks, ApplyIsEnabledOnlyForLiveStages) {
    struct ApplyCase {
        int record;
        bool enabled;
    };
    // Each case pairs an offset into Power01PresetData with the Apply state expected in that
    // stage's editor.
    const ApplyCase cases[] = {
        {offsetof(Power01PresetData, inputStage), true},
        {offsetof(Power01PresetData, outputStage), false},
    };
    ShownModule shown("power_01");
    ASSERT_NE(shown.tablePanel(), nullptr);
    int checked = 0;
    TweakDialogRun run([&](tweakModuleDialog& dialog) {
        for (const ApplyCase& c : cases) {
            const int index = componentOf(dialog, layoutOf(shown).record<TubeParameters>(c.record));
            ASSERT_GE(index, 0);
            // Reassigned on each pass before the click. The lambda reads c by reference, which
            // stays valid because the editor runs inside run.click.
            run.nested = driveEditor<TweakModuleTubeV2>([&](TweakModuleTubeV2& editor) {
                EXPECT_EQ(editor.FindWindow(kTubeApplyButton)->IsEnabled(), c.enabled) << c.record;
                ++checked;
            });
            run.click(dialog, index);
        }
    });
    EXPECT_TRUE(shown.engine->OnShowTweakDialog(shown.tablePanel()));
    // Two checks prove that both clicks opened a tube editor; a dialog of another type is
    // cancelled and would leave the count short.
    EXPECT_EQ(checked, 2);
}

// Raising amp_10's headroom by 6 dB in the level editor multiplies the gain after the clipper by gainFromDb(6) (a
// doubling within rounding) and divides the gain before it by as much, at once, with no preparation in between.
TEST(AmpSidePanelTweaks, Amp10HeadroomActsAtOnce) {
    ShownModule shown("amp_10");
    ASSERT_NE(shown.tablePanel(), nullptr);
    auto& amp = dynamic_cast<amp_10&>(*shown.module);
    // Headroom is a plain float record, which componentOf finds through a component's levelDb
    // target.
    float* headroom = amp.record<float>(offsetof(Amp10PresetData, headroom));
    ASSERT_NE(headroom, nullptr);
    // Snapshot taken before the dialog opens, for comparison with the levels read inside the
    // editor.
    const ClipperLevels before = amp.clipperLevels();
    const float raised = *headroom + 6.0f;
    bool edited = false;
    TweakDialogRun run([&](tweakModuleDialog& dialog) {
        const int level = componentOf(dialog, headroom);
        ASSERT_GE(level, 0);
        run.nested = driveEditor<TweakModuleDB>([&](TweakModuleDB& editor) {
            editor.slider()->setValue(raised);
            // A thumb-track event is a drag step, not a release, so the clipper levels must change
            // during the drag itself.
            wxScrollEvent step(wxEVT_SCROLL_THUMBTRACK, editor.slider()->GetId(), static_cast<int>(raised), 0);
            step.SetEventObject(editor.slider());
            editor.slider()->GetEventHandler()->ProcessEvent(step);
            const ClipperLevels after = amp.clipperLevels();
            const float factor = gainFromDb(6.0f);
            EXPECT_NEAR(factor, 2.0f, 0.005f);
            // Tolerances are relative (1e-5 of the new value), so they scale with whatever gain
            // the preset holds.
            EXPECT_NEAR(after.gain, before.gain * factor, 1e-5f * after.gain);
            EXPECT_NEAR(after.inverse, before.inverse / factor, 1e-5f * after.inverse);
            EXPECT_EQ(after.feedback, before.feedback);
            edited = true;
        });
        EXPECT_EQ(
            run.click(dialog, level),
            (std::vector<OpenedWindow>{{"TweakModuleDB", "Clipping diode headroom. Greater value = less clipping."}}));
    });
    EXPECT_TRUE(shown.engine->OnShowTweakDialog(shown.tablePanel()));
    EXPECT_TRUE(edited);
    // The raised value stays in the record after the editor and the dialog have closed.
    EXPECT_FLOAT_EQ(*headroom, raised);
}

// amp_09's board, the largest list (19 registrations), fits its area: every icon inside it.
TEST(AmpSidePanelTweaks, Amp09BoardFits) {
    ShownModule shown("amp_09");
    ASSERT_NE(shown.tablePanel(), nullptr);
    TweakDialogRun run([&](tweakModuleDialog& dialog) {
        const TweakBoard& board = dialog.board();
        const wxSize area = dialog.boardArea()->GetClientSize();
        int placed = 0;
        for (int k = 0; k < board.count(); ++k) {
            const TweakComponent& component = board.at(k);
            // Components with no place on the board are skipped and not counted.
            if (!component.placed()) continue;
            ++placed;
            // The checks treat x and y as the icon's centre, so each edge is the centre minus or
            // plus half the icon's size. With integer halves, an odd size rounds toward the
            // centre.
            const int halfWidth = component.icon.width() / 2;
            const int halfHeight = component.icon.height() / 2;
            EXPECT_GE(component.x - halfWidth, 0) << k;
            EXPECT_GE(component.y - halfHeight, 0) << k;
            EXPECT_LE(component.x + halfWidth, area.x) << k;
            EXPECT_LE(component.y + halfHeight, area.y) << k;
        }
        // At least 19 placed icons, so a board that dropped registrations cannot pass simply by
        // having fewer icons to fit.
        EXPECT_GE(placed, 19);
        EXPECT_TRUE(expectScreenshot("panels_amps_tweak_amp_09", *dialog.boardArea()));
    });
    EXPECT_TRUE(shown.engine->OnShowTweakDialog(shown.tablePanel()));
    EXPECT_TRUE(run.driven);
}

}  // namespace
}  // namespace tmn::test
