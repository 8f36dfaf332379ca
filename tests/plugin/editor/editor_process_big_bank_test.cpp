// Banks beside the editor process (vst2_probe with GTK 2 preloaded, as a host whose GUI holds it, the link proxy
// between the plug-in and the editor): a bank file over the link's frame limit, and saves of a bank of which two fill
// the link's queue. The editor opens and shows the bank's programs, goes on after each save, and the plug-in plays each
// program saved, read from the bank file, also after a bank the editor sent before its later saves reaches it: the
// proxy holds that bank until the plug-in has read the file of every save. And a bank that takes longer to cross than
// the editor's wait for the plug-in's state.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/gui/harness/gui_test.h"
#include "tests/plugin/editor/bank_on_disk.h"
#include "tests/plugin/editor/editor_host.h"
#include "tests/plugin/editor/link_proxy_run.h"
#include "tests/plugin/editor/probe_script.h"

namespace tmn::test {
namespace {

constexpr std::size_t kBigProgramBytes = std::size_t{4} << 20;
constexpr int kFirstBigProgramId = 100;

struct BigBankCase {
    std::string name;
    int bigPrograms;     // programs of kBigProgramBytes beside the two playable ones
    int saves;           // PROGRAM new clicks, quickly one after another
    std::string reason;  // the editor process's words for why a bank was left out
};

void PrintTo(const BigBankCase& row, std::ostream* out) { *out << row.name; }

const BigBankCase kBigBankCases[] = {
    {"over_the_frame_limit", 18, 1, "over the frame limit of 64 MiB"},
    {"saves_past_the_queue", 15, 3, "the link's queue would pass 128 MiB"},
};

// Program 0 and 1 are chains of one amp; the big ones hold bytes that are never loaded.
std::vector<StoredProgram> bigBankPrograms(const BigBankCase& row, const std::vector<uint8_t>& first,
                                           const std::vector<uint8_t>& second) {
    std::vector<StoredProgram> programs = {{0, "Amp One", first}, {1, "Amp Three", second}};
    for (int k = 0; k < row.bigPrograms; ++k)
        programs.push_back({kFirstBigProgramId + k, "Big " + std::to_string(k),
                            std::vector<uint8_t>(kBigProgramBytes, static_cast<uint8_t>(k))});
    return programs;
}

// The longest a step waits for what the plug-in reports: only a hung run takes it.
constexpr int kLongestWaitMs = 120000;

// The proxy holds the editor's first bank, and what the editor sends after it, until the host's next choice; then it
// asks the host for this size through the plug-in, which has handled the bank by then.
const std::string kLateBank = "TMN_PROXY_LATE_EDITOR_BANK=321,123";
const std::string kLateBankHandled = "waitsize:321,123," + std::to_string(kLongestWaitMs);

// Waits until the plug-in names the program as saved from the editor: the bank file holds it, and the plug-in read it.
std::string savedProgramNamed(int id) {
    return "waitname:" + std::to_string(id) + "," + std::to_string(kLongestWaitMs) + ",New Program";
}

// Steps of a press and release on a header control, with a short pause after.
void pressOnTheHeader(ProbeScript& script, const std::vector<int>& control, int pauseMs) {
    script.add("move:" + std::to_string(control[0] + control[2] / 2) + "," +
               std::to_string(control[1] + control[3] / 2));
    for (const char* step : {"wait:100", "press", "wait:100", "release"}) script.add(step);
    script.add("wait:" + std::to_string(pauseMs));
}

class EditorProcessBigBank : public ::testing::TestWithParam<BigBankCase> {
protected:
    void SetUp() override {
        if (!gtk2Installed()) GTEST_SKIP() << "GTK 2 is not installed";
        for (const char* control : {"IDS_NEXT_PROGRAM", "IDS_NEW_PROGRAM"})
            ASSERT_EQ(headerControlRect(control).size(), 4u) << control;
    }

    const std::vector<uint8_t> ampOne = chunkOfChain({"amp_01"});
    const std::vector<uint8_t> ampThree = chunkOfChain({"amp_03"});
};

TEST_P(EditorProcessBigBank, TheEditorShowsItGoesOnAfterEachSaveAndThePluginPlaysEachProgramSaved) {
    const BigBankCase& row = GetParam();
    const BankOnDisk bank("Big", bigBankPrograms(row, ampOne, ampThree));
    const std::string shown = probeFile("big_bank_" + row.name + ".png");
    const std::string chosen = probeFile("big_bank_chosen.chunk");
    ProbeScript script;
    // Program 0 is chosen before the editor opens: its first state carries it. A host's choice made while the editor
    // is open reaches it behind the bank, and the editor's own choices made before it takes that state are dropped.
    script.add("setprogram:0");
    script.add("open");
    const int opened = script.add("waitchild:20000");
    script.add("wait:1500");
    script.add("shot:" + shown);
    // The editor's next program is one of the bank it holds.
    pressOnTheHeader(script, headerControlRect("IDS_NEXT_PROGRAM"), 300);
    const int chosenName = script.add("waitname:-1," + std::to_string(kLongestWaitMs) + ",Amp Three");
    script.add("getchunk:" + chosen);
    // Each save writes the whole bank file and sends the bank where the link takes it; the plug-in names each program
    // saved once it has read the file.
    for (int save = 0; save < row.saves; ++save) pressOnTheHeader(script, headerControlRect("IDS_NEW_PROGRAM"), 300);
    std::vector<int> named;
    for (int save = 0; save < row.saves; ++save) named.push_back(script.add(savedProgramNamed(2 + save)));
    const int running = script.add("processes");
    // The host's choice passes the editor's first bank, made before the later saves, to the plug-in now.
    const std::string away = writeChunkFile("big_bank_away.chunk", chunkOfChain({"amp_04"}));
    script.add("setchunk:" + away);
    const int late = script.add(kLateBankHandled);
    script.add("close");
    // The programs saved are 2, 3, ...: each recalled after the host set another chain.
    std::vector<std::string> recalled;
    for (int save = 0; save < row.saves; ++save) {
        recalled.push_back(probeFile("big_bank_recalled_" + std::to_string(save) + ".chunk"));
        script.add("setchunk:" + away);
        script.add("wait:1200");  // past the second in which a program load after a chunk is refused
        script.add("setprogram:" + std::to_string(2 + save));
        script.add("getchunk:" + recalled.back());
    }

    const ProbeAnswers answers = runEditorProbe(script.text(), "", proxyEnvironment(kLateBank), pluginBehindTheProxy());
    const std::string& output = answers.at("output");
    ASSERT_EQ(answers.at("exit"), "0") << output;
    EXPECT_EQ(answers.count("error"), 0u) << output;
    ASSERT_EQ(answers.at(ProbeScript::key(opened, "waitchild", "children")), "1") << "the editor opened\n" << output;
    const qwxBitmap column = columnOfGrab(shown);
    ASSERT_GT(column.width(), 0);
    writeScreenshot("plugin_editor_process_big_bank_" + row.name, column);
    EXPECT_EQ(answers.at(ProbeScript::key(chosenName, "waitname", "name")), "Amp Three") << output;
    EXPECT_EQ(readProbeChunk(chosen), ampThree);

    EXPECT_NE(output.find("is left out of the link, " + row.reason), std::string::npos) << output;
    EXPECT_EQ(answers.at(ProbeScript::key(running, "processes", "count")), "1") << "the editor process\n" << output;
    for (int save = 0; save < row.saves; ++save)
        EXPECT_EQ(answers.at(ProbeScript::key(named[save], "waitname", "found")), "1") << "program " << 2 + save;
    ASSERT_EQ(answers.at(ProbeScript::key(late, "waitsize", "found")), "1") << output;
    for (int save = 0; save < row.saves; ++save)
        EXPECT_EQ(readProbeChunk(recalled[save]), ampThree) << "program " << 2 + save;
}

// A bank of the editor's that reaches the plug-in after the plug-in read a newer file (the host asked the names): the
// editor's first save's bank arrives after its second save is in the file. A MIDI program change to the program of the
// second save plays it, and the plug-in names it, as the file holds it.
TEST(EditorProcessLateBank, AProgramSavedAfterTheBankPlaysAndIsNamedAsTheFileHoldsIt) {
    if (!gtk2Installed()) GTEST_SKIP() << "GTK 2 is not installed";
    ASSERT_EQ(headerControlRect("IDS_NEW_PROGRAM").size(), 4u);
    const std::vector<uint8_t> ampOne = chunkOfChain({"amp_01"});
    const BankOnDisk bank("Small", {{0, "Amp One", ampOne}, {1, "Amp Three", chunkOfChain({"amp_03"})}});
    const std::string played = probeFile("late_bank_played.chunk");
    ProbeScript script;
    script.add("setprogram:0");
    script.add("open");
    const int opened = script.add("waitchild:30000");
    std::vector<int> named;
    for (int save = 0; save < 2; ++save) {
        pressOnTheHeader(script, headerControlRect("IDS_NEW_PROGRAM"), 300);
        named.push_back(script.add(savedProgramNamed(2 + save)));
    }
    script.add("setchunk:" + writeChunkFile("late_bank_away.chunk", chunkOfChain({"amp_04"})));
    const int late = script.add(kLateBankHandled);
    script.add("wait:1200");  // past the second in which a program load after a chunk is refused
    script.add("midi:192,3");
    const int loaded = script.add("waitname:-1," + std::to_string(kLongestWaitMs) + ",New Program");
    script.add("getchunk:" + played);
    const int listed = script.add("programnameindexed:3");

    const ProbeAnswers answers = runEditorProbe(script.text(), "", proxyEnvironment(kLateBank), pluginBehindTheProxy());
    const std::string& output = answers.at("output");
    ASSERT_EQ(answers.at("exit"), "0") << output;
    ASSERT_EQ(answers.at(ProbeScript::key(opened, "waitchild", "children")), "1") << "the editor opened\n" << output;
    for (int save = 0; save < 2; ++save)
        ASSERT_EQ(answers.at(ProbeScript::key(named[save], "waitname", "found")), "1") << "program " << 2 + save;
    ASSERT_EQ(answers.at(ProbeScript::key(late, "waitsize", "found")), "1") << output;
    EXPECT_EQ(answers.at(ProbeScript::key(loaded, "waitname", "found")), "1") << output;
    EXPECT_EQ(readProbeChunk(played), ampOne);
    EXPECT_EQ(answers.at(ProbeScript::key(listed, "programnameindexed", "name")), "New Program");
}

// The host's or MIDI's choice after a save in the editor process beside a bank of 30 MiB: each save sends the bank,
// then the saved program and its chain, which reach the plug-in seconds later, behind the bank. The programs the host
// recalls meanwhile, 1.5 s apart, are the ones that play and that the plug-in names: the saved program, made on an
// older state, is dropped.
struct LastChoiceCase {
    std::string name;
    std::string recall;  // the step that recalls program <n>, with "<n>" in it
};

void PrintTo(const LastChoiceCase& row, std::ostream* out) { *out << row.name; }

const LastChoiceCase kLastChoiceCases[] = {
    {"midi_program_change", "midi:192,<n>"},
    {"effSetProgram", "setprogram:<n>"},
};

class EditorProcessLastChoice : public ::testing::TestWithParam<LastChoiceCase> {
protected:
    void SetUp() override {
        if (!gtk2Installed()) GTEST_SKIP() << "GTK 2 is not installed";
        ASSERT_EQ(headerControlRect("IDS_NEW_PROGRAM").size(), 4u);
    }

    static std::string recallStep(const LastChoiceCase& row, int program) {
        std::string step = row.recall;
        return step.replace(step.find("<n>"), 3, std::to_string(program));
    }
};

TEST_P(EditorProcessLastChoice, EachProgramRecalledAfterASavePlays) {
    const LastChoiceCase& row = GetParam();
    struct Recalled {
        int program;
        std::string name;
        std::vector<uint8_t> chain;
    };
    const Recalled ampOne{0, "Amp One", chunkOfChain({"amp_01"})};
    const Recalled ampFour{2, "Amp Four", chunkOfChain({"amp_04"})};
    const BankOnDisk bank("Large", {{ampOne.program, ampOne.name, ampOne.chain},
                                    {1, "Amp Three", chunkOfChain({"amp_03"})},
                                    {ampFour.program, ampFour.name, ampFour.chain},
                                    {100, "Large", std::vector<uint8_t>(std::size_t{30} << 20, 7)}});
    ProbeScript script;
    script.add("open");
    const int opened = script.add("waitchild:30000");
    script.add("setprogram:1");
    script.add("wait:1500");
    // Programs 3 and 4, Amp Three each.
    for (int save = 0; save < 2; ++save) pressOnTheHeader(script, headerControlRect("IDS_NEW_PROGRAM"), 300);
    script.add("wait:2500");  // both saves made; their banks cross the link for seconds more
    struct Step {
        const Recalled* asked;
        std::string chunkFile;
        int name;
    };
    std::vector<Step> steps;
    for (int k = 0; k < 6; ++k) {
        const Recalled& asked = k % 2 == 0 ? ampOne : ampFour;
        script.add(recallStep(row, asked.program));
        script.add("wait:1500");
        const std::string file = probeFile("last_choice_" + std::to_string(k) + ".chunk");
        script.add("getchunk:" + file);
        steps.push_back({&asked, file, script.add("programname")});
    }

    const ProbeAnswers answers = runEditorProbe(script.text(), "", kGtk2HostEnvironment);
    const std::string& output = answers.at("output");
    ASSERT_EQ(answers.at("exit"), "0") << output;
    ASSERT_EQ(answers.at(ProbeScript::key(opened, "waitchild", "children")), "1") << "the editor opened\n" << output;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("recall " + std::to_string(k) + " of program " + std::to_string(steps[k].asked->program));
        EXPECT_EQ(readProbeChunk(steps[k].chunkFile), steps[k].asked->chain);
        EXPECT_EQ(answers.at(ProbeScript::key(steps[k].name, "programname", "name")), steps[k].asked->name);
    }
}

// The link proxy passes the plug-in's bytes at 100 kB/s, so its bank of 1.5 MiB takes 15 s: the editor waits as long as
// bytes come, not 10 s from the start, and opens.
TEST(EditorProcessSlowBank, TheEditorWaitsWhileTheBankCrosses) {
    if (!gtk2Installed()) GTEST_SKIP() << "GTK 2 is not installed";
    const BankOnDisk bank("Slow", {{0, "Amp One", chunkOfChain({"amp_01"})},
                                   {1, "Large", std::vector<uint8_t>(std::size_t{3} << 19, 1)}});
    ProbeScript script;
    script.add("open");
    const int opened = script.add("waitchild:40000");
    const ProbeAnswers answers = runEditorProbe(
        script.text(), "", proxyEnvironment("TMN_PROXY_PLUGIN_BYTES_PER_S=100000"), pluginBehindTheProxy());
    const std::string& output = answers.at("output");
    ASSERT_EQ(answers.at("exit"), "0") << output;
    EXPECT_EQ(answers.at(ProbeScript::key(opened, "waitchild", "children")), "1") << output;
    EXPECT_GT(std::stol(answers.at(ProbeScript::key(opened, "waitchild", "ms"))), 10000) << "longer than the wait";
}

INSTANTIATE_TEST_SUITE_P(Banks, EditorProcessBigBank, ::testing::ValuesIn(kBigBankCases),
                         [](const ::testing::TestParamInfo<BigBankCase>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Recalls, EditorProcessLastChoice, ::testing::ValuesIn(kLastChoiceCases),
                         [](const ::testing::TestParamInfo<LastChoiceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tmn::test
