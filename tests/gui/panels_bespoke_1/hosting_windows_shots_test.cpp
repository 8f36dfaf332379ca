// The hosting windows as a user sees them: the plug-in list after a deep scan, the generic editor, and the own
// editors of two Debian plug-ins, Dragonfly and LSP, embedded at their size. Grabbed from the server and written as
// screenshots; GTK and the plug-ins draw them, so they are checked for content, not compared pixel by pixel.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/listbox.h>

#include "gui/start_gui_layer.h"
#include "modules/hosting/vst_host.h"
#include "tests/gui/panels_bespoke_1/hosting_windows.h"
#include "tests/support/hosted_fixture_access.h"
#include "tests/support/scratch_home.h"
#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

class HostingWindowShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        startGuiLayer();
        removePluginListFiles();
    }
    void TearDown() override {
        if (host) host->unloadPlugin();
        host.reset();
        pumpUntilIdle();
        removePluginListFiles();
    }

    // Loads the library, opens its editor window and answers it.
    qwxVSTEditorProxy* openEditorOfLibrary(const std::string& path) {
        host = std::make_unique<qwxVSThost>();
        if (!host->loadPlugin(path)) return nullptr;
        host->openGUI(nullptr);
        return openEditorOf(host->effectRecord());
    }

    ScratchHome home;
    std::unique_ptr<qwxVSThost> host;
};

TEST_F(HostingWindowShotsTest, ThePlugInListAfterADeepScanOfDragonfly) {
    const std::string room = installedFile("dragonfly-reverb-vst", "DragonflyRoomReverb-vst.so");
    if (room.empty()) GTEST_SKIP() << "dragonfly-reverb-vst is not installed";
    writePluginListFiles({std::filesystem::path(room).parent_path().string()}, {{"0", "Listed", "/listed.so"}});
    VSTpluginsgui dialog(nullptr, "VST plug-ins", wxSize(400, 300), nullptr);
    ExpectModal modal([&](wxDialog& shown) {
        return drivePluginList(shown, [](VSTpluginsgui& list) {
            pressListButton(list, VSTpluginsgui::kRescanId);
            EXPECT_GE(list.pluginsList()->GetCount(), 4u);
            EXPECT_NE(list.pluginsList()->FindString("Dragonfly Room Reverb"), wxNOT_FOUND);
            list.pluginsList()->SetSelection(list.pluginsList()->FindString("Dragonfly Room Reverb"));
            expectShownWindow("panels_bespoke_1_plugin_list", list);
            list.Close();
        });
    });
    dialog.ShowModal();
    EXPECT_EQ(modal.count(), 1);
}

TEST_F(HostingWindowShotsTest, TheGenericEditorOfTheTestPlugIn) {
    HostedFixtureSettings shape({{"TMN_HOSTED_PARAMS", "5"}, {"TMN_HOSTED_PRODUCT", "Fixture product"}});
    qwxVSTEditorProxy* editor = openEditorOfLibrary(kHostedFixturePath);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->hasOwnEditor());
    expectShownWindow("panels_bespoke_1_generic_editor", *editor);
}

struct OwnEditorShotCase {
    const char* package;
    const char* library;     // the end of the library's path
    const char* screenshot;  // the screenshot's name
};

TEST_F(HostingWindowShotsTest, DebianPlugInsOpenTheirOwnEditorsAtTheirSize) {
    const OwnEditorShotCase cases[] = {
        {"dragonfly-reverb-vst", "DragonflyRoomReverb-vst.so", "panels_bespoke_1_dragonfly_editor"},
        {"lsp-plugins-vst", "lsp-plugins/compressor-stereo.so", "panels_bespoke_1_lsp_editor"},
    };
    for (const OwnEditorShotCase& c : cases) {
        SCOPED_TRACE(c.library);
        const std::string path = installedFile(c.package, c.library);
        if (path.empty()) {
            std::printf("%s is not installed; its editor is not shown\n", c.package);
            continue;
        }
        qwxVSTEditorProxy* editor = openEditorOfLibrary(path);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->hasOwnEditor());
        ERect* rect = nullptr;
        host->effectRecord()->dispatcher(host->effectRecord(), effEditGetRect, 0, 0, &rect, 0.0f);
        ASSERT_NE(rect, nullptr);
        pumpUntilIdle();
        EXPECT_EQ(editor->GetClientSize(), wxSize(rect->right - rect->left, rect->bottom - rect->top));
        expectShownWindow(c.screenshot, *editor);
        host->closeGUI();
        pumpUntilIdle();
        EXPECT_EQ(openEditorOf(host->effectRecord()), nullptr);
        host->unloadPlugin();
    }
}

}  // namespace
}  // namespace tmn::test
