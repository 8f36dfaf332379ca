// wxWidgets starts once per process inside the plug-in's GUI library, at the first editor open and not at the load,
// with the plug-in's path as argv[0].

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/app.h>

#include <string>

#include "tests/plugin/shared_object/loaded_plugin.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

TEST(PluginWxStartup, StartsOnceAtTheFirstOpenWithTheLibraryPathAsFirstArgument) {
    TempInstallation installation;
    // No wxWidgets application may exist in this process before the plug-in runs, or the later
    // checks would prove nothing.
    ASSERT_EQ(wxTheApp, nullptr);
    OpenedPlugin first = openPlugin();
    ASSERT_NE(first.entry, nullptr);
    AEffect* one = first.entry(minimalHost);
    ASSERT_NE(one, nullptr);
    expectEffectValuesAndNames(one, true);
    EXPECT_EQ(wxTheApp, nullptr) << "wxWidgets started at the load";
    // RTLD_NOLOAD returns null unless the GUI library is already mapped, so a null result shows
    // the load left it unopened.
    EXPECT_EQ(dlopen(TMN_GUI_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the GUI library opened at the load";

    // An open with a null window still returns 0, but it is the step expected to start wxWidgets.
    EXPECT_EQ(one->dispatcher(one, effEditOpen, 0, 0, nullptr, 0.0f), 0) << "a null window is no X11 window";
    ASSERT_NE(wxTheApp, nullptr) << "wxWidgets did not start";
    wxAppConsole* app = wxTheApp;
    EXPECT_EQ(app->argc, 1);
    EXPECT_EQ(std::string(app->argv[0].utf8_str()), pluginFile());

    AEffect* two = first.entry(minimalHost);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->dispatcher(two, effEditOpen, 0, 0, nullptr, 0.0f), 0);
    one->dispatcher(one, effClose, 0, 0, nullptr, 0.0f);
    two->dispatcher(two, effClose, 0, 0, nullptr, 0.0f);
    dlclose(first.handle);

    OpenedPlugin second = openPlugin();
    ASSERT_NE(second.entry, nullptr);
    AEffect* three = second.entry(minimalHost);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->dispatcher(three, effEditOpen, 0, 0, nullptr, 0.0f), 0);
    // Even after both effects and the first handle were closed, a new editor open must find the
    // same application object rather than start another.
    EXPECT_EQ(wxTheApp, app) << "wxWidgets started a second time";
    three->dispatcher(three, effClose, 0, 0, nullptr, 0.0f);
    dlclose(second.handle);
}

}  // namespace
}  // namespace tmn::test
