// The built shared object's editor in another process: vst2_probe plays a host with plain X11 parent windows, drives
// the editor through effEditIdle and XTest, and grabs the screen. Every run has a watchdog deadline.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/state/preset_chunk_layout.h"
#include "gui/controls/wx_bitmap.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/plugin/editor/editor_host.h"
#include "tests/support/scratch_home.h"
#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

bool sameRegion(const qwxBitmap& a, const qwxBitmap& b, int left, int top, int width, int height) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const Pixel& p = a.at(x, y);
            const Pixel& q = b.at(x, y);
            if (p.red != q.red || p.green != q.green || p.blue != q.blue) return false;
        }
    return true;
}

// The editor shown by the probe host equals the column composed in this process, also after close and open; a chunk
// set while the editor is open reaches the column only through effEditIdle; the pointer over the output knob shows
// the value tip beside it; the header meters follow a loud signal only through the pump.
TEST(PluginEditorProbe, EmbeddedEditorShowsTheColumnAndIsDrivenByIdle) {
    const qwxBitmap expected = composeEditorColumn().picture;
    writeScreenshot("plugin_editor_expected", expected);
    const std::string chunk = writeChunkFile("two_modules.chunk", chunkOfChain({"fx_volume", "eq8"}));
    ASSERT_FALSE(chunk.empty());
    const std::vector<int> knob = headerControlRect("IDS_OUTPUT_LEVEL");
    ASSERT_EQ(knob.size(), 4u);
    const std::vector<int> meter = headerControlRect("IDS_PROGRESS_OUTPUT");
    ASSERT_EQ(meter.size(), 4u);
    const std::string knobCentre = std::to_string(knob[0] + knob[2] / 2) + "," + std::to_string(knob[1] + knob[3] / 2);
    // The pointer enters the knob near its centre and moves on to it: the knob gets a motion event.
    const std::string nearKnobCentre =
        std::to_string(knob[0] + knob[2] / 2 - 4) + "," + std::to_string(knob[1] + knob[3] / 2 - 4);
    const std::string shots[] = {probeFile("open.png"),       probeFile("reopened.png"), probeFile("unpumped.png"),
                                 probeFile("pumped.png"),     probeFile("tip.png"),      probeFile("loud_unpumped.png"),
                                 probeFile("loud_pumped.png")};
    const ProbeAnswers answers =
        runEditorProbe("open;wait:400;shot:" + shots[0] + ";reopen;wait:400;shot:" + shots[1] + ";setchunk:" + chunk +
                       ";shot:" + shots[2] + ";wait:600;shot:" + shots[3] + ";move:" + nearKnobCentre +
                       ";wait:100;move:" + knobCentre + ";wait:400;shot:" + shots[4] +
                       ";move:5,500;wait:300;process:48000;"
                       "shot:" +
                       shots[5] + ";wait:400;shot:" + shots[6]);
    ASSERT_EQ(answers.at("exit"), "0");
    EXPECT_EQ(answers.count("error"), 0u) << answers.at("error");
    EXPECT_EQ(answers.at("done"), "1");
    EXPECT_EQ(answers.at("xerrors"), "0");
    EXPECT_EQ(answers.at("step.0.open.answer"), "1");
    EXPECT_EQ(answers.at("step.3.reopen.answer"), "1");
    EXPECT_EQ(answers.at("final.0.children"), "0");

    const qwxBitmap open = columnOfGrab(shots[0]);
    writeScreenshot("plugin_editor_open", open);
    EXPECT_TRUE(samePixels("plugin_editor_open", expected, open));
    const qwxBitmap reopened = columnOfGrab(shots[1]);
    writeScreenshot("plugin_editor_reopened", reopened);
    EXPECT_TRUE(samePixels("plugin_editor_reopened", expected, reopened));
    EXPECT_TRUE(samePixels("plugin_editor_unpumped", expected, columnOfGrab(shots[2])))
        << "the chunk reaches the column only through effEditIdle";
    const qwxBitmap pumped = columnOfGrab(shots[3]);
    writeScreenshot("plugin_editor_two_modules", pumped);
    ASSERT_EQ(pumped.width(), kProbeColumnWidth);
    EXPECT_FALSE(sameRegion(expected, pumped, 0, 96, kProbeColumnWidth, kProbeColumnHeight - 96));
    const qwxBitmap tip = loadBitmap(shots[4]);
    writeScreenshot("plugin_editor_tip", tip);
    const qwxBitmap noTip = loadBitmap(shots[3]);
    ASSERT_EQ(tip.width(), noTip.width());
    const int tipLeft = knob[0] + knob[2] / 2 + 25;
    EXPECT_TRUE(sameRegion(noTip, tip, 0, 200, tipLeft - 2, 300)) << "nothing changes left of the tip";
    EXPECT_FALSE(sameRegion(noTip, tip, tipLeft, knob[1] + knob[3] / 2, std::min(30, tip.width() - tipLeft), 16))
        << "the tip shows to the right of the pointer";
    const qwxBitmap loudUnpumped = loadBitmap(shots[5]);
    const qwxBitmap loudPumped = loadBitmap(shots[6]);
    EXPECT_NE(answers.at("step.17.process.peak"), "0");
    EXPECT_TRUE(sameRegion(pumped, loudUnpumped, meter[0], meter[1], meter[2], meter[3]))
        << "no meter moves without the pump";
    EXPECT_FALSE(sameRegion(pumped, loudPumped, meter[0], meter[1], meter[2], meter[3]))
        << "the meter timer runs through the pump";
}

// The shared panel shots: each chain's column in the probe's editor equals the column composed in this process from
// the same chunk, also after the sine was played through the chain (outside the header's meters), and playing
// reaches the output.
TEST(PluginEditorProbe, PanelShotsEqualTheColumnsComposedInProcess) {
    const std::vector<EditorShotResult> results = expectEditorPanelShots(
        "plugin_editor_panel_",
        {{.name = "amp_01"}, {.name = "amp_05_played", .chain = {"amp_05"}, .processFrames = 48000}});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].peak, "");
    EXPECT_NE(results[1].peak, "");
    EXPECT_NE(results[1].peak, "0");
    EXPECT_TRUE(results[0].column.hasPixelData());
    EXPECT_FALSE(samePixels("plugin_editor_panel_differ", results[0].column, results[1].column))
        << "each chunk reaches the column";
}

// The faces of the complete amplifiers amp_07 to amp_10, the preamplifiers and the power amplifiers in the plug-in's
// editor, one probe run per family: it sets a chunk holding each module and grabs; each column equals the one
// composed in process.
struct AmpSideFamily {
    const char* name;
    std::vector<const char*> modules;
};

class AmpSideEditorShots : public ::testing::TestWithParam<AmpSideFamily> {};

TEST_P(AmpSideEditorShots, EqualTheColumnsComposedInProcess) {
    std::vector<EditorPanelShot> shots;
    for (const char* name : GetParam().modules) shots.push_back({.name = name});
    const std::vector<EditorShotResult> results = expectEditorPanelShots("plugin_editor_", shots);
    ASSERT_EQ(results.size(), shots.size());
    for (const EditorShotResult& result : results) EXPECT_TRUE(result.column.hasPixelData());
}

INSTANTIATE_TEST_SUITE_P(
    Families, AmpSideEditorShots,
    ::testing::Values(
        AmpSideFamily{"amps", {"amp_07", "amp_08", "amp_09", "amp_10"}},
        AmpSideFamily{"preamps", {"pre_01", "pre_02", "pre_03", "pre_04", "pre_05", "pre_06", "pre_07", "pre_08"}},
        AmpSideFamily{"power_amps", {"power_01", "power_02", "power_03", "power_04", "power_05", "power_06"}}),
    [](const ::testing::TestParamInfo<AmpSideFamily>& info) { return std::string(info.param.name); });

// A drag of 50 px up on the output level knob, at its place in the generated resource, reaches the engine through
// the pumped editor: the next chunk's header holds a higher output level, and no other byte of the chunk changes.
TEST(PluginEditorProbe, DragOnTheOutputKnobChangesOnlyTheOutputLevelInTheChunk) {
    const std::vector<int> knob = headerControlRect("IDS_OUTPUT_LEVEL");
    ASSERT_EQ(knob.size(), 4u);
    const std::string centre = std::to_string(knob[0] + knob[2] / 2) + "," + std::to_string(knob[1] + knob[3] / 2);
    const std::string nearCentre =
        std::to_string(knob[0] + knob[2] / 2 - 4) + "," + std::to_string(knob[1] + knob[3] / 2 - 4);
    const std::string before = probeFile("drag_before.chunk");
    const std::string after = probeFile("drag_after.chunk");
    const ProbeAnswers answers =
        runEditorProbe("open;wait:400;getchunk:" + before + ";move:" + nearCentre + ";wait:100;move:" + centre +
                       ";wait:200;press;wait:100;drag:0,-50;release;wait:300;getchunk:" + after);
    ASSERT_EQ(answers.at("exit"), "0");
    EXPECT_EQ(answers.count("error"), 0u) << answers.at("error");
    EXPECT_EQ(answers.at("done"), "1");
    EXPECT_EQ(answers.at("xerrors"), "0");
    EXPECT_EQ(answers.at("step.0.open.answer"), "1");

    expectOnlyTheOutputLevelRose(readProbeChunk(before), readProbeChunk(after));
}

struct EditorLifetimeCase {
    const char* name;
    const char* script;
    int instances;
    std::map<std::string, std::string> expected;  // answers the run must give
};

// Each order of calls ends without an X error and without a window left in any parent.
TEST(PluginEditorProbe, LifetimesLeaveNoWindowBehind) {
    const EditorLifetimeCase cases[] = {
        {"close without open, twice", "close;close;tree", 1, {{"step.2.tree.children", "0"}}},
        {"three rounds",
         "open;wait:200;tree;close;tree;open;wait:200;close;open;wait:200;tree;close;tree",
         1,
         {{"step.0.open.answer", "1"},
          {"step.2.tree.children", "1"},
          {"step.4.tree.children", "0"},
          {"step.5.open.answer", "1"},
          {"step.8.open.answer", "1"},
          {"step.10.tree.children", "1"},
          {"step.12.tree.children", "0"}}},
        {"open twice",
         "open;open;wait:200;tree",
         1,
         {{"step.1.open.answer", "1"}, {"step.3.tree.children", "1"}, {"step.3.tree.child.0", "0,0,"}}},
        {"effClose while open", "open;wait:200;effclose;tree", 1, {{"step.3.tree.children", "0"}}},
        {"host window destroyed before the close",
         "open;wait:200;destroy-parent;wait:100;close;wait:100",
         1,
         {{"step.0.open.answer", "1"}, {"step.4.close.answer", "0"}}},
        {"two instances, first closed first",
         "open@0;open@1;wait:300;tree@0;tree@1;close@0;tree@0;tree@1;close@1;tree@1",
         2,
         {{"step.3.tree.children", "1"},
          {"step.4.tree.children", "1"},
          {"step.6.tree.children", "0"},
          {"step.7.tree.children", "1"},
          {"step.9.tree.children", "0"}}},
        {"two instances, second closed first",
         "open@0;open@1;wait:300;close@1;tree@1;tree@0;effclose@0;tree@0",
         2,
         {{"step.4.tree.children", "0"}, {"step.5.tree.children", "1"}, {"step.7.tree.children", "0"}}},
    };
    for (const EditorLifetimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeAnswers answers = runEditorProbe(c.script, "instances=" + std::to_string(c.instances));
        ASSERT_EQ(answers.at("exit"), "0");
        EXPECT_EQ(answers.at("done"), "1");
        EXPECT_EQ(answers.at("xerrors"), "0");
        for (int k = 0; k < c.instances; ++k) EXPECT_EQ(answers.at("final." + std::to_string(k) + ".children"), "0");
        for (const auto& [key, value] : c.expected) {
            ASSERT_EQ(answers.count(key), 1u) << key;
            EXPECT_EQ(answers.at(key).substr(0, value.size()), value) << key;
        }
    }
}

// Bad calls answer 0 and the host lives on: a null window, a stale id, calls from a second thread, an exception in
// the first open; the next open works. Without a display the headless editor answers 0.
TEST(PluginEditorProbe, BadCallsAnswerZeroAndTheHostSurvives) {
    const ProbeAnswers answers =
        runEditorProbe("open-null;open-stale;open-thread;idle-thread;tree;open;wait:200;tree;open;wait:200;tree", "",
                       "TMN_PLUGIN_EDITOR_THROW_ONCE=1");
    ASSERT_EQ(answers.at("exit"), "0");
    EXPECT_EQ(answers.at("done"), "1");
    EXPECT_EQ(answers.at("xerrors"), "0");
    EXPECT_EQ(answers.at("step.0.open-null.answer"), "0");
    EXPECT_EQ(answers.at("step.1.open-stale.answer"), "0");
    EXPECT_EQ(answers.at("step.2.open-thread.answer"), "0");
    EXPECT_EQ(answers.at("step.3.idle-thread.answer"), "0");
    EXPECT_EQ(answers.at("step.4.tree.children"), "0");
    EXPECT_EQ(answers.at("step.5.open.answer"), "0") << "the test hook throws in the first good open";
    EXPECT_EQ(answers.at("step.7.tree.children"), "0");
    EXPECT_EQ(answers.at("step.8.open.answer"), "1");
    EXPECT_EQ(answers.at("step.10.tree.children"), "1");

    const ProbeAnswers headless = runEditorProbe("open", "headless=1", "env -u DISPLAY");
    ASSERT_EQ(headless.at("exit"), "0");
    EXPECT_EQ(headless.at("headless.open.answer"), "0");
    EXPECT_EQ(headless.at("instance.0.flags"), "0x30") << "no editor is announced without a display";
}

// An installation folder without its skin (a broken or partial install): the open returns with the editor built, the
// missing file is a log line and no toolkit assertion box waits for a person inside the host's call. (The messages
// posted meanwhile are shown by the GUI timer afterwards, so the script ends with the open.)
TEST(PluginEditorProbe, AnInstallationWithoutItsSkinOpensWithoutAnAssertionBox) {
    const ScratchHome home;
    const std::string emptyInstallation = home.path() + "/installation";
    std::filesystem::create_directories(emptyInstallation);
    const ProbeAnswers answers = runEditorProbe(
        "open", "",
        "TORMALINII_INSTALLATION_DIR=" + shellQuote(emptyInstallation) + " HOME=" + shellQuote(home.path()));
    ASSERT_EQ(answers.at("exit"), "0");
    EXPECT_EQ(answers.at("done"), "1");
    EXPECT_EQ(answers.at("step.0.open.answer"), "1");
}

}  // namespace
}  // namespace tmn::test
