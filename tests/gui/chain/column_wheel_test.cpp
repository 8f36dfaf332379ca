#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/scrolbar.h>

#include "engine/generic_native.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/main_panel.h"
#include "gui/controls/knob.h"
#include "gui/models/column_layout.h"
#include "gui/models/column_scrolling.h"
#include "gui/start_gui_layer.h"
#include "tests/gui/harness/editor_frame.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

// A window that uses the wheel itself: it takes every wheel event and counts it.
class WheelTakingWindow : public wxWindow {
public:
    explicit WheelTakingWindow(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxPoint(40, 40), wxSize(20, 20)) {
        Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent&) { ++taken; });
    }
    int taken = 0;
};

// A chain of six of the product's panels, taller than the view, in an editor frame.
class ColumnWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        startGuiLayer();
        bridge().serveEngine(engine.get());
        for (const char* name : {"amp_01", "fx_01", "fx_tremolo", "delay", "pre_01", "eq8"}) {
            const int row = rowOfModule(name);
            ASSERT_GE(row, 0) << name;
            engine->insertModuleLast(row);
        }
        frame = showEditorFrame(*engine, wxPoint(10, 10));
        column = bridge().mainPanel();
        ASSERT_NE(column, nullptr);
        ASSERT_EQ(column->columnPanels().size(), 1u + 6u + 1u) << "the header, six panels, empty slot 0";
        ASSERT_TRUE(column->scrollBar()->IsEnabled());
        ASSERT_EQ(column->scrollBar()->GetPageSize(), 1) << "the bar's page stays 1";
    }
    void TearDown() override {
        engine->OnDestroyGUI();
        if (frame) frame->Destroy();
        pumpUntilIdle();
        bridge().serveEngine(nullptr);
    }

    WxGuiBridge& bridge() { return dynamic_cast<WxGuiBridge&>(engine->getGuiBridge()); }
    int rowOfModule(const std::string& name) const {
        const std::vector<moduleCoreEntry>& registry = engine->getModuleRegistry();
        for (std::size_t row = 0; row < registry.size(); ++row)
            if (registry[row].name == name) return static_cast<int>(row);
        return -1;
    }
    int columnHeight() const {
        const wxScrollBar* bar = column->scrollBar();
        return bar->GetRange();
    }
    int lowestOffset() const { return -(columnHeight() - kColumnViewHeight); }
    // A wheel event of `notches` (positive up the column) as wx delivers it to the window under the pointer.
    static void turnWheelOver(wxWindow& window, int notches) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(&window);
        wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        wheel.m_wheelRotation = 120 * notches;
        wheel.m_wheelDelta = 120;
        wheel.m_linesPerAction = 3;
        window.GetEventHandler()->ProcessEvent(wheel);
        pumpUntilIdle();
    }
    // A scroll event of the bar as GTK reports it: the bar already at `position`.
    void barEvent(wxEventType type, int position) {
        wxScrollBar* bar = column->scrollBar();
        bar->SetThumbPosition(position);
        wxScrollEvent event(type, bar->GetId(), position, wxVERTICAL);
        event.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(event);
        pumpUntilIdle();
    }
    // The column's panels stand one under the other from the offset, and the thumb shows it.
    void expectColumnAt(int offset) {
        EXPECT_EQ(column->scrollOffset(), offset);
        EXPECT_EQ(column->scrollBar()->GetThumbPosition(), -offset);
        int y = offset;
        for (wxWindow* panel : column->columnPanels()) {
            EXPECT_EQ(panel->GetPosition().y, y);
            y += panel->GetSize().y;
        }
    }
    qwxKnob* firstKnobOf(wxWindow& panel) {
        for (wxWindow* child : panel.GetChildren())
            if (auto* knob = dynamic_cast<qwxKnob*>(child)) return knob;
        return nullptr;
    }

    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    wxFrame* frame = nullptr;
    TMNGUI* column = nullptr;
};

// A notch over any window of the column (a knob, a panel's face, the header, the bar) moves it 40 pixels, up or down,
// and never past its ends.
TEST_F(ColumnWheelTest, EveryNotchMovesOneRowWhereverThePointerIs) {
    const std::vector<wxWindow*> panels = column->columnPanels();
    qwxKnob* ampKnob = firstKnobOf(*panels[1]);
    qwxKnob* eqKnob = firstKnobOf(*panels[6]);
    ASSERT_NE(ampKnob, nullptr);
    ASSERT_NE(eqKnob, nullptr);
    turnWheelOver(*ampKnob, -1);
    expectColumnAt(-kColumnLineStep);
    turnWheelOver(*panels[2], -2);
    expectColumnAt(-3 * kColumnLineStep);
    turnWheelOver(*column->chainHeader(), 1);
    expectColumnAt(-2 * kColumnLineStep);
    turnWheelOver(*column->scrollBar(), -1);
    expectColumnAt(-3 * kColumnLineStep);
    turnWheelOver(*eqKnob, -100);
    expectColumnAt(lowestOffset());
    turnWheelOver(*eqKnob, 100);
    expectColumnAt(0);
    const float value = ampKnob->getValue();
    turnWheelOver(*ampKnob, -1);
    EXPECT_FLOAT_EQ(ampKnob->getValue(), value) << "the wheel scrolls, it turns no knob";
}

// A window of a panel that takes the wheel itself keeps it: the column does not move.
TEST_F(ColumnWheelTest, AControlThatUsesTheWheelKeepsIt) {
    auto* taker = new WheelTakingWindow(column->columnPanels()[3]);
    column->refreshModuleConfiguration(true);
    turnWheelOver(*taker, -1);
    EXPECT_EQ(taker->taken, 1);
    expectColumnAt(0);
}

// The bar's own events: a line (GTK has moved the bar by its step of 1) moves 40 pixels, a page the view's height, a
// drag of the thumb (or GTK's jump to a click in the track) goes where the thumb is.
TEST_F(ColumnWheelTest, BarLinesMoveOneRowAndPagesOneView) {
    barEvent(wxEVT_SCROLL_LINEDOWN, 1);
    expectColumnAt(-kColumnLineStep);
    barEvent(wxEVT_SCROLL_LINEDOWN, kColumnLineStep + 1);
    expectColumnAt(-2 * kColumnLineStep);
    barEvent(wxEVT_SCROLL_LINEUP, 2 * kColumnLineStep - 1);
    expectColumnAt(-kColumnLineStep);
    barEvent(wxEVT_SCROLL_PAGEDOWN, kColumnLineStep + 1);
    expectColumnAt(-kColumnLineStep - kColumnViewHeight);
    barEvent(wxEVT_SCROLL_PAGEUP, kColumnLineStep + kColumnViewHeight - 1);
    expectColumnAt(-kColumnLineStep);
    barEvent(wxEVT_SCROLL_THUMBTRACK, 300);
    expectColumnAt(-300);
    barEvent(wxEVT_SCROLL_LINEUP, 299);
    expectColumnAt(-300 + kColumnLineStep);
    barEvent(wxEVT_SCROLL_PAGEUP, 259);
    expectColumnAt(0);
    barEvent(wxEVT_SCROLL_PAGEDOWN, 1);
    barEvent(wxEVT_SCROLL_PAGEDOWN, 1);
    barEvent(wxEVT_SCROLL_PAGEDOWN, 1);
    expectColumnAt(lowestOffset());
}

// The real wheel through the X server (buttons 5 and 4): one notch down over a knob and one over the bar move the
// column 40 pixels each, one up moves it back.
TEST_F(ColumnWheelTest, TheServersWheelScrollsOverAKnobAndOverTheBar) {
    qwxKnob* knob = firstKnobOf(*column->columnPanels()[1]);
    ASSERT_NE(knob, nullptr);
    mouseMoveTo(knob->GetScreenPosition() + wxPoint(knob->GetSize().x / 2, knob->GetSize().y / 2));
    ASSERT_EQ(runCommand("xdotool click 5").exitCode, 0);
    ASSERT_TRUE(pumpUntil([&] { return column->scrollOffset() != 0; }));
    expectColumnAt(-kColumnLineStep);
    wxScrollBar* bar = column->scrollBar();
    mouseMoveTo(bar->GetScreenPosition() + wxPoint(bar->GetSize().x / 2, kColumnViewHeight - 20));
    ASSERT_EQ(runCommand("xdotool click 5").exitCode, 0);
    ASSERT_TRUE(pumpUntil([&] { return column->scrollOffset() != -kColumnLineStep; }));
    expectColumnAt(-2 * kColumnLineStep);
    ASSERT_EQ(runCommand("xdotool click 4").exitCode, 0);
    ASSERT_TRUE(pumpUntil([&] { return column->scrollOffset() != -2 * kColumnLineStep; }));
    expectColumnAt(-kColumnLineStep);
}

}  // namespace
}  // namespace tmn::test
