#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/scrolbar.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/chain_header_panel.h"
#include "gui/chain/main_panel.h"
#include "gui/chain/skin_resources.h"
#include "gui/controls/knob.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/test_panels.h"
#include "tests/support/log_capture.h"
#include "tests/support/product/test_product_engine.h"

namespace tmn::test {
namespace {

// One engine with its column in its own frame of the editor size, as one plug-in instance has.
class EditorInstance {
public:
    explicit EditorInstance(int x) {
        bridge().serveEngine(engine.get());
        engine->insertModuleLast(TestProductEngine::kGainRow);
        engine->OnGetEditorSize(width, height);
        frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(x, 0), wxDefaultSize, wxBORDER_NONE);
        frame->SetClientSize(width, height);
        frame->Show();
    }
    ~EditorInstance() {
        engine->OnDestroyGUI();
        frame->Destroy();
        pumpUntilIdle();
        bridge().serveEngine(nullptr);
    }
    EditorInstance(const EditorInstance&) = delete;
    EditorInstance& operator=(const EditorInstance&) = delete;

    WxGuiBridge& bridge() { return dynamic_cast<WxGuiBridge&>(engine->getGuiBridge()); }
    TMNGUI* column() { return bridge().mainPanel(); }
    void show() { engine->createGUI(frame); }

    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    wxFrame* frame = nullptr;
    int width = 0;   // the editor size the engine reports
    int height = 0;  //
};

// Two instances in one process: the second construction loads nothing again and logs the same lines; both columns
// rebuild on their own chain edits and their knobs act on their own engines. The scroll bar lies inside the editor
// rectangle at x 750.
TEST(ColumnProcessTest, TwoEnginesShowTwoColumnsFromOneResourceLoad) {
    ScopedPanelCreator gainCreator = installTestPanel<TestGainPanel>("test_gain");
    EditorInstance first(0);
    EditorInstance second(820);
    LogCapture log;
    first.show();
    second.show();
    pumpUntilIdle();
    ASSERT_NE(first.column(), nullptr);
    ASSERT_NE(second.column(), nullptr);
    ASSERT_NE(first.column(), second.column());
    const std::vector<std::string> texts = log.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Loading custom XML handlers..."), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "XRC file load = Ok"), 2);

    for (EditorInstance* instance : {&first, &second}) {
        const wxRect editor(0, 0, instance->width, instance->height);
        const wxRect bar = instance->column()->scrollBar()->GetRect();
        EXPECT_EQ(bar.x, 750);
        EXPECT_TRUE(editor.Contains(bar)) << bar.x << "," << bar.y << " " << bar.width << "x" << bar.height;
        EXPECT_NE(instance->column()->chainHeader()->inputLevelKnob(), nullptr);
    }

    const int firstRebuilds = first.column()->rebuildCount();
    const int secondRebuilds = second.column()->rebuildCount();
    second.engine->insertModuleLast(TestProductEngine::kGainRow);
    ASSERT_TRUE(pumpUntil([&] { return second.column()->rebuildCount() == secondRebuilds + 1; }));
    pumpUntilIdle();
    EXPECT_EQ(first.column()->rebuildCount(), firstRebuilds);
    ASSERT_EQ(second.engine->chainModules().size(), 2u);
    EXPECT_EQ(second.column()->columnPanels()[2],
              dynamic_cast<wxWindow*>(second.engine->chainModules().back()->getPanel()));

    first.engine->insertModuleLast(TestProductEngine::kGainRow);
    ASSERT_TRUE(pumpUntil([&] { return first.column()->rebuildCount() == firstRebuilds + 1; }));
    auto* firstPanel = dynamic_cast<TestGainPanel*>(first.engine->chainModules().front()->getPanel());
    ASSERT_NE(firstPanel, nullptr);
    firstPanel->knob()->setValue(7.0);
    wxScrollEvent turn(wxEVT_SCROLL_THUMBTRACK, XRCID("IDS_TEST_GAIN"));
    turn.SetEventObject(firstPanel->knob());
    firstPanel->GetEventHandler()->ProcessEvent(turn);
    float firstFactor = 0.0f;
    float secondFactor = 0.0f;
    first.engine->chainModules().front()->getParameter(TestGainPanel::kFactorId, &firstFactor);
    second.engine->chainModules().front()->getParameter(TestGainPanel::kFactorId, &secondFactor);
    EXPECT_FLOAT_EQ(firstFactor, 7.0f);
    EXPECT_NE(secondFactor, 7.0f);
}

// A missing resource file (its folder too) is an error line, not a toolkit assertion: the file is never read as a
// wildcard mask over a folder that cannot be opened.
TEST(ColumnProcessTest, AMissingSkinFileIsALogLineAndLoadsNothing) {
    const LogCapture log;
    EXPECT_FALSE(loadSkinResourceFile("/nonexistent-tmn-folder/skins/resource.xrc"));
    EXPECT_TRUE(log.containsText(
        "The skin resource file /nonexistent-tmn-folder/skins/resource.xrc is missing or cannot be read"));
}

// The toolkit's stock handlers are registered with the skinned ones, but not every handler: a resource of stock
// controls loads, a notebook (whose handler is not among them) does not.
TEST(ColumnProcessTest, StockHandlersWithoutTheRest) {
    ASSERT_TRUE(loadSkinResourcesOnce());
    const char* resource = R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxFrame" name="IDS_STOCK_FRAME">
    <object class="wxBoxSizer">
      <orient>wxVERTICAL</orient>
      <object class="sizeritem"><object class="wxButton" name="IDS_STOCK_BUTTON"><label>OK</label></object></object>
      <object class="sizeritem"><object class="wxStaticText"><label>Text</label></object></object>
      <object class="sizeritem"><object class="wxCheckBox"><label>Box</label></object></object>
      <object class="sizeritem"><object class="wxChoice"/></object>
      <object class="sizeritem"><object class="wxGauge"/></object>
      <object class="sizeritem"><object class="wxScrollBar"/></object>
    </object>
  </object>
  <object class="wxFrame" name="IDS_NOTEBOOK_FRAME">
    <object class="wxNotebook" name="IDS_STOCK_NOTEBOOK"/>
  </object>
</resource>)";
    wxStringInputStream input(wxString::FromUTF8(resource));
    auto* document = new wxXmlDocument;
    ASSERT_TRUE(document->Load(input));
    ASSERT_TRUE(wxXmlResource::Get()->LoadDocument(document, "stock_handlers_test"));
    wxFrame* stock = wxXmlResource::Get()->LoadFrame(nullptr, "IDS_STOCK_FRAME");
    ASSERT_NE(stock, nullptr);
    EXPECT_NE(stock->FindWindow(XRCID("IDS_STOCK_BUTTON")), nullptr);
    stock->Destroy();
    wxFrame* notebookFrame = wxXmlResource::Get()->LoadFrame(nullptr, "IDS_NOTEBOOK_FRAME");
    ASSERT_NE(notebookFrame, nullptr);
    EXPECT_EQ(notebookFrame->FindWindow(XRCID("IDS_STOCK_NOTEBOOK")), nullptr);
    notebookFrame->Destroy();
    pumpUntilIdle();
    EXPECT_TRUE(wxXmlResource::Get()->Unload("stock_handlers_test"));
}

}  // namespace
}  // namespace tmn::test
