// A host that runs wxWidgets itself loads the plug-in, whose GUI library then joins the host's wxWidgets at the first
// editor open instead of starting its own.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <string>

#include "tests/plugin/shared_object/loaded_plugin.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

class HostApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

TEST(PluginInWxHost, UsesTheHostsWxWidgets) {
    TempInstallation installation;
    auto* host = new HostApp;
    wxApp::SetInstance(host);
    static int argc = 1;
    static char name[] = "wx-host";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(wxEntryStart(argc, argv));
    ASSERT_EQ(wxTheApp, host);

    OpenedPlugin plugin = openPlugin();
    ASSERT_NE(plugin.entry, nullptr);
    AEffect* effect = plugin.entry(minimalHost);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(wxTheApp, host);
    EXPECT_EQ(std::string(wxTheApp->argv[0].utf8_str()), "wx-host");
    EXPECT_EQ(effectText(effect, effGetEffectName), "Tormalin Mk II");
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 0) << "a null window is no X11 window";
    EXPECT_NE(dlopen(TMN_GUI_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the open started the GUI library";
    EXPECT_EQ(wxTheApp, host);
    EXPECT_EQ(std::string(wxTheApp->argv[0].utf8_str()), "wx-host");
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    dlclose(plugin.handle);
    wxEntryCleanup();
}

}  // namespace
}  // namespace tmn::test
