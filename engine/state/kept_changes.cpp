/*
 * Replays kept bank changes, in order, onto a bank read from a file. ProgramMoves records where
 * each change's program landed, so a later change about the same store id reaches the right slot,
 * and the prints learn every program that is stored.
 */
#include "engine/state/kept_changes.h"

#include <algorithm>

namespace tmn {

void ProgramMoves::note(int from, int to) {
    const auto found = std::find_if(moves.begin(), moves.end(), [&](const auto& move) { return move.first == from; });
    // Noting the same from again overwrites the earlier entry, so a program moved twice maps to
    // its latest id.
    if (found != moves.end())
        found->second = to;
    else
        moves.emplace_back(from, to);
}

int ProgramMoves::follow(int id) const {
    // A negative id, meaning no program, passes through unchanged.
    if (id < 0) return id;
    const auto found = std::find_if(moves.begin(), moves.end(), [&](const auto& move) { return move.first == id; });
    if (found != moves.end()) return found->second;
    const bool taken = std::any_of(moves.begin(), moves.end(), [&](const auto& move) { return move.second == id; });
    // For example, with the move 3→5: follow(3) is 5, follow(5) is -1 because another program took
    // 5, and follow(4) is 4.
    return taken ? -1 : id;
}

BankChangeOutcome applyFollowing(BankChange& change, ProgramBank& bank, ProgramPrints* known,
                                 const ProgramMoves& moves) {
    change.program = moves.follow(change.program);
    const BankChangeOutcome outcome = change.apply(bank, known, change.program);
    // Only a change that stored a program (id >= 0) teaches the prints.
    if (known && outcome.program >= 0) known->learn(bank, outcome.program);
    return outcome;
}

KeptChangesReplay replayKeptChanges(std::vector<KeptChange>& kept, ProgramBank& bank, ProgramPrints& known) {
    KeptChangesReplay replay;
    for (KeptChange& each : kept) {
        const BankChangeOutcome outcome = applyFollowing(each.change, bank, &known, replay.moves);
        // Only a change that had stored a program records a move; its id then becomes the one in
        // the file's bank.
        if (each.program >= 0) replay.moves.note(each.program, outcome.program);
        if (outcome.full) replay.notStored.push_back(each.change.what);
        each.program = outcome.program;
        // Once any change alters the bank, changed stays true.
        replay.changed = outcome.changed || replay.changed;
    }
    return replay;
}

}  // namespace tmn
