#include <wx/frame.h>
#include <wx/scrolbar.h>

#include "gui/chain/drag_overlay.h"
#include "gui/chain/panel_commands.h"
#include "tests/gui/chain_commands/commands_fixture.h"

namespace tmn::test {
namespace {

// A point at x, y of a window, in screen coordinates.
wxPoint dragScreenPoint(wxWindow& window, int x, int y) { return window.ClientToScreen(wxPoint(x, y)); }

// The server's pixels of the column's view, written as the named screenshot, equal the panels' buffers composed at
// their places. GTK draws the scroll bar, so its strip is left out.
::testing::AssertionResult columnViewMatchesServer(const std::string& name, TMNGUI& column) {
    for (wxWindow* panel : column.columnPanels())
        if (panel->IsShownOnScreen()) waitForPaint(*panel);
    const qwxBitmap grabbed = grabFromServer(column);
    const wxScrollBar* bar = column.scrollBar();
    const int width = bar && bar->IsShown() ? bar->GetPosition().x : grabbed.width();
    if (width <= 0 || width > grabbed.width() || grabbed.height() <= 0)
        return ::testing::AssertionFailure() << "grab of " << grabbed.width() << " x " << grabbed.height();
    qwxBitmap view(width, grabbed.height());
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < width; ++x) view.at(x, y) = grabbed.at(x, y);
    writeScreenshot(name, view);
    qwxBitmap composed(width, grabbed.height());
    for (wxWindow* panel : column.columnPanels()) {
        const qwxBitmap part = composeFromBuffers(*panel);
        const wxPoint at = panel->GetPosition();
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width() && x < width; ++x)
                if (at.y + y >= 0 && at.y + y < composed.height()) composed.at(x, at.y + y) = part.at(x, y);
    }
    return samePixels(name, composed, view);
}

TEST_F(ChainCommandsTest, DragFromTheThirdPanelToTheHeaderMovesItFirst) {
    const std::vector<qwxModuleCore*> before = modules();
    qwxModulePanel* third = panelAt(2);
    PanelCommands& commands = third->panelCommands();
    wxWindow* header = column->columnPanels()[0];
    mouseMoveTo(dragScreenPoint(*third, 10, 40));
    mouseDown();
    ASSERT_TRUE(commands.isDragging());
    EXPECT_TRUE(third->HasCapture());
    const wxPoint target = dragScreenPoint(*header, 10, 40);
    const wxPoint start = dragScreenPoint(*third, 10, 40);
    for (int step = 1; step <= 6; ++step) {
        mouseMoveTo(start + (target - start) * step / 6);
        EXPECT_TRUE(third->HasCapture()) << step;
    }
    qwxDragOverlay* overlay = commands.dragOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->IsShown());
    EXPECT_NE(wxWindow::FindFocus(), overlay);
    waitForPaint(*overlay);
    EXPECT_TRUE(expectScreenshot("chain_commands_drag", *overlay));
    EXPECT_TRUE(
        samePixels("chain_commands_drag_work", commands.dragFeedback().workImage(), composeFromBuffers(*overlay)));
    mouseUp();
    EXPECT_FALSE(commands.isDragging());
    EXPECT_FALSE(third->HasCapture());
    EXPECT_FALSE(overlay->IsShown());
    ASSERT_TRUE(pumpUntil([&] { return modules()[0] == before[2]; }));
    waitForColumn();
    EXPECT_EQ(modules(), (std::vector<qwxModuleCore*>{before[2], before[0], before[1]}));
    pumpUntilIdle();
    EXPECT_TRUE(columnViewMatchesServer("chain_commands_after_move", *column));
}

TEST_F(ChainCommandsTest, DropOntoItselfOrALostCaptureMovesNothing) {
    const std::vector<qwxModuleCore*> before = modules();
    qwxModulePanel* second = panelAt(1);
    const wxPoint start = dragScreenPoint(*second, 720, 30);
    mouseMoveTo(start);
    mouseDown();
    ASSERT_TRUE(second->panelCommands().isDragging());
    mouseMoveTo(start + wxPoint(0, 20));
    mouseUp();
    pumpUntilIdle();
    EXPECT_EQ(modules(), before);

    // Another panel, so that the press is no double click.
    qwxModulePanel* third = panelAt(2);
    mouseMoveTo(dragScreenPoint(*third, 5, 30));
    mouseDown();
    ASSERT_TRUE(third->panelCommands().isDragging());
    mouseMoveTo(dragScreenPoint(*column->columnPanels()[0], 10, 10));
    // What wx sends when another window takes the pointer grab.
    third->ReleaseMouse();
    wxMouseCaptureLostEvent lost(third->GetId());
    lost.SetEventObject(third);
    third->ProcessWindowEvent(lost);
    EXPECT_FALSE(third->panelCommands().isDragging());
    EXPECT_FALSE(third->HasCapture());
    mouseUp();
    pumpUntilIdle();
    EXPECT_EQ(modules(), before);
}

// A chain loaded while a panel is dragged (a program from MIDI, say) takes the dragged panel away: it gives the
// pointer back, and the next press on a panel of the new chain drags.
TEST_F(ChainCommandsTest, AChainLoadedDuringADragLeavesNoCapture) {
    qwxModulePanel* third = panelAt(2);
    mouseMoveTo(dragScreenPoint(*third, 10, 40));
    mouseDown();
    ASSERT_TRUE(third->panelCommands().isDragging());
    ASSERT_TRUE(third->HasCapture());
    std::vector<uint8_t> twoModules;
    {
        std::unique_ptr<TestProductEngine> other = TestProductEngine::make();
        for (int k = 0; k < 2; ++k) other->insertModuleLast(TestProductEngine::kGainRow);
        other->getChunk(twoModules);
    }
    ASSERT_TRUE(engine->setChunk(twoModules.data(), static_cast<int>(twoModules.size()), true));
    waitForChain(2);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    mouseUp();
    qwxModulePanel* second = panelAt(1);
    mouseMoveTo(dragScreenPoint(*second, 10, 40));
    mouseDown();
    EXPECT_TRUE(second->panelCommands().isDragging());
    mouseUp();
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    pumpUntilIdle();
}

}  // namespace
}  // namespace tmn::test
