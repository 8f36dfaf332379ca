/*
 * Checks that a broken skin resource file is reported on each construction of a main panel. The
 * outer test copies the generated skin into a temporary build folder, removes or truncates its
 * resource file, and reruns this same executable as a child process with TMN_BUILD_DIR pointing at
 * that folder. The child runs only the disabled test, which builds the editor twice and counts the
 * message boxes. The parent passes only when the child exits with 0 and reports exactly one passed
 * test.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "engine/setup/process_folders.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/chain_header_panel.h"
#include "gui/chain/main_panel.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/test_panels.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

// Runs only in a child process whose skin lacks its resource file or has it cut (the file is loaded once per
// process): every construction of a main panel shows the load message once, and the column still builds.
TEST(MissingSkinResourceTest, DISABLED_EachConstructionReportsTheFailedLoad) {
    ScopedPanelCreator gainCreator = installTestPanel<TestGainPanel>("test_gain");
    MessageAnswers answers;
    const std::string message = "Could not load resource file:\n\"" + dataFolder() + "/skins/TormalinII.xrc\"";
    // Two constructions in one process. The resource file is loaded once per process, yet the
    // message count must still grow with each construction.
    for (int construction = 1; construction <= 2; ++construction) {
        SCOPED_TRACE(construction);
        std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
        auto& bridge = dynamic_cast<WxGuiBridge&>(engine->getGuiBridge());
        bridge.serveEngine(engine.get());
        engine->insertModuleLast(TestProductEngine::kGainRow);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(0, 0), wxSize(800, 512), wxBORDER_NONE);
        frame->Show();
        engine->createGUI(frame);
        pumpUntilIdle();
        TMNGUI* column = bridge.mainPanel();
        ASSERT_NE(column, nullptr);
        // The panels must stack edge to edge from y 0.
        int y = 0;
        for (wxWindow* panel : column->columnPanels()) {
            EXPECT_EQ(panel->GetPosition().y, y);
            y += panel->GetSize().y;
        }
        EXPECT_GE(y, 512) << "the column fills the view";
        engine->OnDestroyGUI();
        frame->Destroy();
        pumpUntilIdle();
        bridge.serveEngine(nullptr);
        // One matching message after the first construction and two after the second, so each
        // construction reports exactly once.
        EXPECT_EQ(std::count_if(answers.calls.begin(), answers.calls.end(),
                                [&](const MessageAnswers::Call& call) { return call.text == message; }),
                  construction);
    }
}

// A case name and the damage it does to the copied resource file.
struct BrokenSkinCase {
    const char* name;
    std::function<void(const std::filesystem::path& resourceFile)> damage;
};

// A skin without its resource file, and one whose file ends in the middle of an element, through a copy of the
// generated skin that the child process uses.
TEST(MissingSkinResourceTest, MissingOrCutResourceFileIsReportedPerConstruction) {
    const BrokenSkinCase cases[] = {
        {"missing", [](const std::filesystem::path& file) { std::filesystem::remove(file); }},
        {"cut in an element",
         [](const std::filesystem::path& file) {
             std::ifstream in(file, std::ios::binary);
             std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             in.close();
             const std::size_t knob = text.find("<object class=\"qwxKnob\"");
             ASSERT_NE(knob, std::string::npos);
             // Keeps 12 characters from the start of the knob element, so the file ends in
             // "<object clas", in the middle of a tag.
             std::ofstream(file, std::ios::binary | std::ios::trunc) << text.substr(0, knob + 12);
         }},
    };
    // The path of this running test binary, which the child process executes.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    for (const BrokenSkinCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Named after this process id. Anything left there from an earlier run is removed first.
        const std::filesystem::path build =
            std::filesystem::temp_directory_path() / ("tmn-broken-skin-" + std::to_string(::getpid()));
        std::filesystem::remove_all(build);
        std::filesystem::create_directories(build / "data");
        std::filesystem::copy(generatedSkinFolder(), build / "data" / "skins",
                              std::filesystem::copy_options::recursive);
        test.damage(build / "data" / "skins" / "TormalinII.xrc");
        // The shard variables make the child run everything as one shard, so the parent's sharding
        // cannot filter out the disabled test. The filter selects only that test.
        const CommandRun child = runCommand("TMN_BUILD_DIR=" + shellQuote(build.string()) +
                                            " GTEST_TOTAL_SHARDS=1 GTEST_SHARD_INDEX=0 " + shellQuote(self.string()) +
                                            " --gtest_also_run_disabled_tests"
                                            " --gtest_filter=MissingSkinResourceTest.DISABLED_*");
        EXPECT_EQ(child.exitCode, 0) << child.output;
        // Guards against the filter matching nothing, which would also exit with 0.
        EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
        std::filesystem::remove_all(build);
    }
}

}  // namespace
}  // namespace tmn::test
