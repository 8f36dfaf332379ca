/*
 * Exercises a module panel's commands in the three-gain fixture. It covers the right-click face
 * menu and its channel-mode checks, inserting, replacing and deleting modules through the chooser,
 * the empty panel's insert button, and the chooser's own layout. ChooserAnswers scripts each
 * chooser through the harness's modal hook, pressing a category and a Select button from inside
 * the running dialog and recording what it listed. Later tests swap the installed skin for a
 * partial copy, take screenshots and measure where caption text leaves ink.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "engine/setup/process_folders.h"
#include "gui/chain/choose_module_dialog.h"
#include "gui/chain/midi_map_dialog.h"
#include "gui/chain/panel_commands.h"
#include "gui/controls/knob.h"
#include "gui/controls/modal_guard.h"
#include "gui/controls/static_bitmap.h"
#include "gui/controls/static_text.h"
#include "gui/models/module_preset_file.h"
#include "platform/locks.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/gui/chain_commands/commands_fixture.h"

namespace tmn::test {
namespace {

// Drives the chooser dialogs shown while it lives: each runs the script once shown, recording what it listed.
class ChooserAnswers {
public:
    // scripts is declared before modal, so it is filled before the hook that reads it is
    // installed.
    explicit ChooserAnswers(std::vector<ChooserScript> scripts)
        : scripts(std::move(scripts)), modal([this](wxDialog& dialog) { return answer(dialog); }) {}

    std::vector<int> openedOnCategory;                   // the last category when each chooser was shown
    std::vector<std::vector<int>> listed;                // the entries each listed before its answer
    std::function<void(chooseModuleDialog&)> whileOpen;  // runs inside each chooser before its answer

private:
    // Takes the next script, records the category the chooser opens on, and defers the presses
    // with CallAfter so they run inside the dialog's modal loop; returning wxID_NONE lets the
    // dialog run. A dialog that is not a chooser, or a chooser with no script left, fails the test
    // and is cancelled.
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
            // The category is pressed before the listing is read, so listed holds that category's
            // entries.
            if (script.category >= 0) {
                wxCommandEvent press(wxEVT_BUTTON, chooseModuleDialog::kFirstCategoryId + script.category);
                chooser->ProcessWindowEvent(press);
            }
            listed.push_back(chooser->shownEntries());
            if (whileOpen) whileOpen(*chooser);
            // A negative select closes the chooser with cancel, so chooseModule reports -1.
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

// The face is the strip from x 32 to 718 at y 40: clicks at 31 and 719 open no menu, while clicks
// at 32 and 718 open one each. Channel mode 1 must check Force mono and not Force stereo.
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
        // A press that captured the mouse is released, so the next case starts without a capture.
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

    // With channel mode 2 Force stereo is checked, and answering the menu with Force mono sets the
    // mode to 1.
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

// Traced with the fixture's chain A B C: inserting before panel 1 gives A N1 B C, inserting after
// panel 2 gives A N1 B N2 C, and replacing panel 0 gives N3 N1 B N2 C. The fourth script cancels
// the second replace. Deleting panel 2 then removes B, so N2 moves to index 2.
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
        // A replace keeps the size at five, so the wait is on the first module changing.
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
    // The column lists the header first and the three modules at 1 to 3, so index 4 is the empty
    // panel after them.
    wxWindow* empty = panels[4];
    wxCommandEvent press(wxEVT_BUTTON, wxXmlResource::GetXRCID("IDS_INSERT_MODULE_LAST"));
    empty->ProcessWindowEvent(press);
    waitForChain(4);
    EXPECT_EQ(modules().size(), 4u);
}

TEST_F(ChainCommandsTest, ChooserCategoriesColumnsAndSelection) {
    // Reset so the first chooser opens on category 0, as checked below.
    chooseModuleDialog::lastCategory() = 0;
    // A screen width of 809 gives one column and 810 gives two; the source installed first is kept
    // and put back at the end.
    ScreenWidthSource previous = installChooserScreenWidth([] { return 809; });
    int columns = 0;
    ChooserAnswers chooser({{5, 17}, {-1, -1}});
    chooser.whileOpen = [&](chooseModuleDialog& dialog) { columns = dialog.columnCount(); };
    PanelCommands& probe = panelAt(0)->panelCommands();
    // The first script presses category 5 and selects row 17; the second opens on the remembered
    // category 5 and cancels.
    EXPECT_EQ(probe.chooseModule(false), 17);
    EXPECT_EQ(columns, 1);
    installChooserScreenWidth([] { return 810; });
    EXPECT_EQ(probe.chooseModule(false), -1);
    EXPECT_EQ(columns, 2);
    installChooserScreenWidth(std::move(previous));

    ASSERT_EQ(chooser.openedOnCategory, (std::vector<int>{0, 5}));
    std::vector<int> expected;
    const std::vector<moduleCoreEntry>& registry = engine->getModuleRegistry();
    // The expected listing is the available registry rows of category 5, in registry order, for
    // both choosers.
    for (std::size_t k = 0; k < registry.size(); ++k)
        if (registry[k].category == 5 && registry[k].available) expected.push_back(static_cast<int>(k));
    ASSERT_EQ(chooser.listed.size(), 2u);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(chooser.listed[0], expected);
    EXPECT_EQ(chooser.listed[1], expected);
}

TEST_F(ChainCommandsTest, ChooserWithholdsTheMergeAndReplacesOnTheModulesCategory) {
    // With a merge in the chain, the tools category still lists entries but never the merge row.
    engine->insertModuleLast(TestProductEngine::kMergeRow);
    waitForChain(6);
    const int tools = engine->getModuleRegistry()[TestProductEngine::kMergeRow].category;
    ChooserAnswers chooser({{tools, -1}, {-1, -1}});
    PanelCommands& commands = panelAt(0)->panelCommands();
    EXPECT_EQ(commands.chooseModule(false), -1);
    ASSERT_EQ(chooser.listed.size(), 1u);
    EXPECT_FALSE(chooser.listed[0].empty());
    EXPECT_EQ(std::count(chooser.listed[0].begin(), chooser.listed[0].end(), TestProductEngine::kMergeRow), 0);
    // Opened for a replace, the chooser starts on test_gain's category, the category of the module
    // being replaced, not the tools category used last.
    EXPECT_EQ(commands.chooseModule(true), -1);
    ASSERT_EQ(chooser.openedOnCategory.size(), 2u);
    EXPECT_EQ(chooser.openedOnCategory[1], engine->getModuleCategory("test_gain"));
}

// A skin copy without amp_01's description file and amp_02's logo: the message for the one, an entry with empty
// texts; an entry without a picture for the other.
TEST_F(ChainCommandsTest, ChooserWithoutADescriptionFileOrALogo) {
    // The installation's "skins" is a link to the generated skin: a folder of links stands in for it meanwhile.
    const std::filesystem::path skins = dataFolder() + "/skins";
    // The link's target is kept so the restore below can link it again.
    const std::filesystem::path generated = std::filesystem::read_symlink(skins);
    std::filesystem::remove(skins);
    std::filesystem::create_directory(skins);
    for (const auto& file : std::filesystem::directory_iterator(generated)) {
        const std::string name = file.path().filename().string();
        if (name != "amp_01.ini" && name != "amp_02_logo.jpg")
            std::filesystem::create_symlink(file.path(), skins / name);
    }
    // Restores in its destructor, so the real skin returns even when an assertion leaves the test
    // early.
    struct SkinLinkRestore {
        std::filesystem::path skins, generated;
        ~SkinLinkRestore() {
            std::filesystem::remove_all(skins);
            std::filesystem::create_directory_symlink(generated, skins);
        }
    } restore{skins, generated};
    const int amps = engine->getModuleCategory("amp_01");
    ChooserAnswers chooser({{amps, -1}});
    std::vector<int> bitmaps;
    std::vector<wxString> firstTexts;
    // Counts, for each listed entry, its pictures and the labels of its static texts, each label
    // followed by a bar.
    chooser.whileOpen = [&](chooseModuleDialog& dialog) {
        for (wxWindow* entry : dialog.entriesPanel()->GetChildren()) {
            int pictures = 0;
            wxString texts;
            for (wxWindow* child : entry->GetChildren()) {
                if (dynamic_cast<qwxStaticBitmap*>(child)) ++pictures;
                if (auto* text = dynamic_cast<wxStaticText*>(child)) texts += text->GetLabel() + "|";
            }
            bitmaps.push_back(pictures);
            firstTexts.push_back(texts);
        }
    };
    panelAt(0)->panelCommands().chooseModule(false);
    const std::vector<moduleCoreEntry>& registry = engine->getModuleRegistry();
    ASSERT_EQ(chooser.listed.size(), 1u);
    const std::vector<int>& listed = chooser.listed[0];
    ASSERT_EQ(bitmaps.size(), listed.size());
    int messages = 0;
    for (const MessageAnswers::Call& call : chooser.boxes.calls)
        if (call.text == "*.ini file for module amp_01 does not exist.") ++messages;
    EXPECT_GE(messages, 1);
    for (std::size_t k = 0; k < listed.size(); ++k) {
        const std::string& name = registry[static_cast<std::size_t>(listed[k])].name;
        SCOPED_TRACE(name);
        // amp_02 lost its logo and shows no picture; every other entry shows one.
        EXPECT_EQ(bitmaps[k], name == "amp_02" ? 0 : 1);
        if (name == "amp_01") {
            // An empty text and the description label with nothing after it.
            EXPECT_EQ(firstTexts[k], "|Description: |");
        }
    }
}

TEST_F(ChainCommandsTest, ChooserScreenshotOnTheAmps) {
    const int amps = engine->getModuleCategory("amp_01");
    ChooserAnswers chooser({{amps, -1}});
    bool framedLogo = false;
    chooser.whileOpen = [&framedLogo](chooseModuleDialog& dialog) {
        pumpUntilIdle();
        waitForPaint(dialog);
        writeScreenshot("chain_commands_chooser", grabFromServer(dialog));
        // The first entry's logo, 120 x 80, with its black frame.
        wxWindow* first = dialog.entriesPanel()->GetChildren().GetFirst()->GetData();
        for (wxWindow* child : first->GetChildren())
            if (auto* logo = dynamic_cast<qwxStaticBitmap*>(child)) {
                ASSERT_TRUE(waitForPaint(*logo));
                const qwxBitmap shown = composeFromBuffers(*logo);
                ASSERT_EQ(shown.width(), 120);
                ASSERT_EQ(shown.height(), 80);
                // Each corner pixel of the 120 x 80 logo must be black.
                for (const wxPoint corner : {wxPoint(0, 0), wxPoint(119, 0), wxPoint(0, 79), wxPoint(119, 79)}) {
                    const Pixel& pixel = shown.at(corner.x, corner.y);
                    EXPECT_TRUE(pixel.red == 0 && pixel.green == 0 && pixel.blue == 0) << corner.x << "," << corner.y;
                }
                framedLogo = true;
            }
    };
    panelAt(0)->panelCommands().chooseModule(false);
    // With the full skin no message box is shown.
    EXPECT_TRUE(chooser.boxes.calls.empty());
    EXPECT_TRUE(framedLogo);
}

// The columns of a caption where its text leaves ink: those that differ from the caption drawn without text.
std::pair<int, int> captionInkColumns(qwxStaticText& caption) {
    // Draws the caption with its label and with an empty one, restores the label, and returns the
    // first and last columns where the two drawings differ.
    EXPECT_TRUE(waitForPaint(caption));
    const qwxBitmap written = composeFromBuffers(caption);
    const wxString label = caption.labelText();
    caption.setLabelText("");
    EXPECT_TRUE(waitForPaint(caption));
    const qwxBitmap blank = composeFromBuffers(caption);
    caption.setLabelText(label);
    EXPECT_TRUE(waitForPaint(caption));
    // Starting at the width and -1 makes a caption with no ink return first greater than last,
    // which the caller reports.
    int first = written.width();
    int last = -1;
    for (int y = 0; y < written.height(); ++y)
        for (int x = 0; x < written.width(); ++x)
            if (!(written.at(x, y) == blank.at(x, y))) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// Every category caption shows whole: its text measured in its font fits the caption's width, and no ink of the
// drawn text touches either edge. The screenshot shows the chooser on the power amps, whose faces and descriptions
// it lists (also kept as the amplifier panels' evidence).
TEST_F(ChainCommandsTest, ChooserCategoryCaptionsShowWhole) {
    const int powerAmps = engine->getModuleCategory("power_01");
    ChooserAnswers chooser({{powerAmps, -1}});
    std::vector<std::string> measured;
    chooser.whileOpen = [&measured](chooseModuleDialog& dialog) {
        pumpUntilIdle();
        for (wxWindow* child : dialog.GetChildren()) {
            auto* caption = dynamic_cast<qwxStaticText*>(child);
            // Only captions whose additional id is at or past kFirstCategoryId are category
            // captions.
            if (!caption || caption->additionalId() < chooseModuleDialog::kFirstCategoryId) continue;
            const std::string name = caption->labelText().utf8_string();
            SCOPED_TRACE(name);
            measured.push_back(name);
            EXPECT_LE(caption->labelTextWidth(), caption->GetSize().x);
            const auto [first, last] = captionInkColumns(*caption);
            EXPECT_LE(first, last) << "the caption shows its text";
            // Ink in column 0 or in the last column means the text runs into an edge.
            EXPECT_GT(first, 0) << "cut on the left";
            EXPECT_LT(last, caption->GetSize().x - 1) << "cut on the right";
        }
        waitForPaint(dialog);
        const qwxBitmap shown = grabFromServer(dialog);
        writeScreenshot("chain_commands_chooser_power_amps", shown);
        writeScreenshot("panels_amps_chooser_power_amps", shown);
    };
    panelAt(0)->panelCommands().chooseModule(false);
    std::vector<std::string> categories;
    for (const moduleCategory& category : engine->getModuleCategories()) categories.push_back(category.name);
    // The captions are found in the dialog's child order, which must match the registry's category
    // order.
    EXPECT_EQ(measured, categories);
}

}  // namespace
}  // namespace tmn::test
