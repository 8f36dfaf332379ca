#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/module/module_core.h"
#include "tests/support/product/test_product_engine.h"

namespace tmn::test {

// Letters of the chain-edit scripts: test modules X (gain, id 0), Y (switch 19 and int 14), Z (mono), N (stereo),
// W (50 continuous ids); splitter markers A, B and the merge M; 0 a row whose creator fails; ? a row past the
// registry and - a negative row.
inline int rowOfLetter(char letter) {
    switch (letter) {
    case 'X':
        return TestProductEngine::kGainRow;
    case 'Y':
        return TestProductEngine::kSwitchIntRow;
    case 'Z':
        return TestProductEngine::kMonoRow;
    case 'N':
        return TestProductEngine::kStereoRow;
    case 'W':
        return TestProductEngine::kWideRow;
    case 'A':
        return TestProductEngine::kSplitterARow;
    case 'B':
        return TestProductEngine::kSplitterBRow;
    case 'M':
        return TestProductEngine::kMergeRow;
    case '0':
        return TestProductEngine::kNullRow;
    case '?':
        return 999;
    default:
        return -1;
    }
}

inline char letterOfModule(qwxModuleCore* module) {
    static const std::map<std::string, char> letters = {
        {"test_stereo", 'N'},    {"test_mono", 'Z'},      {"test_wide", 'W'},
        {"utl_splitter_a", 'A'}, {"utl_splitter_b", 'B'}, {"utl_splitter_merge", 'M'},
    };
    if (dynamic_cast<GainModule*>(module)) return 'X';
    if (dynamic_cast<SwitchAndIntModule*>(module)) return 'Y';
    auto found = letters.find(module->OnGetName());
    return found == letters.end() ? '*' : found->second;
}

inline std::string chainLetters(const TestProductEngine& engine) {
    std::string letters;
    for (qwxModuleCore* module : engine.chainModules()) letters += letterOfModule(module);
    return letters;
}

// Runs one command: "last L", "before P L", "after P L", "replace P L", "delete P", "move F T", "place P L" (the
// test accessor) or "clear". P names the module at that position (-1: a null module, 99: a module outside the
// chain). Answers the result of a move, true otherwise.
inline bool runCommand(TestProductEngine& engine, const std::string& command) {
    std::istringstream in(command);
    std::string verb;
    in >> verb;
    std::unique_ptr<qwxModuleCore> stray;
    auto target = [&](int position) -> qwxModuleCore* {
        if (position != 99) return engine.getModuleAt(position);
        stray.reset(new StereoPassThrough(&engine));
        return stray.get();
    };
    int position = 0;
    char letter = 0;
    if (verb == "last") {
        in >> letter;
        engine.insertModuleLast(rowOfLetter(letter));
    } else if (verb == "before" || verb == "after" || verb == "replace" || verb == "place") {
        in >> position >> letter;
        const int row = rowOfLetter(letter);
        if (verb == "before") engine.insertModuleBefore(target(position), row);
        if (verb == "after") engine.insertModuleAfter(target(position), row);
        if (verb == "replace") engine.replaceModule(target(position), row);
        if (verb == "place") engine.placeModule(engine.createNewModule(row), position);
    } else if (verb == "delete") {
        in >> position;
        engine.deleteModule(target(position));
    } else if (verb == "move") {
        int to = 0;
        in >> position >> to;
        return engine.moveModule(position, to);
    } else if (verb == "clear") {
        engine.deleteCurrentModules();
    }
    return true;
}

inline void runCommands(TestProductEngine& engine, const std::string& commands) {
    std::istringstream in(commands);
    std::string command;
    while (std::getline(in, command, ';'))
        if (command.find_first_not_of(' ') != std::string::npos) runCommand(engine, command);
}

// Every entry as (module serial number or 0 for the engine, id) -> (status, data1). Serials, not addresses: a new
// module may take the address of one just deleted.
using MapByObject = std::map<std::pair<std::uint64_t, int>, std::pair<int, int>>;

inline std::set<std::uint64_t> serialsOf(const std::vector<qwxModuleCore*>& chain) {
    std::set<std::uint64_t> serials;
    for (const qwxModuleCore* module : chain) serials.insert(module->getSerial());
    return serials;
}

inline MapByObject mapByObject(const TestProductEngine& engine) {
    const std::vector<qwxModuleCore*> chain = engine.chainModules();
    MapByObject result;
    for (const midiMapEntry& entry : engine.copyMidiMap()) {
        const std::uint64_t object = entry.module < 0 ? 0 : chain.at(entry.module)->getSerial();
        const bool fresh =
            result.emplace(std::pair{object, entry.parameterId}, std::pair{entry.status, entry.data1}).second;
        EXPECT_TRUE(fresh) << "second entry for module " << entry.module << " id " << entry.parameterId;
    }
    return result;
}

// Gives every entry its own status and data byte, so that a renumbering mistake shows.
inline void assignEveryEntry(TestProductEngine& engine) {
    const std::vector<midiMapEntry> map = engine.copyMidiMap();
    for (std::size_t i = 0; i < map.size(); ++i)
        engine.setMidiMapping(map[i].module, map[i].parameterId, 176, static_cast<int>(i));
    engine.setMidiMapping(-2, 28, 176, 100);
    engine.setMidiMapping(-10, 202, 176, 101);
}

}  // namespace tmn::test
