/*
 * Checks the engine factory and the folder helpers. createNative sets the global engine, the
 * product name and the folders from a temporary installation, and builds the product engine. A
 * missing installation folder gets one message per call, yet an engine still comes back.
 * ScopedVariable sets environment variables for one test and restores them afterwards. GuiFixture
 * gives the engine a bridge whose tweak dialog can run code while shown, to test the editor size,
 * nested tweak dialogs, and main panel hooks that reach the bridge only once a main panel exists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/setup/folder_setup.h"
#include "engine/setup/process_folders.h"
#include "modules/product/create_native.h"
#include "modules/product/module_catalogue.h"
#include "modules/product/tmn_native.h"
#include "platform/program_file.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

// Sets an environment variable for the object's life, then restores it.
class ScopedVariable {
public:
    // Keeps the earlier value, if there was one, so the destructor can tell a variable that was
    // set from one that was absent; setenv's third argument 1 overwrites.
    ScopedVariable(const char* name, const std::string& value) : variable(name) {
        if (const char* old = std::getenv(name)) previous = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        // A variable absent before is removed rather than left set to the test's value.
        if (previous)
            setenv(variable, previous->c_str(), 1);
        else
            unsetenv(variable);
    }

private:
    const char* variable;
    std::optional<std::string> previous;
};

// Takes ownership of the pointer createNative returns.
std::unique_ptr<qwxGenericNative> makeEngine() { return std::unique_ptr<qwxGenericNative>(createNative()); }

TEST(Factory, SetsTheProductNameAndFoldersAndBuildsTheProductEngine) {
    TempInstallation installation;
    ScriptedMessagePresenter presenter;
    auto engine = makeEngine();

    ASSERT_NE(engine, nullptr);
    // The factory stores the new engine in the global theEngine.
    EXPECT_EQ(theEngine.load(), engine.get());
    EXPECT_EQ(productName(), "Tormalin Mk II");
    EXPECT_EQ(installationFolder(), installation.path());
    EXPECT_EQ(dataFolder(), installation.path());
    std::string expectedProgramFolder = programFilePath();
    stripLastPathComponent(expectedProgramFolder);
    EXPECT_EQ(programFolder(), expectedProgramFolder);
    // An existing installation folder shows no message.
    EXPECT_TRUE(presenter.shown.empty());

    EXPECT_EQ(engine->OnGetUniqueId(), "TL2a");
    EXPECT_EQ(engine->OnGetProductString(), "Tormalin Mk II");
    EXPECT_EQ(engine->getFullName(), "Brightwater Sound Tormalin Mk II");
    EXPECT_EQ(engine->OnGetChannelCount(), 2);
    EXPECT_TRUE(engine->OnReservedFlagA());
    EXPECT_TRUE(engine->OnReservedFlagB());
    EXPECT_EQ(engine->getModuleRegistry().size(), moduleCatalogue().size());
    EXPECT_EQ(engine->getModuleCategories().size(), moduleCategories().size());
    EXPECT_EQ(engine->copyModuleRegistry().size(), moduleCatalogue().size());
}

// The installation variable points at a path that does not exist, and XDG_CONFIG_HOME at a fresh
// folder inside the temporary installation.
TEST(Factory, AMissingInstallationFolderIsReportedOncePerCallAndTheEngineStillComes) {
    TempInstallation installation;
    const std::string missing = installation.file("missing");
    std::filesystem::create_directory(installation.file("config"));
    ScopedVariable folderVariable("TORMALINII_INSTALLATION_DIR", missing);
    ScopedVariable configVariable("XDG_CONFIG_HOME", installation.file("config"));
    ScriptedMessagePresenter presenter;

    auto first = makeEngine();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text,
              "Could not find directory \"" + missing + "\"\nTormalin Mk II may not be installed properly.");
    // The message carries an OK button and a hand icon.
    EXPECT_EQ(presenter.shown[0].style, msg::kOk | msg::kIconHand);
    // The missing path is still stored as the installation folder.
    EXPECT_EQ(installationFolder(), missing);

    auto second = makeEngine();
    ASSERT_NE(second, nullptr);
    // Each call reports again: a second engine adds a second message.
    EXPECT_EQ(presenter.shown.size(), 2u);
}

// The installation folder keeps its trailing slash, while the data folder derived from it drops
// it.
TEST(Factory, AnInstallationFolderWithATrailingSeparatorKeepsItAndTheDataFolderLosesIt) {
    TempInstallation installation;
    std::filesystem::create_directory(installation.file("tone"));
    ScopedVariable folderVariable("TORMALINII_INSTALLATION_DIR", installation.file("tone/"));
    ScriptedMessagePresenter presenter;
    auto engine = makeEngine();

    EXPECT_EQ(installationFolder(), installation.file("tone/"));
    EXPECT_EQ(dataFolder(), installation.file("tone"));
    EXPECT_TRUE(presenter.shown.empty());
}

// Cuts at whichever separator, slash or backslash, comes last. A path with no separator becomes
// empty, and so does "/live", which does not become "/".
TEST(Folders, StripLastPathComponentCutsAtTheLastSeparatorOfEitherKind) {
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"/tmp/x/y/live", "/tmp/x/y"},
        {"C:\\x\\y\\live.exe", "C:\\x\\y"},
        {"a/b\\c", "a/b"},
        {"a\\b/c", "a\\b"},
        {"live", ""},
        {"", ""},
        {"/live", ""},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        stripLastPathComponent(path);
        EXPECT_EQ(path, c.expected) << c.path;
    }
}

// "sub" is joined with a slash, while "/sub" and "\\sub" keep their own separator. "sub/" loses
// its trailing slash, and base plus "//" loses only one. An empty installation folder makes
// setDataFolder answer empty and leaves the data folder as it was.
TEST(Folders, SetDataFolderAppendsTheSubPathAndDropsOneTrailingSeparator) {
    TempInstallation installation;
    const std::string base = installation.path();
    struct Case {
        std::string installation;
        std::string sub;
        std::string expected;
    };
    const Case cases[] = {
        {base, "", base},
        {base, "/sub", base + "/sub"},
        {base, "sub", base + "/sub"},
        {base, "\\sub", base + "\\sub"},
        {base, "sub/", base + "/sub"},
        {base + "/", "", base},
        {base + "//", "", base + "/"},
    };
    for (const Case& c : cases) {
        storeInstallationFolder(c.installation);
        EXPECT_EQ(setDataFolder(c.sub), c.expected) << c.installation << " + " << c.sub;
        EXPECT_EQ(dataFolder(), c.expected);
    }

    storeDataFolder("kept");
    storeInstallationFolder("");
    EXPECT_EQ(setDataFolder("sub"), "");
    EXPECT_EQ(dataFolder(), "kept");
}

// 1 leading slash plus 600 characters is 601 once "/live" is cut, so no length limit shortens the
// folder.
TEST(Folders, AProgramFolderLongerThanFiveHundredCharactersIsKeptWhole) {
    std::string path = "/" + std::string(600, 'p') + "/live";
    stripLastPathComponent(path);
    EXPECT_EQ(path.size(), 601u);
}

// A recording bridge whose tweak dialog runs a script while it is shown.
class TweakScriptBridge : public RecordingGuiBridge {
public:
    // Records the call before running whileShown, so a nested request made by the script finds the
    // first dialog still open.
    void showTweakDialog(ModulePanel* panel, const std::string& title, int width, int height) override {
        RecordingGuiBridge::showTweakDialog(panel, title, width, height);
        if (whileShown) whileShown();
    }
    std::function<void()> whileShown;  // runs inside the dialog
};

struct GuiFixture : ::testing::Test {
    TempInstallation installation;
    ScriptedMessagePresenter presenter;
    ScopedGuiBridgeFactory bridges{[] { return std::make_unique<TweakScriptBridge>(); }};
    std::unique_ptr<qwxGenericNative> engine = makeEngine();
    // The static_cast holds because the bridge factory installed above makes a TweakScriptBridge.
    TweakScriptBridge& bridge = static_cast<TweakScriptBridge&>(engine->getGuiBridge());
};

TEST_F(GuiFixture, EditorSizeIsTheScrollBarWidthPlus750By512) {
    // For scrollbar widths 16, 0 and 21 the width is that width plus 750, and the height stays
    // 512.
    for (int scrollbar : {16, 0, 21}) {
        bridge.scrollbarWidth = scrollbar;
        int width = 0;
        int height = 0;
        engine->OnGetEditorSize(width, height);
        EXPECT_EQ(width, scrollbar + 750);
        EXPECT_EQ(height, 512);
    }
}

TEST_F(GuiFixture, ASecondTweakDialogFromInsideTheFirstAnswersTrueWithoutASecondDialog) {
    // The test compares this address with the one the bridge records.
    ModulePanel* panel = reinterpret_cast<ModulePanel*>(0x1000);
    bool innerAnswer = false;
    // While the first dialog is shown, a second request answers true but opens nothing, so only
    // one dialog is recorded; once it has closed, a new request opens a second.
    bridge.whileShown = [&] { innerAnswer = engine->OnShowTweakDialog(panel); };
    EXPECT_TRUE(engine->OnShowTweakDialog(panel));
    EXPECT_TRUE(innerAnswer);
    ASSERT_EQ(bridge.count(GuiCallKind::showTweakDialog), 1u);
    for (std::size_t i = 0; i < bridge.callCount(); ++i) {
        const GuiCall& call = bridge.call(i);
        if (call.kind != GuiCallKind::showTweakDialog) continue;
        EXPECT_EQ(call.panel, panel);
        EXPECT_STREQ(call.text.data(), "Module Tweak GUI");
        // The dialog is asked at 400 by 300.
        EXPECT_EQ(call.first, 400);
        EXPECT_EQ(call.second, 300);
    }
    bridge.whileShown = nullptr;
    EXPECT_TRUE(engine->OnShowTweakDialog(panel));
    EXPECT_EQ(bridge.count(GuiCallKind::showTweakDialog), 2u);
}

TEST_F(GuiFixture, MainPanelHooksGoThroughTheBridge) {
    engine->OnBankChanged();
    engine->OnProgramChanged();
    engine->OnRefreshGUI();
    // Before a main panel exists, the three hooks reach no bridge call.
    EXPECT_EQ(bridge.count(GuiCallKind::refreshProgramLists), 0u);
    EXPECT_EQ(bridge.count(GuiCallKind::selectProgramAndBank), 0u);
    EXPECT_EQ(bridge.count(GuiCallKind::refreshMainPanel), 0u);

    MainPanel* panel = engine->createGUI(nullptr);
    ASSERT_NE(panel, nullptr);
    // A second createGUI answers the same panel without creating another, and creating it asks one
    // main panel refresh.
    EXPECT_EQ(engine->createGUI(nullptr), panel);
    EXPECT_EQ(bridge.count(GuiCallKind::createMainPanel), 1u);
    EXPECT_EQ(bridge.count(GuiCallKind::refreshMainPanel), 1u);

    engine->OnBankChanged();
    engine->OnProgramChanged();
    engine->OnRefreshGUI();
    EXPECT_EQ(bridge.count(GuiCallKind::refreshProgramLists), 1u);
    ASSERT_EQ(bridge.count(GuiCallKind::selectProgramAndBank), 1u);
    EXPECT_EQ(bridge.count(GuiCallKind::refreshMainPanel), 2u);
    for (std::size_t i = 0; i < bridge.callCount(); ++i) {
        if (bridge.call(i).kind != GuiCallKind::selectProgramAndBank) continue;
        EXPECT_EQ(bridge.call(i).first, -1);
        EXPECT_EQ(bridge.call(i).second, 0);  // construction loaded bank 0, whose file is missing
    }

    // Destroying twice destroys the main panel once.
    engine->OnDestroyGUI();
    engine->OnDestroyGUI();
    EXPECT_EQ(bridge.count(GuiCallKind::destroyMainPanel), 1u);
}

}  // namespace
}  // namespace tmn::test
