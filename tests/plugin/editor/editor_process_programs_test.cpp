// The chain header's program and bank actions and the NORM switch in the editor process leave the plug-in holding what
// the editor shows, as the editor in the host's process does: the same vst2_probe script runs with GTK 2 preloaded (the
// editor in its own process) and without (in the probe's process), and after each action, and after each recall of the
// program by the host or by MIDI, the plug-in's chunk and program name are the same in both runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/state/bank_file.h"
#include "engine/state/name_block.h"
#include "engine/state/preset_chunk_layout.h"
#include "engine/state/program_file.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/plugin/editor/bank_on_disk.h"
#include "tests/plugin/editor/editor_host.h"
#include "tests/plugin/editor/factory_data_links.h"
#include "tests/plugin/editor/probe_script.h"

namespace tmn::test {
namespace {

// A program file of another chain, as an export writes it.
std::string importedProgramFile() {
    static const std::string file = [] {
        NameBlock name{};
        stringToUtf32Block(name.size(), "Imported", name.data());
        const std::string path = probeFile("imported.TMNprogram");
        const std::vector<uint8_t> bytes = writeProgramFile(name, chunkOfChain({"amp_01"}));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }();
    return file;
}

// A click on a control of the chain header, found in the generated resource, and the answer to the dialog it opens.
struct HeaderClick {
    HeaderClick(const char* clicked) : control(clicked) {}
    HeaderClick(const char* clicked, std::string answer) : control(clicked), dialog(std::move(answer)) {}

    std::string control;
    std::string dialog;  // the probe's dialog answer (keys, text=; {imported} names the program file to import);
                         // empty for a control without a dialog
};

std::string withFiles(std::string answer) {
    const std::string mark = "{imported}";
    if (const std::size_t at = answer.find(mark); at != std::string::npos)
        answer.replace(at, mark.size(), importedProgramFile());
    return answer;
}

// Where a click on the control goes: on a drop-down, the button that shows all its items, the left of the two 16 px
// wide buttons at its right end.
std::vector<int> clickedRect(const std::string& control) {
    std::vector<int> rect = headerControlRect(control);
    constexpr int kButtonWidth = 16;
    if (rect.size() == 4u && control.rfind("IDS_DROPDOWN_", 0) == 0)
        rect = {rect[0] + rect[2] - 2 * kButtonWidth, rect[1], kButtonWidth, rect[3]};
    return rect;
}

// Answers the step that waited for the click's dialog; -1 for a click without one.
int clickOn(ProbeScript& script, const HeaderClick& click) {
    const std::vector<int> rect = clickedRect(click.control);
    EXPECT_EQ(rect.size(), 4u) << click.control;
    if (rect.size() != 4u) return -1;
    if (!click.dialog.empty()) script.add("dialog:" + withFiles(click.dialog));
    clickOnTheHeader(script, rect);
    if (click.dialog.empty()) return -1;
    const int answered = script.add("dialogdone");
    script.add("wait:1000");  // the editor process sends what the dialog's answer did
    return answered;
}

// What the plug-in holds at a point of the script: its chunk saved to a file and its program's name.
struct Checkpoint {
    std::string name;
    std::string chunkFile;
    int nameStep;
};

// One row of the table: host loads that set the start, header controls clicked in order, then the program recalled:
// the host sets another chain, and after the plug-in's guard against a program load right after a chunk, chooses the
// program again by effSetProgram or by a MIDI program change.
struct HeaderAction {
    std::string name;
    std::function<void(ProbeScript&)> start;
    std::vector<HeaderClick> controls;
    int recalled;
    bool byMidi;
    bool levelDragged = false;  // the start drags the output level: the drag's size depends on how the toolkit's loop
                                // takes the pointer's motion, so the runs may differ in that word alone
    bool otherInstanceFirst = false;  // a second instance first saves a new program into the bank's file
    // The recalled program's name, where it shows that the row's dialog was answered as meant.
    std::optional<std::string> recalledName = std::nullopt;
};

void PrintTo(const HeaderAction& action, std::ostream* out) { *out << action.name; }

// The bank both runs start with: program 0 of two modules, program 1 of another amp.
struct Programs {
    std::vector<uint8_t> ampAndSpeaker = chunkOfChain({"amp_01", "speaker_01"});
    std::vector<uint8_t> otherAmp = chunkOfChain({"amp_03"});
};

// What a run awaits at each checkpoint before it reads the plug-in: the in-process run's chunk file and program name.
struct Awaited {
    std::string chunkFile;
    std::string name;
};

// The probe's script of one action, with a checkpoint after each click and after the recall. Given what the editor in
// process left at each checkpoint, the script waits until the plug-in holds it before reading it, however long the
// editor process takes to send it.
class HeaderActionRun {
public:
    HeaderActionRun(const HeaderAction& action, const std::string& mode, std::vector<Awaited> awaitedStates = {})
        : awaited(std::move(awaitedStates)) {
        if (action.otherInstanceFirst) saveFromTheOtherInstance();
        script.add("open");
        shown = script.add("waitchild:20000");
        script.add("wait:1000");
        action.start(script);
        script.add("wait:1500");
        for (const HeaderClick& click : action.controls) {
            if (const int answered = clickOn(script, click); answered >= 0) dialogs.push_back(answered);
            checkpoint("after " + click.control, mode);
        }
        script.add("setchunk:" + writeChunkFile("recall_away.chunk", chunkOfChain({"amp_04"})));
        script.add("wait:1200");
        script.add((action.byMidi ? "midi:192," : "setprogram:") + std::to_string(action.recalled));
        script.add("wait:1200");
        checkpoint("recalled", mode);
    }

    ProbeScript script;
    std::vector<Checkpoint> checkpoints;
    std::vector<int> dialogs;  // the steps that waited for the dialogs answered
    int shown = -1;

private:
    std::vector<Awaited> awaited;  // by checkpoint; none where the runs may differ

    // The second instance's editor makes a new program of program 0 and closes: the file holds a program the first
    // instance's bank in memory does not.
    void saveFromTheOtherInstance() {
        script.add("open@1");
        script.add("waitchild:20000@1");
        script.add("setprogram:0@1");
        script.add("wait:1500");
        clickOnTheHeader(script, headerControlRect("IDS_NEW_PROGRAM"), "@1");
        script.add("close@1");
        script.add("wait:500");
    }

    void checkpoint(const std::string& name, const std::string& mode) {
        if (checkpoints.size() < awaited.size()) {
            const Awaited& state = awaited[checkpoints.size()];
            script.add("waitchunk:same,60000," + state.chunkFile);
            script.add("waitname:-1,60000," + state.name);
        }
        const std::string file = probeFile(mode + "_" + std::to_string(checkpoints.size()) + ".chunk");
        script.add("getchunk:" + file);
        checkpoints.push_back({name, file, script.add("programname")});
    }
};

std::vector<uint8_t> inputLevelBytes(const std::vector<uint8_t>& chunk) {
    if (chunk.size() < chunk::kHeaderSize) return {};
    const auto level = chunk.begin() + static_cast<std::ptrdiff_t>(chunk::kInputLevelOffset);
    return {level, level + sizeof(float)};
}

std::string programName(const ProbeAnswers& answers, int step) {
    const auto found = answers.find(ProbeScript::key(step, "programname", "name"));
    return found == answers.end() ? "(none)" : found->second;
}

void expectRanClean(const ProbeAnswers& answers, int shownStep, const std::vector<int>& dialogs = {}) {
    ASSERT_EQ(answers.at("exit"), "0") << answers.at("output");
    EXPECT_EQ(answers.count("error"), 0u) << answers.at("output");
    ASSERT_EQ(answers.at(ProbeScript::key(shownStep, "waitchild", "children")), "1") << answers.at("output");
    EXPECT_EQ(answers.at("done"), "1");
    for (const int step : dialogs) {
        EXPECT_EQ(answers.at(ProbeScript::key(step, "dialogdone", "found")), "1") << answers.at("output");
        EXPECT_EQ(answers.at(ProbeScript::key(step, "dialogdone", "gone")), "1") << answers.at("output");
    }
}

// The chunk as the two runs can be compared: without the output level where the action dragged it.
std::vector<uint8_t> comparable(std::vector<uint8_t> chunk, const HeaderAction& action) {
    if (action.levelDragged && chunk.size() >= chunk::kHeaderSize)
        std::fill_n(chunk.begin() + chunk::kOutputLevelOffset, sizeof(float), 0);
    return chunk;
}

class EditorProcessPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk2Installed()) GTEST_SKIP() << "GTK 2 is not installed";
        ASSERT_FALSE(programs.ampAndSpeaker.empty());
    }

    // Runs the script with a fresh bank, in the editor process or in the probe's.
    ProbeAnswers runWithFreshBank(const HeaderActionRun& run, bool editorProcess, int instances) {
        const BankOnDisk bank("Start",
                              {{0, "Amp and speaker", programs.ampAndSpeaker}, {1, "Other", programs.otherAmp}});
        return runEditorProbe(run.script.text(), "instances=" + std::to_string(instances),
                              editorProcess ? kGtk2HostEnvironment : "");
    }

    const FactoryDataLinks data;  // the speaker models the cabinet reads
    Programs programs;
};

class EachHeaderAction : public EditorProcessPrograms, public ::testing::WithParamInterface<HeaderAction> {};

std::string startChunkFile() {
    static const std::string file = writeChunkFile("programs_amp_speaker.chunk", Programs{}.ampAndSpeaker);
    return file;
}

std::function<void(ProbeScript&)> programChosen(int program) {
    return [program](ProbeScript& script) { script.add("setprogram:" + std::to_string(program)); };
}

// The bank holds programs 0 and 1: a new program is 2.
const HeaderAction kHeaderActions[] = {
    {"program_new", programChosen(0), {"IDS_NEW_PROGRAM"}, 2, false},
    {"bank_save_without_a_program",
     [](ProbeScript& script) { script.add("setchunk:" + startChunkFile()); },
     {"IDS_SAVE_BANK"},
     2,
     true},
    {"program_save_over_program_0_after_a_level_drag",
     [](ProbeScript& script) {
         script.add("setprogram:0");
         script.add("wait:1500");
         dragOnTheKnob(script, headerControlRect("IDS_OUTPUT_LEVEL"));
     },
     {"IDS_SAVE_PROGRAM"},
     0,
     false,
     true},
    {"program_delete", programChosen(1), {"IDS_DELETE_PROGRAM"}, 1, true},
    {"new_previous_next", programChosen(0), {"IDS_NEW_PROGRAM", "IDS_PREV_PROGRAM", "IDS_NEXT_PROGRAM"}, 2, false},
    {"bank_new", programChosen(0), {"IDS_NEW_BANK"}, 0, true},
    // The bank file holds the other instance's new program 2: this instance's new program is 3, beside it.
    {"program_new_beside_another_instance",
     programChosen(0),
     {"IDS_NEW_PROGRAM"},
     3,
     false,
     false,
     true,
     "New Program"},
    // The editor opens with the bank file as it is: the program after 1 is the other instance's new program.
    {"next_program_beside_another_instance",
     programChosen(1),
     {"IDS_NEXT_PROGRAM"},
     2,
     true,
     false,
     true,
     "New Program"},
    {"program_list_choice", programChosen(0), {{"IDS_DROPDOWN_PROGRAMS", "Down"}}, 1, true},
    {"bank_new_then_the_first_bank_from_the_bank_list",
     programChosen(1),
     {"IDS_NEW_BANK", {"IDS_DROPDOWN_BANKS", "Up"}},
     1,
     false},
    // Choosing the bank again reads its file, which holds the program the other instance saved.
    {"the_current_bank_chosen_again_beside_another_instance",
     programChosen(0),
     {{"IDS_DROPDOWN_BANKS", "ctrl+space ctrl+space"}},
     2,
     true,
     false,
     true,
     "New Program"},
    // The bank's programs are gone: the program recalled is not there.
    {"bank_delete_answered_yes", programChosen(0), {{"IDS_DELETE_BANK", "Return"}}, 0, true, false, false, ""},
    {"program_import",
     programChosen(0),
     {{"IDS_IMPORT_PROGRAM", "text={imported} Return"}},
     2,
     false,
     false,
     false,
     "Imported"},
};

// What the editor process's run awaits at each checkpoint: the in-process run's state there, unless the action's drag
// may leave the two runs apart.
std::vector<Awaited> awaitedStates(const HeaderActionRun& inProcess, const ProbeAnswers& answers,
                                   const HeaderAction& action) {
    std::vector<Awaited> states;
    if (action.levelDragged) return states;
    for (const Checkpoint& checkpoint : inProcess.checkpoints)
        states.push_back({checkpoint.chunkFile, programName(answers, checkpoint.nameStep)});
    return states;
}

TEST_P(EachHeaderAction, LeavesThePluginAsTheEditorInProcessDoes) {
    const HeaderAction& action = GetParam();
    const HeaderActionRun inProcess(action, "in_process");
    const int instances = action.otherInstanceFirst ? 2 : 1;
    const ProbeAnswers expected = runWithFreshBank(inProcess, false, instances);
    expectRanClean(expected, inProcess.shown, inProcess.dialogs);
    const HeaderActionRun ownProcess(action, "own_process", awaitedStates(inProcess, expected, action));
    const ProbeAnswers answers = runWithFreshBank(ownProcess, true, instances);
    expectRanClean(answers, ownProcess.shown, ownProcess.dialogs);
    ASSERT_NE(answers.at("output").find("TormalinII_editor"), std::string::npos) << "the editor's own process";

    for (std::size_t k = 0; k < inProcess.checkpoints.size(); ++k) {
        const Checkpoint& want = inProcess.checkpoints[k];
        const Checkpoint& got = ownProcess.checkpoints[k];
        SCOPED_TRACE(want.name);
        const std::vector<uint8_t> wanted = readProbeChunk(want.chunkFile);
        ASSERT_FALSE(wanted.empty());
        EXPECT_EQ(comparable(readProbeChunk(got.chunkFile), action), comparable(wanted, action))
            << "in process " << wanted.size() << " bytes";
        EXPECT_EQ(programName(answers, got.nameStep), programName(expected, want.nameStep));
    }
    const std::size_t last = ownProcess.checkpoints.size() - 1;
    if (action.recalledName) {
        EXPECT_EQ(programName(expected, inProcess.checkpoints[last].nameStep), *action.recalledName);
    }
    // The program recalled is the chain the plug-in held after the last click.
    if (action.levelDragged) {
        EXPECT_EQ(readProbeChunk(ownProcess.checkpoints[last].chunkFile),
                  readProbeChunk(ownProcess.checkpoints[last - 1].chunkFile));
    }
}

INSTANTIATE_TEST_SUITE_P(Header, EachHeaderAction, ::testing::ValuesIn(kHeaderActions),
                         [](const ::testing::TestParamInfo<HeaderAction>& info) { return info.param.name; });

// Two instances on one installation folder, both editors open: instance 0 makes a new program of program 0, then
// instance 1, whose bank was read before that, a new program of program 1. The bank file holds both, and each
// instance recalls the other's.
TEST_F(EditorProcessPrograms, NewProgramsOfTwoInstancesMeetInTheBankFile) {
    for (const bool editorProcess : {false, true}) {
        SCOPED_TRACE(editorProcess ? "editors in their own processes" : "editors in process");
        const std::string mode = editorProcess ? "own" : "in";
        const std::string savedByFirst = probeFile(mode + "_saved_by_0.chunk");
        const std::string savedBySecond = probeFile(mode + "_saved_by_1.chunk");
        const std::string recalledByFirst = probeFile(mode + "_recalled_by_0.chunk");
        const std::string recalledBySecond = probeFile(mode + "_recalled_by_1.chunk");
        ProbeScript script;
        script.add("open");
        const int shown = script.add("waitchild:20000");
        script.add("setprogram:0");
        script.add("wait:1500");
        clickOnTheHeader(script, headerControlRect("IDS_NEW_PROGRAM"));
        script.add("getchunk:" + savedByFirst);
        script.add("open@1");
        script.add("waitchild:20000@1");
        script.add("setprogram:1@1");
        script.add("wait:1500");
        clickOnTheHeader(script, headerControlRect("IDS_NEW_PROGRAM"), "@1");
        script.add("getchunk:" + savedBySecond + "@1");
        const std::string away = writeChunkFile("shared_away.chunk", chunkOfChain({"amp_04"}));
        script.add("setchunk:" + away);
        script.add("setchunk:" + away + "@1");
        script.add("wait:1200");
        script.add("setprogram:3");
        script.add("midi:192,2@1");
        script.add("waitchunk:same,60000," + savedBySecond);
        script.add("getchunk:" + recalledByFirst);
        const int firstName = script.add("programname");
        script.add("waitchunk:same,60000," + savedByFirst + "@1");  // loaded at the second's idle
        script.add("getchunk:" + recalledBySecond + "@1");
        const int secondName = script.add("programname@1");

        const BankOnDisk bank("Start",
                              {{0, "Amp and speaker", programs.ampAndSpeaker}, {1, "Other", programs.otherAmp}});
        const ProbeAnswers answers =
            runEditorProbe(script.text(), "instances=2", editorProcess ? kGtk2HostEnvironment : "");
        expectRanClean(answers, shown);
        std::ifstream in(bank.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ProgramBank file;
        ASSERT_EQ(readBankFile(bytes, file), BankFileStatus::ok);
        std::vector<std::pair<int, std::string>> stored;
        for (int index = 0; index < kProgramSlotCount; ++index)
            if (file.slot(index).used())
                stored.emplace_back(file.slot(index).id,
                                    utf32BlockToString(file.slot(index).name.data(), file.slot(index).name.size()));
        const std::vector<std::pair<int, std::string>> both = {
            {0, "Amp and speaker"}, {1, "Other"}, {2, "New Program"}, {3, "New Program"}};
        EXPECT_EQ(stored, both);
        ASSERT_FALSE(readProbeChunk(savedBySecond).empty());
        EXPECT_EQ(readProbeChunk(recalledByFirst), readProbeChunk(savedBySecond));
        EXPECT_EQ(readProbeChunk(recalledBySecond), readProbeChunk(savedByFirst));
        EXPECT_EQ(programName(answers, firstName), "New Program");
        EXPECT_EQ(programName(answers, secondName), "New Program");
    }
}

// Plays while the action runs on a bank of two programs of one chain: no block comes out all zero, and the plug-in
// holds the chunk the action gave.
struct PlayedAction {
    std::string name;
    std::string control;  // clicked while playing
    bool levelsMove;      // the plug-in's input level changes
};

TEST_F(EditorProcessPrograms, TheAudioPlaysOnThroughNormAndAProgramOfAnEqualChain) {
    const std::vector<uint8_t> amp = chunkOfChain({"amp_01"});
    for (const PlayedAction& action : {PlayedAction{"NORM pressed", "IDS_NORMALIZE_INPUT", true},
                                       PlayedAction{"next program of an equal chain", "IDS_NEXT_PROGRAM", false}}) {
        SCOPED_TRACE(action.name);
        const BankOnDisk bank("Twins", {{0, "Clean One", amp}, {1, "Clean Two", amp}});
        const std::string before = probeFile("played_before.chunk");
        const std::string after = probeFile("played_after.chunk");
        ProbeScript script;
        script.add("open");
        const int shown = script.add("waitchild:20000");
        script.add("setprogram:0");
        script.add("wait:1500");
        script.add("getchunk:" + before);
        script.add("playstart");
        script.add("wait:500");
        const int first = script.add("playcount");
        clickOn(script, action.control.c_str());
        script.add("wait:2000");
        if (!action.levelsMove) script.add("waitname:-1,60000,Clean Two");
        const int last = script.add("playstop");
        script.add("getchunk:" + after);
        const int named = script.add("programname");
        const ProbeAnswers answers = runEditorProbe(script.text(), "", kGtk2HostEnvironment);
        expectRanClean(answers, shown);
        const long blocks = std::stol(answers.at(ProbeScript::key(last, "playstop", "blocks"))) -
                            std::stol(answers.at(ProbeScript::key(first, "playcount", "blocks")));
        const long silent = std::stol(answers.at(ProbeScript::key(last, "playstop", "silent"))) -
                            std::stol(answers.at(ProbeScript::key(first, "playcount", "silent")));
        EXPECT_GT(blocks, 100);
        EXPECT_EQ(silent, 0) << "of " << blocks << " blocks";
        const std::vector<uint8_t> was = readProbeChunk(before);
        const std::vector<uint8_t> is = readProbeChunk(after);
        ASSERT_EQ(was.size(), is.size());
        EXPECT_EQ(inputLevelBytes(was) != inputLevelBytes(is), action.levelsMove);
        if (!action.levelsMove) {
            EXPECT_EQ(is, amp);
            EXPECT_EQ(programName(answers, named), "Clean Two");
        }
    }
}

}  // namespace
}  // namespace tmn::test
