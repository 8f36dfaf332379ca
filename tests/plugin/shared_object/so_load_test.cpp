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
#include "tests/plugin/load_probe_run.h"
#include "tests/plugin/shared_object/loaded_plugin.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

// The last word of each line a command prints.
std::set<std::string> lastWordsOf(const std::string& command) {
    // Repeated words collapse into one entry, and a command that cannot be started gives an empty
    // set; a line longer than the buffer arrives in pieces, each piece giving a word.
    std::set<std::string> words;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == ']')) text.pop_back();
            // Trailing newlines and ']' are stripped first, so readelf's "Shared library:
            // [libc.so.6]" yields "libc.so.6"; with no space or '[' in the line, npos + 1 wraps to
            // 0 and the whole line is kept.
            words.insert(text.substr(text.find_last_of(" [") + 1));
        }
        pclose(pipe);
    }
    return words;
}

std::set<std::string> exportedSymbols(const std::string& file) {
    // Each line nm prints for a defined dynamic symbol ends with the symbol's name, so the set is
    // the file's exported names.
    return lastWordsOf("nm -D --defined-only " + shellQuote(file));
}

// The plug-in exports the two entry names as C names and, as C++ names, only the engine code its GUI library calls;
// the GUI library exports its one entry.
TEST(PluginSharedObject, ExportsTheEntryNamesAndTheEngineCodeOfItsGuiLibrary) {
    std::set<std::string> cNames;
    std::size_t engineNames = 0;
    for (const std::string& name : exportedSymbols(pluginFile())) {
        // Names starting with "_Z" are mangled C++ names and are only counted; every other name
        // must be one of exactly the two entries.
        if (name.rfind("_Z", 0) == 0)
            ++engineNames;
        else
            cNames.insert(name);
    }
    EXPECT_EQ(cNames, (std::set<std::string>{"VSTPluginMain", "main"}));
    EXPECT_GT(engineNames, 0u);
    EXPECT_EQ(exportedSymbols(TMN_GUI_LIBRARY_FILE), (std::set<std::string>{"tmnGuiLibrary"}));
}

// What a load maps: the plug-in's file names no toolkit library; its GUI library names the plug-in by its soname (so
// the entry is found through it too, and its file name keeps host scans off it: plugin_folder_test.cpp).
TEST(PluginSharedObject, PluginNeedsNoToolkitLibrary) {
    // Without the non-empty check, a failed readelf would leave the toolkit loop with nothing to
    // test and pass.
    const std::set<std::string> needed = lastWordsOf("readelf -d " + shellQuote(pluginFile()) + " | grep NEEDED");
    ASSERT_FALSE(needed.empty());
    for (const std::string& library : needed) {
        SCOPED_TRACE(library);
        // This is a substring match, so any dependency whose file name merely contains one of
        // these fragments fails.
        for (const char* toolkit : {"wx", "gtk", "gdk", "X11", "glib", "gobject", "cairo", "pango"})
            EXPECT_EQ(library.find(toolkit), std::string::npos);
    }
    EXPECT_EQ(lastWordsOf("readelf -d " + shellQuote(pluginFile()) + " | grep SONAME"),
              (std::set<std::string>{"TormalinII.so"}));
    EXPECT_EQ(lastWordsOf("readelf -d " + shellQuote(TMN_GUI_LIBRARY_FILE) + " | grep 'NEEDED.*TormalinII'"),
              (std::set<std::string>{"TormalinII.so"}));
}

class HeadlessLoad : public ::testing::Test {
protected:
    // Clearing DISPLAY in SetUp makes the loads that run inside this test process see no display,
    // not only the probe's child process.
    void SetUp() override { unsetenv("DISPLAY"); }
    TempInstallation installation;
};

// A load to the first block of an amp_01 -> speaker_01 chunk and an editor open without a display map no toolkit
// library, in a fresh process.
TEST_F(HeadlessLoad, LoadAndEditorOpenMapNoToolkitLibrary) {
    const std::string chunk = writeAmpSpeakerChunk(installation);
    ASSERT_FALSE(chunk.empty());
    // The probe's answers are strings keyed by name; at() throws on a missing key, which fails the
    // test. The exit code is checked first so its output is printed when the probe itself failed.
    const LoadProbeAnswers load = runLoadProbe(pluginFile(), chunk, true, "env -u DISPLAY");
    ASSERT_EQ(load.at("exit"), "0") << load.at("output");
    EXPECT_EQ(load.at("gui_libraries"), "0");
    EXPECT_EQ(load.at("open_answer"), "0");
    EXPECT_EQ(load.at("gui_libraries_opened_by_open"), "0");
    EXPECT_GT(std::stoi(load.at("libraries_opened")), 0) << "the plug-in itself";
}

TEST_F(HeadlessLoad, EffectGivesNamesAndProcessesWithoutADisplay) {
    SharedLibrary library;
    ASSERT_TRUE(library.open(pluginFile())) << library.errorText();
    VstPluginMainProc entry = findVst2Entry(library);
    ASSERT_NE(entry, nullptr);
    // A null host callback must give no effect rather than a crash.
    EXPECT_EQ(entry(nullptr), nullptr);
    AEffect* effect = entry(minimalHost);
    ASSERT_NE(effect, nullptr);
    expectEffectValuesAndNames(effect, false);
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 0);

    // The rate is set and the mains switched on before processing; after 30000 frames of a
    // constant 0.5 fed to both inputs, the last output sample is expected back at 0.5 within 1e-6.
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
    // Buffered stderr is flushed before redirecting, so earlier output is not caught in the file.
    // The real stderr is restored before the assertion, so an early return never leaves descriptor
    // 2 pointing at the temporary file.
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
    // At most 4096 bytes are read, and the string is shrunk to the count fread returned, so it
    // holds exactly what was written.
    text.resize(std::fread(text.data(), 1, text.size(), captured));
    std::fclose(captured);
    EXPECT_EQ(text, "");
}

TEST_F(HeadlessLoad, BothEntriesGiveOurEffectAfterAnotherPluginWasLoadedGlobally) {
    const std::string other = installedFile("lsp-plugins-vst", "/art-delay-mono.so");
    ASSERT_FALSE(other.empty()) << "lsp-plugins-vst is not installed";
    // The other plug-in is opened with RTLD_GLOBAL and never closed, so its own VSTPluginMain and
    // main stay in the process's global scope while ours are looked up by handle.
    ASSERT_NE(dlopen(other.c_str(), RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();

    OpenedPlugin ours = openPlugin();
    ASSERT_NE(ours.handle, nullptr);
    for (const char* name : {"VSTPluginMain", "main"}) {
        SCOPED_TRACE(name);
        auto entry = reinterpret_cast<VstPluginMainProc>(dlsym(ours.handle, name));
        ASSERT_NE(entry, nullptr);
        AEffect* effect = entry(minimalHost);
        ASSERT_NE(effect, nullptr);
        // The effect's name shows that each entry built this plug-in's effect and not the other
        // library's.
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

    // RTLD_NOLOAD loads nothing: it returns a handle only when the library is still mapped, and
    // that handle must be closed again.
    void* still = dlopen(pluginFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(still, nullptr) << "the library was unloaded";
    if (still) dlclose(still);

    OpenedPlugin second = openPlugin();
    ASSERT_NE(second.entry, nullptr);
    // An equal entry address means the second open found the same mapping instead of loading the
    // file afresh.
    EXPECT_EQ(second.entry, first.entry);
    AEffect* again = second.entry(minimalHost);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(effectText(again, effGetEffectName), "Tormalin Mk II");
    again->dispatcher(again, effClose, 0, 0, nullptr, 0.0f);
    dlclose(second.handle);
}

}  // namespace
}  // namespace tmn::test
