// The shared object as a host loads it, without a display.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/shared_library.h"
#include "platform/vst2_entry.h"
#include "tests/plugin/shared_object/loaded_plugin.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

std::set<std::string> exportedSymbols() {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + pluginFile() + "'";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text(line);
            while (!text.empty() && text.back() == '\n') text.pop_back();
            names.insert(text.substr(text.find_last_of(' ') + 1));
        }
        pclose(pipe);
    }
    return names;
}

TEST(PluginSharedObject, ExportsOnlyTheTwoEntryNames) {
    EXPECT_EQ(exportedSymbols(), (std::set<std::string>{"VSTPluginMain", "main"}));
}

class HeadlessLoad : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("DISPLAY"); }
    TempInstallation installation;
};

TEST_F(HeadlessLoad, EffectGivesNamesAndProcessesWithoutADisplay) {
    SharedLibrary library;
    ASSERT_TRUE(library.open(pluginFile())) << library.errorText();
    VstPluginMainProc entry = findVst2Entry(library);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(nullptr), nullptr);
    AEffect* effect = entry(minimalHost);
    ASSERT_NE(effect, nullptr);
    expectEffectValuesAndNames(effect);
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 0);

    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::vector<float> input(30000, 0.5f);
    std::vector<float> left(30000), right(30000);
    float* inputs[2] = {input.data(), input.data()};
    float* outputs[2] = {left.data(), right.data()};
    effect->processReplacing(effect, inputs, outputs, 30000);
    EXPECT_NEAR(left[29999], 0.5f, 1e-6f);
    EXPECT_NEAR(right[29999], 0.5f, 1e-6f);
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

TEST_F(HeadlessLoad, WritesNothingToTheStandardError) {
    std::fflush(stderr);
    const int savedError = dup(STDERR_FILENO);
    FILE* captured = std::tmpfile();
    ASSERT_NE(captured, nullptr);
    dup2(fileno(captured), STDERR_FILENO);
    OpenedPlugin plugin = openPlugin();
    AEffect* effect = plugin.entry ? plugin.entry(minimalHost) : nullptr;
    if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    std::fflush(stderr);
    dup2(savedError, STDERR_FILENO);
    close(savedError);
    ASSERT_NE(effect, nullptr);

    std::string text(4096, '\0');
    std::rewind(captured);
    text.resize(std::fread(text.data(), 1, text.size(), captured));
    std::fclose(captured);
    EXPECT_EQ(text, "");
}

TEST_F(HeadlessLoad, BothEntriesGiveOurEffectAfterAnotherPluginWasLoadedGlobally) {
    const std::string other = installedFile("lsp-plugins-vst", "/art-delay-mono.so");
    ASSERT_FALSE(other.empty()) << "lsp-plugins-vst is not installed";
    ASSERT_NE(dlopen(other.c_str(), RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();

    OpenedPlugin ours = openPlugin();
    ASSERT_NE(ours.handle, nullptr);
    for (const char* name : {"VSTPluginMain", "main"}) {
        SCOPED_TRACE(name);
        auto entry = reinterpret_cast<VstPluginMainProc>(dlsym(ours.handle, name));
        ASSERT_NE(entry, nullptr);
        AEffect* effect = entry(minimalHost);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effectText(effect, effGetEffectName), "Tormalin Mk II");
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
}

TEST_F(HeadlessLoad, LibraryStaysLoadedAfterCloseAndLoadsAgain) {
    OpenedPlugin first = openPlugin();
    ASSERT_NE(first.entry, nullptr);
    AEffect* effect = first.entry(minimalHost);
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    ASSERT_EQ(dlclose(first.handle), 0);

    void* still = dlopen(pluginFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(still, nullptr) << "the library was unloaded";
    if (still) dlclose(still);

    OpenedPlugin second = openPlugin();
    ASSERT_NE(second.entry, nullptr);
    EXPECT_EQ(second.entry, first.entry);
    AEffect* again = second.entry(minimalHost);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(effectText(again, effGetEffectName), "Tormalin Mk II");
    again->dispatcher(again, effClose, 0, 0, nullptr, 0.0f);
    dlclose(second.handle);
}

}  // namespace
}  // namespace tmn::test
