// The editor in a process of its own, as a host whose GUI holds GTK 2 gets it: vst2_probe with GTK 2 preloaded plays
// the host, the plug-in starts TormalinII_editor beside it, and the editor's frame shows in the probe's window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/gui/harness/gui_test.h"
#include "tests/plugin/editor/editor_host.h"
#include "tests/plugin/editor/probe_script.h"

namespace tmn::test {
namespace {

// The editor opens in the host's window from the editor process; its output meter shows what the plug-in plays; a
// drag on the output knob there reaches the plug-in's engine as one changed word of its chunk, and the plug-in's
// output follows.
TEST(PluginEditorProcess, DragInTheEditorProcessChangesThePluginsOutputLevel) {
    if (!gtk2Installed()) GTEST_SKIP() << "GTK 2 is not installed";
    const std::vector<int> knob = headerControlRect("IDS_OUTPUT_LEVEL");
    ASSERT_EQ(knob.size(), 4u);
    const std::string before = probeFile("process_drag_before.chunk");
    const std::string after = probeFile("process_drag_after.chunk");
    const std::string silentGrab = probeFile("plugin_editor_process_silent.png");
    const std::string playedGrab = probeFile("plugin_editor_process_played.png");
    const std::string grab = probeFile("plugin_editor_process_dragged.png");
    ProbeScript script;
    const int open = script.add("open");
    const int shown = script.add("waitchild:20000");
    script.add("wait:500");
    const int tree = script.add("tree");
    script.add("shot:" + silentGrab);
    script.add("getchunk:" + before);
    const int quiet = script.add("process:24000");
    script.add("wait:300");
    script.add("shot:" + playedGrab);
    dragOnTheKnob(script, knob);
    awaitTheDrag(script, before);
    script.add("getchunk:" + after);
    const int louder = script.add("process:24000");
    script.add("wait:300");
    script.add("shot:" + grab);
    const ProbeAnswers answers = runEditorProbe(script.text(), "", kGtk2HostEnvironment);
    ASSERT_EQ(answers.at("exit"), "0");
    EXPECT_EQ(answers.count("error"), 0u) << answers.at("error");
    EXPECT_EQ(answers.at("instance.0.flags"), "0x31") << "the editor flag with the editor process beside the plug-in";
    EXPECT_EQ(answers.at(ProbeScript::key(open, "open", "answer")), "1");
    EXPECT_EQ(answers.at(ProbeScript::key(shown, "waitchild", "children")), "1") << "the editor process's frame";
    std::printf("open to frame: %s ms\n", answers.at(ProbeScript::key(shown, "waitchild", "ms")).c_str());
    EXPECT_EQ(answers.at(ProbeScript::key(tree, "tree", "children")), "1");
    EXPECT_EQ(answers.at("xerrors"), "0");
    EXPECT_EQ(answers.at("final.0.children"), "0") << "the frame goes with the editor process";
    const qwxBitmap silent = columnOfGrab(silentGrab);
    const qwxBitmap played = columnOfGrab(playedGrab);
    const qwxBitmap column = columnOfGrab(grab);
    ASSERT_GT(column.width(), 0) << "the grab holds the editor";
    ASSERT_GT(silent.width(), 0);
    ASSERT_GT(played.width(), 0);
    writeScreenshot("plugin_editor_process_dragged", column);
    const std::vector<int> meter = headerControlRect("IDS_PROGRESS_OUTPUT");
    ASSERT_EQ(meter.size(), 4u);
    EXPECT_TRUE(differsInside(silent, played, meter)) << "the output meter shows what the plug-in played";

    expectOnlyTheOutputLevelRose(readProbeChunk(before), readProbeChunk(after));

    const double peakBefore = std::stod(answers.at(ProbeScript::key(quiet, "process", "peak")));
    const double peakAfter = std::stod(answers.at(ProbeScript::key(louder, "process", "peak")));
    EXPECT_GT(peakAfter, peakBefore * 1.05) << "the plug-in plays louder after the drag";
}

// An editor process killed from outside takes nothing down: the probe idles on, the next open starts a new editor
// process, and after the last close no child process is left, not even a zombie.
TEST(PluginEditorProcess, AKilledEditorProcessLeavesTheHostRunning) {
    if (!gtk2Installed()) GTEST_SKIP() << "GTK 2 is not installed";
    ProbeScript script;
    script.add("open");
    const int first = script.add("waitchild:20000");
    const int killed = script.add("kill-processes");
    script.add("waitprocesses:0,60000");  // reaped by the plug-in's idle
    const int afterKill = script.add("processes");
    const int gone = script.add("tree");
    const int again = script.add("open");
    const int second = script.add("waitchild:20000");
    script.add("close");
    script.add("waitprocesses:0,60000");  // reaped at the latest after the kill a second after the close
    const int afterClose = script.add("processes");
    const ProbeAnswers answers = runEditorProbe(script.text(), "", kGtk2HostEnvironment);
    ASSERT_EQ(answers.at("exit"), "0");
    EXPECT_EQ(answers.count("error"), 0u) << answers.at("error");
    EXPECT_EQ(answers.at(ProbeScript::key(first, "waitchild", "children")), "1");
    EXPECT_EQ(answers.at(ProbeScript::key(killed, "kill-processes", "killed")), "1");
    EXPECT_EQ(answers.at(ProbeScript::key(afterKill, "processes", "count")), "0") << "the killed process is reaped";
    EXPECT_EQ(answers.at(ProbeScript::key(gone, "tree", "children")), "0") << "its frame went with it";
    EXPECT_EQ(answers.at(ProbeScript::key(again, "open", "answer")), "1");
    EXPECT_EQ(answers.at(ProbeScript::key(second, "waitchild", "children")), "1") << "a new editor process";
    EXPECT_EQ(answers.at(ProbeScript::key(afterClose, "processes", "count")), "0");
    EXPECT_EQ(answers.at("done"), "1");
}

// Opening the editor process sends it the effect's state (effGetChunk's read) while the chain plays on the host's
// audio thread: the opens silence no block but one the lock kept out (at most one per open).
TEST(PluginEditorProcess, OpeningTheEditorProcessWhilePlayingSilencesNoBlock) {
    if (!gtk2Installed()) GTEST_SKIP() << "GTK 2 is not installed";
    constexpr int kOpens = 3;
    ProbeScript script;
    script.add("playstart");
    script.add("wait:300");
    const int before = script.add("playcount");
    std::vector<int> shown;
    for (int open = 0; open < kOpens; ++open) {
        script.add("open");
        shown.push_back(script.add("waitchild:20000"));
        script.add("wait:500");
        script.add("close");
        script.add("wait:300");
    }
    const int after = script.add("playstop");
    const ProbeAnswers answers = runEditorProbe(script.text(), "", kGtk2HostEnvironment);
    ASSERT_EQ(answers.at("exit"), "0");
    EXPECT_EQ(answers.count("error"), 0u) << answers.at("error");
    for (int step : shown) EXPECT_EQ(answers.at(ProbeScript::key(step, "waitchild", "children")), "1");
    const long blocks = std::stol(answers.at(ProbeScript::key(after, "playstop", "blocks"))) -
                        std::stol(answers.at(ProbeScript::key(before, "playcount", "blocks")));
    const long silent = std::stol(answers.at(ProbeScript::key(after, "playstop", "silent"))) -
                        std::stol(answers.at(ProbeScript::key(before, "playcount", "silent")));
    std::printf("%ld of %ld blocks silent over %d opens\n", silent, blocks, kOpens);
    EXPECT_GT(blocks, 100);
    EXPECT_LE(silent, kOpens);
}

// A host that destroys its window before effEditClose: the editor process's toolkit sees its frame go without a
// warning or an end of its own, and the close still ends it.
TEST(PluginEditorProcess, AHostWindowDestroyedBeforeTheCloseLeavesNothingBehind) {
    if (!gtk2Installed()) GTEST_SKIP() << "GTK 2 is not installed";
    ProbeScript script;
    script.add("open");
    const int shown = script.add("waitchild:20000");
    script.add("wait:1500");
    script.add("destroy-parent");
    script.add("wait:500");
    const int afterDestroy = script.add("processes");
    script.add("close");
    script.add("waitprocesses:0,60000");
    const int afterClose = script.add("processes");
    const ProbeAnswers answers = runEditorProbe(script.text(), "", kGtk2HostEnvironment);
    ASSERT_EQ(answers.at("exit"), "0");
    EXPECT_EQ(answers.at(ProbeScript::key(shown, "waitchild", "children")), "1");
    EXPECT_EQ(answers.at(ProbeScript::key(afterDestroy, "processes", "count")), "1") << "the editor process runs on";
    EXPECT_EQ(answers.at(ProbeScript::key(afterClose, "processes", "count")), "0");
    EXPECT_EQ(answers.at("toolkit_warnings"), "0");
    EXPECT_EQ(answers.at("xerrors"), "0");
    EXPECT_EQ(answers.at("done"), "1");
}

// The toolkit turns the editor process counted in each stretch its host's window was hidden (its log line when it is
// seen again), in order.
std::vector<std::string> turnsWhileHidden(const std::string& output) {
    static const std::regex line("shown after [0-9.]+ s hidden, ([0-9]+) toolkit turns meanwhile");
    std::vector<std::string> turns;
    for (std::sregex_iterator match(output.begin(), output.end(), line), end; match != end; ++match)
        turns.push_back((*match)[1].str());
    return turns;
}

// A host that hides its plug-in window instead of closing the editor (unmapping the window the editor was given):
// while it cannot be seen, the editor process reads nothing of the ring and turns no panel. What the plug-in took
// meanwhile, a MIDI program change and a host's chunk, shows when the window is seen again, and the plug-in's chunk
// is the same before and after.
TEST(PluginEditorProcess, AHiddenEditorRestsAndShowsThePluginsStateWhenSeenAgain) {
    if (!gtk2Installed()) GTEST_SKIP() << "GTK 2 is not installed";
    const std::string amp = writeChunkFile("hidden_amp.chunk", chunkOfChain({"amp_01"}));
    const std::string twoModules = writeChunkFile("hidden_two.chunk", chunkOfChain({"fx_volume", "eq8"}));
    ASSERT_FALSE(amp.empty());
    ASSERT_FALSE(twoModules.empty());
    const std::string programGrab = probeFile("hidden_program_change.png");
    const std::string chunkGrab = probeFile("hidden_chunk_set.png");
    const std::string afterProgram = probeFile("hidden_after_program.chunk");
    const std::string hiddenChunk = probeFile("hidden_before_show.chunk");
    const std::string shownChunk = probeFile("hidden_after_show.chunk");
    const std::string laterChunk = probeFile("hidden_later.chunk");
    ProbeScript script;
    script.add("open");
    const int shown = script.add("waitchild:20000");
    script.add("setchunk:" + amp);
    script.add("wait:1500");
    script.add("hide-parent");
    script.add("wait:1000");
    const int restStart = script.add("ring");
    script.add("process:48000");
    script.add("wait:1000");
    const int restEnd = script.add("ring");
    script.add("midi:192,5");
    script.add("waitchunk:moved,60000," + amp);  // the program loaded at the plug-in's idle
    script.add("show-parent");
    script.add("wait:2000");
    script.add("getchunk:" + afterProgram);
    script.add("shot:" + programGrab);
    const int awake = script.add("ring");
    script.add("hide-parent");
    script.add("wait:1000");
    script.add("setchunk:" + twoModules);
    script.add("wait:500");
    script.add("getchunk:" + hiddenChunk);
    script.add("show-parent");
    script.add("wait:2000");
    script.add("getchunk:" + shownChunk);
    script.add("shot:" + chunkGrab);
    script.add("wait:1000");
    script.add("getchunk:" + laterChunk);
    const ProbeAnswers answers = runEditorProbe(script.text(), "", kGtk2HostEnvironment);
    ASSERT_EQ(answers.at("exit"), "0");
    EXPECT_EQ(answers.count("error"), 0u) << answers.at("error");
    ASSERT_EQ(answers.at(ProbeScript::key(shown, "waitchild", "children")), "1");
    EXPECT_EQ(answers.at("xerrors"), "0");
    EXPECT_EQ(answers.at("done"), "1");

    const long readAtRest = std::stol(answers.at(ProbeScript::key(restStart, "ring", "read")));
    ASSERT_GE(readAtRest, 0) << "the plug-in's ring file";
    EXPECT_EQ(std::stol(answers.at(ProbeScript::key(restEnd, "ring", "read"))), readAtRest)
        << "no ring read while hidden";
    EXPECT_GT(std::stol(answers.at(ProbeScript::key(restEnd, "ring", "written"))),
              std::stol(answers.at(ProbeScript::key(restStart, "ring", "written"))))
        << "the plug-in wrote on";
    EXPECT_EQ(answers.at(ProbeScript::key(awake, "ring", "read")),
              answers.at(ProbeScript::key(awake, "ring", "written")))
        << "seen again, the editor process skips what it did not read";
    EXPECT_EQ(turnsWhileHidden(answers.at("output")), (std::vector<std::string>{"0", "0"}))
        << "no panel refresh while hidden\n"
        << answers.at("output");
    // The program change gives the program's number, then its chain; the host's chunk one chain; nothing is loaded
    // twice.
    const std::vector<std::vector<std::string>> loads = loadsAfterEachShow(answers.at("output"));
    ASSERT_EQ(loads.size(), 2u) << answers.at("output");
    ASSERT_EQ(loads[0].size(), 2u) << answers.at("output");
    EXPECT_NE(loads[0][0].find("program 5 of bank"), std::string::npos) << loads[0][0];
    EXPECT_NE(loads[0][1].find("chain"), std::string::npos) << loads[0][1];
    ASSERT_EQ(loads[1].size(), 1u) << answers.at("output");
    EXPECT_NE(loads[1][0].find("chain"), std::string::npos) << loads[1][0];

    const std::vector<uint8_t> programmed = readProbeChunk(afterProgram);
    ASSERT_FALSE(programmed.empty());
    EXPECT_NE(programmed, readProbeChunk(amp)) << "the program change loaded another chain";
    const qwxBitmap programColumn = columnOfGrab(programGrab);
    ASSERT_GT(programColumn.width(), 0);
    writeScreenshot("plugin_editor_process_hidden_program_change", programColumn);
    EXPECT_TRUE(samePixels("plugin_editor_process_hidden_program_change", composeEditorColumn(programmed).picture,
                           programColumn));

    const std::vector<uint8_t> setWhileHidden = readProbeChunk(hiddenChunk);
    ASSERT_FALSE(setWhileHidden.empty());
    EXPECT_EQ(readProbeChunk(shownChunk), setWhileHidden) << "the plug-in's chunk after the re-show";
    EXPECT_EQ(readProbeChunk(laterChunk), setWhileHidden);
    const qwxBitmap chunkColumn = columnOfGrab(chunkGrab);
    ASSERT_GT(chunkColumn.width(), 0);
    writeScreenshot("plugin_editor_process_hidden_chunk_set", chunkColumn);
    EXPECT_TRUE(
        samePixels("plugin_editor_process_hidden_chunk_set", composeEditorColumn(setWhileHidden).picture, chunkColumn));
}

}  // namespace
}  // namespace tmn::test
