#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "gui/bridge/modal_guard.h"
#include "gui/chain/choose_module_dialog.h"
#include "gui/chain/midi_map_dialog.h"
#include "gui/chain/panel_commands.h"
#include "gui/controls/knob.h"
#include "gui/models/module_preset_file.h"
#include "platform/locks.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/gui/chain_commands/commands_fixture.h"

namespace tmn::test {
namespace {

// Drives the chooser dialogs shown while it lives: each runs the script once shown, recording what it listed.
class ChooserAnswers {
public:
    explicit ChooserAnswers(std::vector<ChooserScript> scripts)
        : scripts(std::move(scripts)), modal([this](wxDialog& dialog) { return answer(dialog); }) {}

    std::vector<int> openedOnCategory;                   // the last category when each chooser was shown
    std::vector<std::vector<int>> listed;                // the entries each listed before its answer
    std::function<void(chooseModuleDialog&)> whileOpen;  // runs inside each chooser before its answer

private:
    int answer(wxDialog& dialog) {
        auto* chooser = dynamic_cast<chooseModuleDialog*>(&dialog);
        if (!chooser || scripts.empty()) {
            ADD_FAILURE() << "unexpected dialog " << dialog.GetTitle().utf8_str() << " "
                          << dynamic_cast<wxMessageDialog*>(&dialog);
            return wxID_CANCEL;
        }
        const ChooserScript script = scripts.front();
        scripts.erase(scripts.begin());
        openedOnCategory.push_back(chooseModuleDialog::lastCategory());
        chooser->CallAfter([this, chooser, script] {
            if (script.category >= 0) {
                wxCommandEvent press(wxEVT_BUTTON, chooseModuleDialog::kFirstCategoryId + script.category);
                chooser->ProcessWindowEvent(press);
            }
            listed.push_back(chooser->shownEntries());
            if (whileOpen) whileOpen(*chooser);
            if (script.select < 0) {
                chooser->EndModal(wxID_CANCEL);
                return;
            }
            wxCommandEvent select(wxEVT_BUTTON, chooseModuleDialog::kFirstSelectId + script.select);
            chooser->ProcessWindowEvent(select);
        });
        return wxID_NONE;
    }

    std::vector<ChooserScript> scripts;  // answers, front first
    ExpectModal modal;                   // the harness's hook while this lives

public:
    MessageAnswers boxes;  // the description files the test rows lack
};

TEST_F(ChainCommandsTest, RightClicksOpenTheFaceMenuOnlyOnTheFace) {
    ScriptedPopupMenus menus;
    qwxModulePanel* panel = panelAt(1);
    panel->module()->setChannelMode(1);
    struct ClickCase {
        int x;
        bool menu;
    };
    for (const ClickCase& c :
         {ClickCase{31, false}, ClickCase{32, true}, ClickCase{718, true}, ClickCase{719, false}}) {
        SCOPED_TRACE(c.x);
        const std::size_t before = menus.menus.size();
        wxMouseEvent click(wxEVT_RIGHT_DOWN);
        click.SetPosition(wxPoint(c.x, 40));
        click.SetEventObject(panel);
        panel->ProcessWindowEvent(click);
        if (panel->HasCapture()) {
            wxMouseEvent release(wxEVT_RIGHT_UP);
            release.SetPosition(wxPoint(c.x, 40));
            panel->ProcessWindowEvent(release);
        }
        pumpUntilIdle();
        EXPECT_EQ(menus.menus.size(), before + (c.menu ? 1 : 0));
    }
    ASSERT_FALSE(menus.menus.empty());
    const ScriptedPopupMenus::Menu& shown = menus.menus.back();
    std::vector<std::string> labels;
    for (const ScriptedPopupMenus::Item& item : shown.items) {
        if (item.id == wxXmlResource::GetXRCID("IDS_FORCE_MONO")) {
            EXPECT_TRUE(item.checked);
        }
        if (item.id == wxXmlResource::GetXRCID("IDS_FORCE_STEREO")) {
            EXPECT_FALSE(item.checked);
        }
        labels.push_back(item.label);
    }
    EXPECT_GE(labels.size(), 10u);

    panel->module()->setChannelMode(2);
    menus.answers.push_back(wxXmlResource::GetXRCID("IDS_FORCE_MONO"));
    wxMouseEvent click(wxEVT_RIGHT_DOWN);
    click.SetPosition(wxPoint(100, 40));
    panel->ProcessWindowEvent(click);
    for (const ScriptedPopupMenus::Item& item : menus.menus.back().items)
        if (item.id == wxXmlResource::GetXRCID("IDS_FORCE_STEREO")) {
            EXPECT_TRUE(item.checked);
        }
    EXPECT_EQ(panel->module()->getChannelMode(), 1);
}

TEST_F(ChainCommandsTest, ChainEditsThroughTheChooser) {
    const std::vector<qwxModuleCore*> before = modules();
    {
        ChooserAnswers chooser({{-1, TestProductEngine::kGainRow},
                                {-1, TestProductEngine::kGainRow},
                                {-1, TestProductEngine::kGainRow},
                                {-1, -1}});
        menuCommand(*panelAt(1), "IDS_INSERT_MODULE_BEFORE");
        waitForChain(4);
        menuCommand(*panelAt(2), "IDS_INSERT_MODULE_AFTER");
        waitForChain(5);
        const qwxModuleCore* replaced = modules()[0];
        menuCommand(*panelAt(0), "IDS_REPLACE_MODULE");
        ASSERT_TRUE(pumpUntil([&] { return modules()[0] != replaced; }));
        waitForColumn();
        menuCommand(*panelAt(0), "IDS_REPLACE_MODULE");
        pumpUntilIdle();
    }
    const std::vector<qwxModuleCore*> chain = modules();
    ASSERT_EQ(chain.size(), 5u);
    for (qwxModuleCore* added : {chain[0], chain[1], chain[3]})
        EXPECT_EQ(std::count(before.begin(), before.end(), added), 0);
    EXPECT_EQ(chain[2], before[1]);
    EXPECT_EQ(chain[4], before[2]);

    menuCommand(*panelAt(2), "IDS_DELETE_MODULE");
    waitForChain(4);
    EXPECT_EQ(modules()[2], chain[3]);
}

TEST_F(ChainCommandsTest, InsertLastThroughTheEmptyPanelsButton) {
    ChooserAnswers chooser({{-1, TestProductEngine::kGainRow}});
    const std::vector<wxWindow*> panels = column->columnPanels();
    wxWindow* empty = panels[4];
    wxCommandEvent press(wxEVT_BUTTON, wxXmlResource::GetXRCID("IDS_INSERT_MODULE_LAST"));
    empty->ProcessWindowEvent(press);
    waitForChain(4);
    EXPECT_EQ(modules().size(), 4u);
}

TEST_F(ChainCommandsTest, ChooserCategoriesColumnsAndSelection) {
    chooseModuleDialog::lastCategory() = 0;
    ScreenWidthSource previous = installChooserScreenWidth([] { return 809; });
    int columns = 0;
    ChooserAnswers chooser({{5, 17}, {-1, -1}});
    chooser.whileOpen = [&](chooseModuleDialog& dialog) { columns = dialog.columnCount(); };
    PanelCommands& probe = panelAt(0)->panelCommands();
    EXPECT_EQ(probe.chooseModule(false), 17);
    EXPECT_EQ(columns, 1);
    installChooserScreenWidth([] { return 810; });
    EXPECT_EQ(probe.chooseModule(false), -1);
    EXPECT_EQ(columns, 2);
    installChooserScreenWidth(std::move(previous));

    ASSERT_EQ(chooser.openedOnCategory, (std::vector<int>{0, 5}));
    std::vector<int> expected;
    const std::vector<moduleCoreEntry>& registry = engine->getModuleRegistry();
    for (std::size_t k = 0; k < registry.size(); ++k)
        if (registry[k].category == 5 && registry[k].available) expected.push_back(static_cast<int>(k));
    ASSERT_EQ(chooser.listed.size(), 2u);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(chooser.listed[0], expected);
    EXPECT_EQ(chooser.listed[1], expected);
}

}  // namespace
}  // namespace tmn::test
