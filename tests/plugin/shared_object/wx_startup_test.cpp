// wxWidgets starts once per process inside the plug-in, with the shared object's path as argv[0].

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/app.h>

#include <string>

#include "tests/plugin/shared_object/loaded_plugin.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

TEST(PluginWxStartup, StartsOnceWithTheLibraryPathAsFirstArgument) {
    TempInstallation installation;
    ASSERT_EQ(wxTheApp, nullptr);
    OpenedPlugin first = openPlugin();
    ASSERT_NE(first.entry, nullptr);
    AEffect* one = first.entry(minimalHost);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(wxTheApp, nullptr) << "wxWidgets did not start";
    expectEffectValuesAndNames(one);
    wxAppConsole* app = wxTheApp;
    EXPECT_EQ(app->argc, 1);
    EXPECT_EQ(std::string(app->argv[0].utf8_str()), pluginFile());

    AEffect* two = first.entry(minimalHost);
    ASSERT_NE(two, nullptr);
    one->dispatcher(one, effClose, 0, 0, nullptr, 0.0f);
    two->dispatcher(two, effClose, 0, 0, nullptr, 0.0f);
    dlclose(first.handle);

    OpenedPlugin second = openPlugin();
    ASSERT_NE(second.entry, nullptr);
    AEffect* three = second.entry(minimalHost);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(wxTheApp, app) << "wxWidgets started a second time";
    three->dispatcher(three, effClose, 0, 0, nullptr, 0.0f);
    dlclose(second.handle);
}

}  // namespace
}  // namespace tmn::test
