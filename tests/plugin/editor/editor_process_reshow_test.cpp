// The editor process seen again after the host hid its window (vst2_probe with GTK 2 preloaded, as a host whose GUI
// holds it): it waits for the plug-in's state only where the plug-in answers asks for it, and loads only what differs
// from what it shows. The link proxy stands between the two where a test needs to see or change the link's frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/editor_link_frames.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/plugin/editor/bank_on_disk.h"
#include "tests/plugin/editor/editor_host.h"
#include "tests/plugin/editor/factory_data_links.h"
#include "tests/plugin/editor/link_proxy_run.h"
#include "tests/plugin/editor/probe_script.h"
#include "tests/support/chunk_output_level.h"

namespace tmn::test {
namespace {

using editor_link::Kind;

// One frame the proxy relayed.
struct Relayed {
    bool fromEditor;  // editor -> plug-in, else plug-in -> editor
    Kind kind;
    long ms;  // since the proxy started
};

std::vector<Relayed> relayedFrames(const std::string& output) {
    static const std::regex line(
        "link proxy: (plug-in|editor) -> [a-z-]+: kind ([0-9]+), [0-9]+ bytes, at ([0-9]+) ms");
    std::vector<Relayed> frames;
    for (std::sregex_iterator match(output.begin(), output.end(), line), end; match != end; ++match)
        frames.push_back({(*match)[1].str() == "editor", static_cast<Kind>(std::stoul((*match)[2].str())),
                          std::stol((*match)[3].str())});
    return frames;
}

bool isEdit(const Relayed& frame) {
    return frame.fromEditor &&
           (frame.kind == Kind::parameter || frame.kind == Kind::chunk || frame.kind == Kind::program);
}

// Steps of a probe that opens the editor on a chain of amp_01, hides and shows the host's window and drags the output
// knob at once; the chunk before the hide and the one the drag gave are saved.
struct ReshowWithADrag {
    ProbeScript script;
    std::string before = probeFile("reshow_before.chunk");
    std::string after = probeFile("reshow_after.chunk");
    int shown = -1;

    explicit ReshowWithADrag(const std::string& amp) {
        script.add("open");
        shown = script.add("waitchild:20000");
        script.add("setchunk:" + amp);
        script.add("wait:1500");
        script.add("getchunk:" + before);
        script.add("hide-parent");
        script.add("wait:1000");
        script.add("show-parent");
        dragOnTheKnob(script, headerControlRect("IDS_OUTPUT_LEVEL"));
        awaitTheDrag(script, before);
        script.add("getchunk:" + after);
    }
};

class PluginEditorReshow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk2Installed()) GTEST_SKIP() << "GTK 2 is not installed";
        ASSERT_EQ(headerControlRect("IDS_OUTPUT_LEVEL").size(), 4u);
        amp = writeChunkFile("reshow_amp.chunk", chunkOfChain({"amp_01"}));
        ASSERT_FALSE(amp.empty());
    }

    static void expectRanClean(const ProbeAnswers& answers, int shownStep) {
        ASSERT_EQ(answers.at("exit"), "0") << answers.at("output");
        EXPECT_EQ(answers.count("error"), 0u) << answers.at("error");
        ASSERT_EQ(answers.at(ProbeScript::key(shownStep, "waitchild", "children")), "1") << answers.at("output");
        EXPECT_EQ(answers.at("xerrors"), "0");
        EXPECT_EQ(answers.at("done"), "1");
    }

    std::string amp;  // a chunk file of amp_01 alone
};

// A plug-in older than the editor neither says it answers asks for its state nor answers them: seen again, the
// editor asks nothing, says why, and the drag made at once reaches the plug-in.
TEST_F(PluginEditorReshow, BesideAnOlderPluginTheEditorGoesOnAtOnce) {
    ReshowWithADrag probe(amp);
    const ProbeAnswers answers =
        runEditorProbe(probe.script.text(), "", proxyEnvironment("TMN_PROXY_OLDER_PLUGIN=1"), pluginBehindTheProxy());
    expectRanClean(answers, probe.shown);
    const std::string& output = answers.at("output");
    EXPECT_NE(output.find("link proxy: plug-in -> editor: dropped kind 9"), std::string::npos) << output;
    EXPECT_EQ(output.find("link proxy: editor -> plug-in: dropped kind 8"), std::string::npos) << "asked\n" << output;
    EXPECT_NE(output.find("TormalinII_editor: the plug-in is older than the editor"), std::string::npos) << output;
    expectOnlyTheOutputLevelRose(readProbeChunk(probe.before), readProbeChunk(probe.after));
}

// Beside a plug-in that did not say it answers asks (one older than both frames, or one that answers without saying
// so), the hidden editor goes on reading the ring: a MIDI program change made while hidden reaches it, and a header
// action made when seen again leaves the plug-in with that program's chain, not the chain shown before the hide.
TEST_F(PluginEditorReshow, BesideAnOlderPluginTheHiddenEditorFollowsAMidiProgramChange) {
    const FactoryDataLinks data;  // the speaker models the cabinet reads
    const std::vector<uint8_t> programFive = chunkOfChain({"amp_03"});
    const std::string programFiveFile = writeChunkFile("older_five.chunk", programFive);
    const std::string start = writeChunkFile("older_start.chunk", chunkOfChain({"amp_01", "speaker_01"}));
    const std::vector<int> newProgram = headerControlRect("IDS_NEW_PROGRAM");
    ASSERT_EQ(newProgram.size(), 4u);
    for (const char* older : {"1", "2"}) {
        SCOPED_TRACE(std::string("TMN_PROXY_OLDER_PLUGIN=") + older);
        const BankOnDisk bank("Older", {{0, "Amp", chunkOfChain({"amp_01"})}, {5, "Five", programFive}});
        const std::string after = probeFile("older_after.chunk");
        const std::string grab = probeFile("older_shown.png");
        ProbeScript script;
        script.add("open");
        const int shown = script.add("waitchild:20000");
        script.add("setchunk:" + start);
        script.add("wait:1500");
        script.add("hide-parent");
        script.add("wait:1000");
        script.add("midi:192,5");
        script.add("waitchunk:same,60000," + programFiveFile);  // loaded at the plug-in's idle
        script.add("show-parent");
        script.add("wait:1500");
        script.add("shot:" + grab);
        clickOnTheHeader(script, newProgram);
        script.add("getchunk:" + after);
        const ProbeAnswers answers =
            runEditorProbe(script.text(), "", proxyEnvironment(std::string("TMN_PROXY_OLDER_PLUGIN=") + older),
                           pluginBehindTheProxy());
        expectRanClean(answers, shown);
        const std::string& output = answers.at("output");
        EXPECT_NE(output.find("link proxy: plug-in -> editor: dropped kind 9"), std::string::npos) << output;
        // Neither end sees the other's state numbers: the editor's program and chain are taken as they come.
        EXPECT_NE(output.find("link proxy: plug-in -> editor: dropped kind 11"), std::string::npos) << output;
        EXPECT_NE(output.find("link proxy: editor -> plug-in: dropped kind 12"), std::string::npos) << output;
        EXPECT_NE(output.find("the editor goes on working while the host's window is hidden"), std::string::npos)
            << output;
        EXPECT_EQ(readProbeChunk(after), programFive) << output;
        // Seen again, the editor shows the program's chain (the header's lists name what the bank holds).
        const qwxBitmap column = columnOfGrab(grab);
        ASSERT_GT(column.width(), 0);
        writeScreenshot(std::string("plugin_editor_process_older_plugin_") + older + "_midi_program", column);
        const ComposedColumn expected =
            composeEditorColumn(programFive, {"IDS_DROPDOWN_PROGRAMS", "IDS_DROPDOWN_BANKS"});
        EXPECT_TRUE(samePixelsOutside("older plug-in, seen again", expected.picture, column, expected.controls));
    }
}

// The plug-in's answer held back 600 ms: the drag made at once goes out only after the answer came, and as the
// plug-in's state did not change, nothing is loaded and the drag is kept.
TEST_F(PluginEditorReshow, BesideThePluginTheEditorWaitsForItsAnswerBeforeTheFirstEdit) {
    ReshowWithADrag probe(amp);
    const ProbeAnswers answers = runEditorProbe(
        probe.script.text(), "", proxyEnvironment("TMN_PROXY_HOLD_STATE_MS=600"), pluginBehindTheProxy());
    expectRanClean(answers, probe.shown);
    const std::vector<Relayed> frames = relayedFrames(answers.at("output"));
    const auto ask = std::find_if(frames.begin(), frames.end(), [](const Relayed& frame) {
        return frame.fromEditor && frame.kind == Kind::stateWanted;
    });
    ASSERT_NE(ask, frames.end()) << answers.at("output");
    const auto answer = std::find_if(
        ask, frames.end(), [](const Relayed& frame) { return !frame.fromEditor && frame.kind == Kind::chunk; });
    ASSERT_NE(answer, frames.end()) << answers.at("output");
    EXPECT_GE(answer->ms - ask->ms, 600) << "held by the proxy";
    EXPECT_TRUE(std::none_of(ask, answer, isEdit)) << "an edit before the answer\n" << answers.at("output");
    EXPECT_TRUE(std::any_of(answer, frames.end(), isEdit)) << "the drag after the answer";
    EXPECT_EQ(loadsAfterEachShow(answers.at("output")), (std::vector<std::vector<std::string>>{{}}));
    expectOnlyTheOutputLevelRose(readProbeChunk(probe.before), readProbeChunk(probe.after));
}

// A program made while the plug-in's answer is held back 3 s: the bank holding it goes to the plug-in after the answer,
// and the plug-in names it.
TEST_F(PluginEditorReshow, AProgramMadeWhileTheAnswerIsHeldReachesThePlugin) {
    const FactoryDataLinks data;  // the speaker models the cabinet reads
    const BankOnDisk bank("Held", {});
    const std::string start = writeChunkFile("held_start.chunk", chunkOfChain({"amp_01", "speaker_01"}));
    const std::vector<int> newProgram = headerControlRect("IDS_NEW_PROGRAM");
    ASSERT_EQ(newProgram.size(), 4u);
    ProbeScript script;
    script.add("open");
    const int shown = script.add("waitchild:20000");
    script.add("setchunk:" + start);
    script.add("wait:1500");
    clickOnTheHeader(script, newProgram);
    script.add("hide-parent");
    script.add("wait:1000");
    script.add("show-parent");
    script.add("wait:300");
    clickOnTheHeader(script, newProgram);
    script.add("wait:3000");
    std::vector<int> names;
    for (int id = 0; id < 3; ++id) names.push_back(script.add("programnameindexed:" + std::to_string(id)));
    const ProbeAnswers answers =
        runEditorProbe(script.text(), "", proxyEnvironment("TMN_PROXY_HOLD_STATE_MS=3000"), pluginBehindTheProxy());
    expectRanClean(answers, shown);
    const std::string& output = answers.at("output");
    const std::vector<Relayed> frames = relayedFrames(output);
    const auto ask = std::find_if(frames.begin(), frames.end(), [](const Relayed& frame) {
        return frame.fromEditor && frame.kind == Kind::stateWanted;
    });
    ASSERT_NE(ask, frames.end()) << output;
    const auto answer = std::find_if(
        ask, frames.end(), [](const Relayed& frame) { return !frame.fromEditor && frame.kind == Kind::chunk; });
    ASSERT_NE(answer, frames.end()) << output;
    EXPECT_GE(answer->ms - ask->ms, 3000) << "held by the proxy";
    EXPECT_TRUE(std::any_of(answer, frames.end(),
                            [](const Relayed& frame) { return frame.fromEditor && frame.kind == Kind::bank; }))
        << "no bank after the answer\n"
        << output;
    const std::vector<std::string> expected = {"New Program", "New Program", "<EMPTY>"};
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(answers.at(ProbeScript::key(names[id], "programnameindexed", "name")), expected[id]) << "id " << id;
}

// The plug-in as it is, nothing changed while hidden: no chain is loaded again, and the drag made at once reaches the
// plug-in.
TEST_F(PluginEditorReshow, SeenAgainWithNothingChangedTheEditorLoadsNothing) {
    ReshowWithADrag probe(amp);
    const ProbeAnswers answers = runEditorProbe(probe.script.text(), "", kGtk2HostEnvironment);
    expectRanClean(answers, probe.shown);
    EXPECT_EQ(loadsAfterEachShow(answers.at("output")), (std::vector<std::vector<std::string>>{{}}))
        << answers.at("output");
    expectOnlyTheOutputLevelRose(readProbeChunk(probe.before), readProbeChunk(probe.after));
}

// effSetProgram while hidden, to a program whose chain equals the one shown: seen again, the chain header names the
// new program, as an editor opened afresh does, and the chain is not loaded a second time.
TEST_F(PluginEditorReshow, AProgramOfTheSameChainChosenWhileHiddenIsNamedWhenSeenAgain) {
    const std::vector<uint8_t> chain = chunkOfChain({"amp_01"});
    const BankOnDisk bank("Twins", {{0, "Clean One", chain}, {1, "Clean Two", chain}});
    const std::vector<int> programs = headerControlRect("IDS_DROPDOWN_PROGRAMS");
    ASSERT_EQ(programs.size(), 4u);
    const std::string firstGrab = probeFile("twins_first.png");
    const std::string reshownGrab = probeFile("twins_reshown.png");
    const std::string freshGrab = probeFile("twins_fresh.png");
    ProbeScript script;
    script.add("open");
    const int shown = script.add("waitchild:20000");
    script.add("setprogram:0");
    script.add("wait:1500");
    script.add("shot:" + firstGrab);
    script.add("hide-parent");
    script.add("wait:1000");
    script.add("setprogram:1");
    script.add("wait:500");
    script.add("show-parent");
    script.add("wait:2000");
    script.add("shot:" + reshownGrab);
    script.add("close");
    script.add("open");
    const int fresh = script.add("waitchild:20000");
    script.add("wait:1500");
    script.add("shot:" + freshGrab);
    const ProbeAnswers answers = runEditorProbe(script.text(), "", kGtk2HostEnvironment);
    expectRanClean(answers, shown);
    EXPECT_EQ(answers.at(ProbeScript::key(fresh, "waitchild", "children")), "1");
    const std::vector<std::vector<std::string>> loads = loadsAfterEachShow(answers.at("output"));
    ASSERT_EQ(loads.size(), 1u) << answers.at("output");
    ASSERT_EQ(loads[0].size(), 1u) << "the program only\n" << answers.at("output");
    EXPECT_NE(loads[0][0].find("program 1 of bank 0"), std::string::npos) << loads[0][0];

    const qwxBitmap first = columnOfGrab(firstGrab);
    const qwxBitmap reshown = columnOfGrab(reshownGrab);
    const qwxBitmap opened = columnOfGrab(freshGrab);
    ASSERT_GT(first.width(), 0);
    ASSERT_GT(reshown.width(), 0);
    ASSERT_GT(opened.width(), 0);
    writeScreenshot("plugin_editor_process_reshown_twin_program", reshown);
    EXPECT_TRUE(differsInside(first, opened, programs)) << "the header names the program";
    EXPECT_FALSE(differsInside(reshown, opened, programs)) << "the new program's name when seen again";
}

}  // namespace
}  // namespace tmn::test
